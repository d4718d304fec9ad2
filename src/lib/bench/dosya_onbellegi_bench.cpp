// Benchmark of the file cache's store: one 200 KiB photo stored into a cache
// already holding 400 MiB (2,048 files of 200 KiB, so every store trims), and
// the same store into an empty cache, in the same run on the same kind of
// encrypted database. Also the store that stays just under the limit (no
// entry to delete), to tell the trimming's own cost from the scan's.
//
// The empty cache is a database that once held the same 400 MiB and was
// emptied: its pages are allocated and on the free list, as in the full
// cache, so the baseline measures the store and not the growth of a new file.
// Each case starts from a checkpointed WAL, and the slowest store of each is
// printed apart, because it is where the automatic checkpoint lands.
//
// Run: dosya_onbellegi_bench [repetitions]. Not a test. Prints the median and
// the slowest time of each case in milliseconds, then the ratio on one line.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "temel/olcum_satiri.h"
#include "lib/dosya_onbellegi.h"
#include "lib/uygulama.h"
#include "lib/veritabani.h"
#include "platform/sahte/sahte_koruyucu.h"

namespace dokvara {
namespace {

constexpr std::size_t DOSYA_BOYU = 200 * 1024;

struct Ortam {
  Ortam() {
    std::string sablon = (std::filesystem::temp_directory_path() / "dokvara-onbellek-XXXXXX").string();
    if (::mkdtemp(sablon.data()) == nullptr) std::exit(1);
    klasor = sablon;
    u.veri_klasoru = klasor;
    u.koruyucu = std::make_shared<platform::SahteKoruyucu>();
    if (!veritabani_ac(u)) std::exit(1);
  }
  ~Ortam() {
    tutucu.reset();
    if (auto t = u.vt.al()) (**t).reset();
    std::filesystem::remove_all(klasor);
  }
  vt::Baglanti& b() { return ***tutucu; }
  std::filesystem::path klasor;
  Uygulama u;
  std::optional<VtTutucu> tutucu;
};

// Fills the cache with `adet` files without trimming, in one transaction.
void doldur(vt::Baglanti& b, int adet) {
  std::vector<uint8_t> veri(DOSYA_BOYU, 0x5a);
  (void)b.toplu("BEGIN");
  for (int i = 0; i < adet; ++i) {
    veri[0] = static_cast<uint8_t>(i);
    dosya_onbellege_yaz(b, "tekne:doldurma/" + std::to_string(i), "image/jpeg", veri, INT64_MAX);
  }
  (void)b.toplu("COMMIT");
}

struct Olcum {
  double ortanca, en_yavas;
};

template <class F>
Olcum olc(int tekrar, F&& f) {
  std::vector<double> sureler;
  for (int i = 0; i < tekrar; ++i) {
    auto bas = std::chrono::steady_clock::now();
    f(i);
    sureler.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bas).count());
  }
  std::sort(sureler.begin(), sureler.end());
  return {sureler[sureler.size() / 2], sureler.back()};
}

void yaz(const char* ad, Olcum o) { std::printf("%-34s median %8.3f ms   slowest %8.3f ms\n", ad, o.ortanca, o.en_yavas); }

}  // namespace
}  // namespace dokvara

int main(int argc, char** argv) {
  using namespace dokvara;
  const int tekrar = argc > 1 ? std::atoi(argv[1]) : 50;
  std::vector<uint8_t> foto(DOSYA_BOYU, 0x33);

  const int adet = static_cast<int>(ONBELLEK_SINIRI / DOSYA_BOYU);  // 2,048 files: exactly 400 MiB

  Ortam bos;
  bos.tutucu.emplace(*bos.u.vt.al());
  doldur(bos.b(), adet);
  (void)bos.b().toplu("DELETE FROM dosya");
  (void)bos.b().toplu("PRAGMA wal_checkpoint(TRUNCATE)");
  Olcum bosa = olc(tekrar, [&](int i) {
    dosya_onbellege_yaz(bos.b(), "tekne:yeni/" + std::to_string(i), "image/jpeg", foto);
  });

  Ortam dolu;
  dolu.tutucu.emplace(*dolu.u.vt.al());
  doldur(dolu.b(), adet);
  (void)dolu.b().toplu("PRAGMA wal_checkpoint(TRUNCATE)");
  Olcum doluya = olc(tekrar, [&](int i) {
    dosya_onbellege_yaz(dolu.b(), "tekne:yeni/" + std::to_string(i), "image/jpeg", foto);
  });

  // Just under the limit: the store reads the total and ends.
  Ortam sinirda;
  sinirda.tutucu.emplace(*sinirda.u.vt.al());
  doldur(sinirda.b(), adet - tekrar - 1);
  (void)sinirda.b().toplu("PRAGMA wal_checkpoint(TRUNCATE)");
  Olcum sinira = olc(tekrar, [&](int i) {
    dosya_onbellege_yaz(sinirda.b(), "tekne:yeni/" + std::to_string(i), "image/jpeg", foto);
  });

  yaz("store into an empty cache", bosa);
  yaz("store into 400 MiB (trims 20)", doluya);
  yaz("store just under 400 MiB", sinira);
  olcum_satiri("dolu_onbellege_yaz", doluya.ortanca, "ms", bosa.ortanca,
               "store into an emptied cache; goal: under 5 ms, within 2x");
  olcum_satiri("sinirda_onbellege_yaz", sinira.ortanca, "ms", bosa.ortanca, "store into an emptied cache");
  return 0;
}
