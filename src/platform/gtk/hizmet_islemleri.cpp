/*
 * Turns the page's update and restart requests into calls on the services the program supplied,
 * and answers through the reply channel. Update work runs on a worker whose closure shares
 * ownership of service and channel, so both outlive the call that started it. The restart runs
 * directly on the main thread. Successful answers are JSON texts, hence the string "null" where
 * there is nothing to tell.
 */
#include "platform/gtk/hizmet_islemleri.h"

#include <optional>
#include <utility>

#include "platform/gtk/ana_kuyruk.h"
#include "platform/gtk/kopru.h"
#include "temel/denetim.h"
#include "temel/is_parcacigi.h"

namespace dokvara::platform {

namespace {

using nlohmann::json;

// Missing notes or date are written as null rather than left out, so an offer has the same three
// keys each time.
json guncelleme_json(const std::optional<SunulanSurum>& g) {
  if (!g) return nullptr;
  return {{"version", g->surum},
          {"notes", g->notlar ? json(*g->notlar) : json(nullptr)},
          {"date", g->tarih ? json(*g->tarih) : json(nullptr)}};
}

// An install's progress as the page's updater API reports it.
json indirme_json(int kimlik, const IndirmeOlayi& o) {
  // With kimlik 7 and a parca of 4096, ilerleme gives {"kimlik": 7, "event": "Progress", "data":
  // {"chunkLength": 4096}}. An unknown length is sent as null.
  switch (o.tur) {
    case IndirmeOlayi::Tur::basladi:
      return {{"kimlik", kimlik},
              {"event", "Started"},
              {"data", {{"contentLength", o.uzunluk ? json(*o.uzunluk) : json(nullptr)}}}};
    case IndirmeOlayi::Tur::ilerleme:
      return {{"kimlik", kimlik}, {"event", "Progress"}, {"data", {{"chunkLength", o.parca}}}};
    case IndirmeOlayi::Tur::bitti:
      break;
  }
  return {{"kimlik", kimlik}, {"event", "Finished"}};
}

// Runs `is` on a thread of its own; an exception escaping it, or no thread
// to be had, answers `kanal` with the text.
void arka_planda(std::function<void()> is, const std::shared_ptr<YanitKanali>& kanal) {
  // The error closure copies `kanal`, because it may run after this function has returned and the
  // reference is gone.
  auto baslat = is_parcacigi_baslat(std::move(is), [kanal](const std::string& metin) { kanal->hata(metin); });
  if (!baslat) kanal->hata(baslat.error());
}

}  // namespace

void guncelleme_islemi(Kabuk& kabuk, std::shared_ptr<GuncellemeHizmeti> g, const std::string& ad,
                       const json& arg, const std::shared_ptr<YanitKanali>& kanal) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  if (ad == "denetle") {
    if (!g) return kanal->deger("null");
    arka_planda([g, kanal] {
      auto s = g->surum_denetle();
      if (!s) return kanal->hata(s.error());
      kanal->deger(json_yaz(guncelleme_json(*s)));
    }, kanal);
  } else if (ad == "kur") {
    if (!g) return kanal->hata(GUNCELLEYICI_YOK);
    // `find` on JSON that is not an object gives `end()`, so such an argument is refused below as
    // well. The worker gets copies of both values, since `arg` is only borrowed for this call.
    const auto surum = arg.find("surum");
    const auto kimlik = arg.find("kimlik");
    if (surum == arg.end() || !surum->is_string() || kimlik == arg.end() || !kimlik->is_number_integer())
      return kanal->hata("guncelleme.kur: surum ya da kimlik yok");
    // The Kabuk outlives every worker (it is never freed).
    arka_planda([&kabuk, g, kanal, surum = surum->get<std::string>(), kimlik = kimlik->get<int>()] {
      auto s = g->surum_kur(surum, [&kabuk, kimlik](const IndirmeOlayi& o) {
        kabuk.olay(GUNCELLEME_OLAYI, json_yaz(indirme_json(kimlik, o)));
      });
      if (!s) return kanal->hata(s.error());
      kanal->deger("null");
    }, kanal);
  } else {
    kanal->hata(bulunamadi_metni("guncelleme." + ad));
  }
}

void surec_islemi(const std::function<Sonuc<void>()>& yeniden_baslat, const std::string& ad,
                  const std::shared_ptr<YanitKanali>& kanal) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  if (ad != "yeniden_baslat") return kanal->hata(bulunamadi_metni("surec." + ad));
  // Calling an empty std::function would throw std::bad_function_call.
  if (!yeniden_baslat) return kanal->hata(YENIDEN_BASLATMA_YOK);
  // Returns only when the restart failed.
  auto s = yeniden_baslat();
  if (!s) return kanal->hata(s.error());
  // A callback that returns success still gets an answer, so the page is not left waiting.
  kanal->deger("null");
}

}  // namespace dokvara::platform
