/*
 * Builds one authorised request, sends it through the caller's client and turns the outcome into
 * either JSON or a text for the user. The work is split in two: dogrudan_istek yields a status
 * with a parsed body, and cevabi_esle later judges that pair, calling hata_dizisi_metni for an
 * `errors` member. Nothing is kept between calls, so a command may inspect the status itself
 * before passing the reply on.
 */
#include "senk/dogrudan_istek.h"

#include <algorithm>
#include <vector>

#include "lib/ayar.h"

namespace dokvara::senk {

using nlohmann::json;

std::optional<SunucuCevabi> dogrudan_istek(const HttpIstemci& istemci, const Kimlik& kimlik,
                                           std::string_view yontem, std::string_view yol,
                                           const IstekGovdesi& govde,
                                           std::optional<std::chrono::milliseconds> sure) {
  std::optional<HttpIstek> hazir = yetkili_istek(kimlik, yontem, yol);
  if (!hazir) return std::nullopt;
  HttpIstek& istek = *hazir;
  istek.toplam_sure = sure;
  // Tests the method stored in the request, not the argument. For a GET, `govde` is ignored even
  // when it holds something.
  if (istek.yontem == "POST") {
    // No "Expect: 100-continue" wait before a large body.
    istek.basliklar.emplace_back("Expect", "");
    if (const json* j = std::get_if<json>(&govde)) {
      istek.basliklar.emplace_back("Content-Type", "application/json");
      istek.govde = json_yaz(*j);
    } else if (const CokParcaliGovde* const* form = std::get_if<const CokParcaliGovde*>(&govde)) {
      // Only the pointer is handed over, so the caller's form must stay alive until this call
      // returns.
      istek.cok_parcali = *form;
    } else {
      istek.basliklar.emplace_back("Content-Type", "");
    }
  }
  auto yanit = istemci.gonder(istek);
  if (!yanit) return std::nullopt;
  // An unparsable body becomes null rather than a failure, so the status still reaches the caller.
  return SunucuCevabi{yanit->durum, json_oku(yanit->govde).value_or(json())};
}

std::optional<std::string> hata_dizisi_metni(const json& errors, HataDizisi kural) {
  if (!errors.is_object()) return std::nullopt;
  std::vector<std::string> metinler;
  for (const auto& [anahtar, deger] : errors.items()) {
    // For {"a": "x", "b": ["y", "y", "z"]}, IlkMetin returns "x" here, while TumMetinler skips "a"
    // as no list and ends with "y\nz".
    if (kural == HataDizisi::IlkMetin && deger.is_string()) return deger.get<std::string>();
    if (!deger.is_array()) continue;
    for (const json& oge : deger) {
      if (!oge.is_string()) continue;
      if (kural == HataDizisi::IlkMetin) return oge.get<std::string>();
      const std::string& m = oge.get_ref<const std::string&>();
      // A linear search keeps the texts in the order found, which a sorted set would lose.
      if (std::find(metinler.begin(), metinler.end(), m) == metinler.end()) metinler.push_back(m);
    }
  }
  // Also guards metinler[0] below against an empty list.
  if (metinler.empty()) return std::nullopt;
  std::string birlesik = metinler[0];
  for (std::size_t i = 1; i < metinler.size(); ++i) birlesik += "\n" + metinler[i];
  return birlesik;
}

Sonuc<json> cevabi_esle(const std::optional<SunucuCevabi>& cevap, const HataEslemesi& esleme) {
  if (!cevap) return hata(esleme.baglanti_yok);
  if (cevap->durum >= 200 && cevap->durum <= 299) return cevap->govde;
  // Checked before `errors`, so `hata` wins when a refusal carries both.
  if (auto h = metin_alani(cevap->govde, "hata")) return hata(*h);
  if (cevap->govde.is_object()) {
    auto errors = cevap->govde.find("errors");
    if (errors != cevap->govde.end()) {
      // An `errors` object without any text falls through to the status table.
      if (auto metin = hata_dizisi_metni(*errors, esleme.errors)) return hata(std::move(*metin));
    }
  }
  // The first entry with the status wins if it is listed twice.
  for (const DurumMetni& d : esleme.durumlar)
    if (d.durum == cevap->durum) return hata(d.metin);
  return hata("Sunucu hatası (" + std::to_string(cevap->durum) + ").");
}

}  // namespace dokvara::senk
