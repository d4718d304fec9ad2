#include "senk/karsilama.h"

#include <optional>
#include <string>

#include "lib/ayar.h"
#include "senk/etkinlestirme.h"
#include "senk/senk_istek.h"
#include "temel/is_parcacigi.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

constexpr std::string_view KARSILAMA_YOLU = "/api/v1/karsilama";

// What the stored settings say about the feeds.
struct KarsilamaAyarlari {
  std::optional<std::string> base;
  std::optional<std::string> kod;  // the marina's code, when it is four digits
};

KarsilamaAyarlari ayarlari_oku(Uygulama& u) {
  KarsilamaAyarlari a;
  auto tutucu = vt_al(u);
  if (!tutucu) return a;  // as if no marina server were known
  vt::Baglanti& b = ***tutucu;
  // Shown only: a setting that cannot be read counts as unknown here too.
  a.base = ayar_oku(b, "base").value_or(std::nullopt);
  const json marina = ayar_json(b, "marina").value_or(json());
  if (marina.is_object()) {
    auto kod = marina.find("kod");
    if (kod != marina.end() && kod->is_string() && marina_kodu_gecerli(kod->get<std::string>()))
      a.kod = kod->get<std::string>();
  }
  return a;
}

// One feed: the reply's JSON when it came with a 2xx status, else nothing.
std::optional<json> besleme_al(const HttpIstemci& istemci, std::string adres, std::chrono::milliseconds sure) {
  HttpIstek istek;
  istek.adres = std::move(adres);
  istek.toplam_sure = sure;
  json_kabul_et(istek);
  auto yanit = istemci.gonder(istek);
  if (!yanit || yanit->durum < 200 || yanit->durum > 299) return std::nullopt;
  return json_oku(yanit->govde);
}

// The field of an answered feed; null when it did not answer, is no object
// or lacks the field.
json alan(const std::optional<json>& besleme, const char* ad) {
  if (!besleme || !besleme->is_object()) return json();
  auto it = besleme->find(ad);
  return it == besleme->end() ? json() : *it;
}

}  // namespace

json karsilama(const HttpIstemci& istemci, Uygulama& u, std::string_view merkez, std::chrono::milliseconds sure) {
  const KarsilamaAyarlari a = ayarlari_oku(u);

  std::string merkez_adresi = std::string(merkez) + std::string(KARSILAMA_YOLU) + "?hedef=masaustu";
  if (a.kod) merkez_adresi += "&kod=" + *a.kod;
  const bool marina_sorulur = a.base && a.base->starts_with("https://");

  // The central feed on a thread of its own while this one asks the marina;
  // should no thread be available, the two run one after the other.
  // A feed whose thread ended by an exception counts as not reached.
  auto merkez_islemi =
      sonuclu_is_baslat([&istemci, merkez_adresi, sure] { return besleme_al(istemci, merkez_adresi, sure); });
  std::optional<json> marina;
  if (marina_sorulur) marina = besleme_al(istemci, *a.base + std::string(KARSILAMA_YOLU), sure);
  std::optional<json> merkezden;
  if (merkez_islemi) {
    merkezden = merkez_islemi->get().value_or(std::nullopt);
  } else {
    merkezden = besleme_al(istemci, merkez_adresi, sure);
  }

  return json{{"bagli", a.base.has_value()},
              {"merkez_ok", merkezden.has_value()},
              {"marina_ok", marina.has_value()},
              {"doviz", alan(merkezden, "doviz")},
              {"duyurular", alan(merkezden, "duyurular")},
              {"hava", alan(marina, "hava")},
              {"marina", alan(marina, "marina")}};
}

CagriSonucu karsilama_govdesi(KomutOrtami& o) {
  return karsilama(*o.uygulama.istemci, o.uygulama, merkez_adresi());
}

}  // namespace dokvara::senk
