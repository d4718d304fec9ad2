// Benchmark (run by hand, never as a test): the camera page of the real
// program with sixteen live cells of the simulated recorder. Measures, in
// the page, the bridge's round trip (an inline command, and the page's own
// list of sixteen cells, which it sends on every resize) and the program's
// CPU use (its own process and the web process), first with the page open
// but not connected, then with the sixteen streams playing.
//
//   scripts/ekranda src/uctan_uca/anahtarlik_oturumu build/src/uctan_uca/bench_kamera_sayfasi
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "uctan_uca/ortam.h"

using namespace dokvara::uctan_uca;
using nlohmann::json;

namespace {

// CPU seconds (user + system) of the processes of this run.
double islemci_saniyesi(const std::vector<pid_t>& surecler) {
  double toplam = 0;
  const double tik = static_cast<double>(sysconf(_SC_CLK_TCK));
  for (pid_t p : surecler) {
    std::ifstream f("/proc/" + std::to_string(p) + "/stat");
    std::string satir;
    if (!std::getline(f, satir)) continue;
    std::istringstream alanlar(satir.substr(satir.rfind(')') + 2));
    std::string a;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && alanlar >> a; ++i) {
      if (i == 14) utime = std::stoull(a);
      if (i == 15) stime = std::stoull(a);
    }
    toplam += static_cast<double>(utime + stime) / tik;
  }
  return toplam;
}

// The program's own processes (the driver is left out).
std::vector<pid_t> program_surecleri(const std::string& isaret) {
  std::vector<pid_t> sonuc;
  for (pid_t p : isaretli_surecler(isaret)) {
    std::ifstream f("/proc/" + std::to_string(p) + "/comm");
    std::string ad;
    std::getline(f, ad);
    if (ad.find("WebDriver") == std::string::npos) sonuc.push_back(p);
  }
  return sonuc;
}

// Round trips measured in the page: `n` inline calls, then `n` sends of the
// page's current sixteen cells.
const char* OLCUM = R"(
const n = arguments[0];
const sure = async (f) => {
  const t = [];
  for (let i = 0; i < n; i++) { const a = performance.now(); await f(); t.push(performance.now() - a); }
  t.sort((x, y) => x - y);
  return { ort: t.reduce((x, y) => x + y, 0) / n, p95: t[Math.floor(n * 0.95)], en: t[n - 1] };
};
const hucreler = [...document.querySelectorAll('.kamera-govde [data-hucre]')].map((h) => {
  const r = h.querySelector('.kamera-video').getBoundingClientRect();
  const i = Number(h.dataset.hucre);
  return { id: i, x: Math.round(r.left), y: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height),
           kanal: (i % 8) + 1, alt: 1, mod: 'canli' };
});
const durum = await sure(() => window.dokvara.invoke('kamera_durum', {}));
const liste = await sure(() => window.dokvara.invoke('kamera_hucreler', { hucreler }));
return { durum, liste, hucre: hucreler.length };
)";

void yaz(const char* ad, const json& o, double islemci) {
  std::printf("%s: kamera_durum ort %.2f ms, p95 %.2f ms, en çok %.2f ms; 16 hücrelik liste ort %.2f ms, p95 %.2f ms, "
              "en çok %.2f ms; işlemci %%%.1f\n",
              ad, o["durum"]["ort"].get<double>(), o["durum"]["p95"].get<double>(), o["durum"]["en"].get<double>(),
              o["liste"]["ort"].get<double>(), o["liste"]["p95"].get<double>(), o["liste"]["en"].get<double>(),
              islemci);
}

// CPU use of the program in per cent of one core over `sure`.
double islemci_yuzdesi(const std::string& isaret, std::chrono::seconds sure) {
  const auto surecler = program_surecleri(isaret);
  const double c0 = islemci_saniyesi(surecler);
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(sure);
  const double gecen = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return 100.0 * (islemci_saniyesi(surecler) - c0) / gecen;
}

}  // namespace

int main() {
  auto o = UctanUcaOrtami::baslat();
  o->etkinlestir("Olcum-PC");
  Surucu& s = o->s();
  // Sixteen cells over the recorder's eight channels, twice.
  s.calistir(
      "localStorage.setItem('kamera-duzen', JSON.stringify('16'));"
      "localStorage.setItem('kamera-hucreler', JSON.stringify(Array.from({length: 16}, (_, i) =>"
      " ({kanal: (i % 8) + 1, mod: 'canli'})))); return 1;");
  s.tikla(s.bul_xpath("//nav//button[span[normalize-space()='Canlı Kamera']]"));
  o->metni_bekle("Bağlı değil");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const std::string isaret = "DOKVARA_UCTAN_UCA=" + o->klasor().string();
  const double bos_islemci = islemci_yuzdesi(isaret, std::chrono::seconds(10));
  const json bos = s.calistir(OLCUM, json::array({200}));

  s.tikla(s.bul_xpath(dugme("Bağlan")));
  o->metni_bekle(" · bağlı");
  s.bekle("return document.querySelectorAll('.kamera-govde [data-hucre]').length === 16 &&"
          " !document.querySelector('.kamera-hucre-hata');");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double dolu_islemci = islemci_yuzdesi(isaret, std::chrono::seconds(10));
  const json dolu = s.calistir(OLCUM, json::array({200}));

  yaz("bağlı değil   ", bos, bos_islemci);
  yaz("16 canlı akış ", dolu, dolu_islemci);
  return 0;
}
