#include "senk/sunucu_ayarlari.h"

#include "lib/ayar.h"
#include "lib/saat.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

// The reply's value of `alan` as compact JSON; "null" when it is missing.
std::string json_alani(const json& yanit, std::string_view alan) {
  if (!yanit.is_object()) return "null";
  auto it = yanit.find(alan);
  return it == yanit.end() ? std::string("null") : json_yaz(*it);
}

// The stored marina with every field of the reply's `marina` set over it;
// when either is not an object, the stored text unchanged ("null" when
// there is none).
std::string marina_birlestir(const std::optional<std::string>& kayitli, const json& yanit) {
  std::optional<json> eski = json_metni_coz(kayitli);
  auto yeni = yanit.is_object() ? yanit.find("marina") : yanit.end();
  if (!eski || !eski->is_object() || yeni == yanit.end() || !yeni->is_object())
    return kayitli.value_or("null");
  for (const auto& [alan, deger] : yeni->items()) (*eski)[alan] = deger;
  return json_yaz(*eski);
}

}  // namespace

SenkSonuc<void> ayarlari_al(SenkBaglami& s) {
  Kimlik kimlik;
  {
    VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
    kimlik = VT_TRY(kimlik_oku(**tutucu));
  }
  const json yanit =
      SENK_TRY(senk_istek(*s.u.istemci, kimlik.base, kimlik.anahtar, "GET", "/api/sync/ayarlar"));

  VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
  vt::Baglanti& b = **tutucu;
  auto silebilir = yanit.is_object() ? yanit.find("silebilir") : yanit.end();
  const bool sil = silebilir != yanit.end() && silebilir->is_boolean() && silebilir->get<bool>();

  VT_TRY(ayar_yaz(b, "marina", marina_birlestir(VT_TRY(ayar_oku(b, "marina")), yanit)));
  VT_TRY(ayar_yaz(b, "ayarlar", json_alani(yanit, "ayarlar")));
  VT_TRY(ayar_yaz(b, "moduller_kapali", json_alani(yanit, "moduller_kapali")));
  VT_TRY(ayar_yaz(b, "silebilir", sil ? "1" : "0"));
  VT_TRY(ayar_yaz(b, "yazilir", json_alani(yanit, "yazilir")));
  VT_TRY(ayar_yaz(b, "ayar_zamani", std::to_string(unix_simdi())));
  return {};
}

}  // namespace dokvara::senk
