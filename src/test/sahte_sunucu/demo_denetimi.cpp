/*
 * Two hooks installed on the marina server share one pending refusal: a POST to /demo/reddet
 * stores its text, and the decision hook spends it on a later "gonder" operation. Record edits go
 * straight into the server's data, and requests outside these controls fall through to `onceki`.
 */
#include "test/sahte_sunucu/demo_denetimi.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace dokvara::test {

using nlohmann::json;

namespace {

// Both lambdas hold this through a shared_ptr, so it outlives the installing call.
struct BekleyenRet {
  std::mutex kilit;
  std::optional<std::string> hata;
};

std::optional<std::string> metin_al(const json& nesne, const char* ad) {
  if (!nesne.is_object()) return std::nullopt;
  auto it = nesne.find(ad);
  if (it == nesne.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

void demo_denetimini_kur(SahteMarina& marina, SahteMarina::YanitKurali onceki) {
  auto ret = std::make_shared<BekleyenRet>();
  marina.ayarla([](SunucuAyarlari& a) { a.cakismada_sunucu_kazanir = true; });

  marina.islem_karari_koy([ret](std::string_view uc, const json&) -> std::optional<json> {
    if (uc != "gonder") return std::nullopt;
    std::lock_guard<std::mutex> k(ret->kilit);
    // Testing and clearing under one lock keeps two concurrent pushes from both taking the same
    // refusal.
    if (!ret->hata) return std::nullopt;
    json sonuc = {{"durum", "reddedildi"}, {"hata", *ret->hata}};
    ret->hata.reset();
    return sonuc;
  });

  // The rule runs outside the server's lock, so it may change the data.
  marina.yanit_kurali_koy([&marina, ret, onceki](const GelenIstek& g) -> std::optional<SahteYanit> {
    // Calling an empty std::function throws, hence the test of `onceki`.
    if (g.hizmet != Hizmet::marina || g.yontem != "POST" || !g.yol.starts_with("/demo/"))
      return onceki ? onceki(g) : std::nullopt;
    const json govde = g.json_govde();
    if (g.yol == "/demo/reddet") {
      auto hata = metin_al(govde, "hata");
      if (!hata || hata->empty()) return SahteYanit::json_ile(422, {{"hata", "Ret metni gerekli."}});
      std::lock_guard<std::mutex> k(ret->kilit);
      // Overwrites a refusal still waiting: "A" then "B" before a push refuses one operation, with
      // "B".
      ret->hata = *hata;
      return SahteYanit::json_ile(200, {{"ok", true}});
    }
    if (g.yol == "/demo/web-duzenle") {
      auto tablo = metin_al(govde, "tablo"), uuid = metin_al(govde, "uuid");
      // contains() must come first: operator[] on a const json with a missing key is undefined
      // behaviour.
      if (!tablo || !uuid || !govde.contains("alanlar") || !govde["alanlar"].is_object())
        return SahteYanit::json_ile(422, {{"hata", "tablo, uuid ve alanlar gerekli."}});
      auto kayit = marina.veri([&](MarinaVerisi& v) { return v.guncelle(*tablo, *uuid, govde["alanlar"]); });
      if (!kayit) return SahteYanit::json_ile(404, {{"hata", "Kayıt bulunamadı."}});
      return SahteYanit::json_ile(200, *kayit);
    }
    return SahteYanit::json_ile(404, {{"hata", "Bilinmeyen demo isteği."}});
  });
}

}  // namespace dokvara::test
