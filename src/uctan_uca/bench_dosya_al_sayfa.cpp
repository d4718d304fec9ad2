// Benchmark: `dosya_al` of a large document through the page's bridge, in
// the real window against the fake marina. For each size (10 MB and 20 MB,
// the largest a download keeps, by default; sizes in MB as arguments) the
// page asks for the same document
// three times: the first read comes from the server and enters the
// encrypted cache, the later ones come from the cache. Each read reports
// the time until the bridge's answer arrived in the page, the time the page
// then needs to turn the Base64 text into bytes as the viewer does, and the
// longest gap of a 10 ms timer running in the page meanwhile (how long the
// page could not react).
//
// Not a test: run it under a display and a keyring of its own, e.g.
//   scripts/ekranda src/uctan_uca/anahtarlik_oturumu build/src/uctan_uca/bench_dosya_al_sayfa 10 50
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "uctan_uca/ortam.h"

namespace dokvara::uctan_uca {
namespace {

using nlohmann::json;

constexpr const char* OLCUM =
    "const [uuid] = arguments;"
    "let enUzun = 0, son = performance.now();"
    "const saat = setInterval(() => { const t = performance.now(); enUzun = Math.max(enUzun, t - son); son = t; }, 10);"
    "const bas = performance.now();"
    // A file larger than one answer comes in pieces, asked for from where
    // the last one ended, as ui/frame does.
    "const parcalar = []; let alinan = 0, c;"
    "do {"
    "  c = await window.dokvara.invoke('dosya_al', alinan ? {tur: 'evrak', uuid, yol: null, bas: alinan}"
    "                                                     : {tur: 'evrak', uuid, yol: null});"
    "  parcalar.push(c.b64);"
    "  alinan += c.b64.length / 4 * 3 - (c.b64.endsWith('==') ? 2 : c.b64.endsWith('=') ? 1 : 0);"
    "} while (c.b64.length > 0 && alinan < c.boyut);"
    "const kopru = performance.now() - bas;"
    "const c0 = performance.now();"
    "const bayt = new Uint8Array(alinan); let yer = 0;"
    "for (const b64 of parcalar) {"
    "  const ikili = atob(b64);"
    "  for (let i = 0; i < ikili.length; i++) bayt[yer++] = ikili.charCodeAt(i);"
    "}"
    "const cozme = performance.now() - c0;"
    "await new Promise((r) => setTimeout(r, 30));"
    "clearInterval(saat);"
    "return {kopru, cozme, enUzun, boyut: bayt.length};";

int calistir(const std::vector<int>& boyutlar) {
  auto o = UctanUcaOrtami::baslat();
  std::vector<std::string> uuidler;
  for (int mb : boyutlar) {
    std::string icerik(static_cast<size_t>(mb) * 1000 * 1000, '\0');
    for (size_t i = 0; i < icerik.size(); ++i) icerik[i] = static_cast<char>((i * 2654435761u) >> 13);
    const json kayit = o->marina().kayit_ekle(
        "member_documents", {{"member_id", 1}, {"kategori", "diger"}, {"baslik", "Ölçüm " + std::to_string(mb) + " MB"},
                             {"orijinal_ad", "olcum.pdf"}, {"mime", "application/pdf"}, {"boyut", icerik.size()},
                             {"yukleyen_tur", "ofis"}});
    o->marina().dosya_koy("evrak:" + kayit["uuid"].get<std::string>(), "application/pdf", std::move(icerik));
    uuidler.push_back(kayit["uuid"]);
  }
  o->etkinlestir();
  std::printf("size_mb read source bridge_ms decode_ms longest_page_gap_ms\n");
  for (size_t i = 0; i < boyutlar.size(); ++i) {
    for (int n = 0; n < 3; ++n) {
      const json r = o->s().calistir(OLCUM, json::array({uuidler[i]}));
      if (r.value("boyut", 0) != boyutlar[i] * 1000 * 1000) {
        std::fprintf(stderr, "unexpected answer: %s\n", r.dump().substr(0, 200).c_str());
        return 1;
      }
      std::printf("%7d %4d %-6s %9.1f %9.1f %19.1f\n", boyutlar[i], n + 1, n == 0 ? "server" : "cache",
                  r["kopru"].get<double>(), r["cozme"].get<double>(), r["enUzun"].get<double>());
      std::fflush(stdout);
    }
  }
  return 0;
}

}  // namespace
}  // namespace dokvara::uctan_uca

int main(int argc, char** argv) {
  std::vector<int> boyutlar;
  for (int i = 1; i < argc; ++i) boyutlar.push_back(std::atoi(argv[i]));
  if (boyutlar.empty()) boyutlar = {10, 20};
  try {
    return dokvara::uctan_uca::calistir(boyutlar);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
