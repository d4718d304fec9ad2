// Benchmark of the pull: 100,000 changes of about 300-byte records pulled
// from the fake marina over HTTPS into an empty encrypted store, against raw
// SQLCipher upserting the same rows (the same statement, texts and key) in
// one transaction, measured in the same run.
//
//   cekme         degisiklikleri_al as a sync cycle runs it (100 pages, each
//                 page one transaction with its feed entries and cursor)
//   cekme_ilk     the same in the first download's mode
//   ham_upsert    the raw floor: one prepared upsert, one transaction
//   ham_sayfali   the same with a transaction per 1000 rows, as the pull
//                 commits (for reading the figures; the goal compares
//                 against ham_upsert)
//
// Run: cekme_bench [changes] [repetitions] [ilk]. Prints the median of each,
// one line per figure with its baseline and ratio; with "ilk", only cekme_ilk
// and its baseline (for a profile of the first download). Not a test.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "temel/olcum_satiri.h"
#include "lib/ayar.h"
#include "lib/uygulama.h"
#include "lib/veritabani.h"
#include "platform/sahte/sahte_kabuk.h"
#include "platform/sahte/sahte_koruyucu.h"
#include "senk/cekme.h"
#include "test/sahte_sunucu/sahte_marina.h"

namespace dokvara::senk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Saat = std::chrono::steady_clock;

constexpr std::string_view UPSERT =
    "INSERT INTO kayit (tablo, uuid, sunucu_id, sunucu, veri, degisti) VALUES (?1, ?2, ?3, ?4, ?4, ?5)\n"
    "ON CONFLICT(tablo, uuid) DO UPDATE SET sunucu_id = excluded.sunucu_id, sunucu = excluded.sunucu, "
    "veri = excluded.veri, degisti = excluded.degisti";

[[noreturn]] void dur(const std::string& metin) {
  std::fprintf(stderr, "cekme_bench: %s\n", metin.c_str());
  std::exit(1);
}

fs::path gecici_klasor() {
  std::string sablon = (fs::temp_directory_path() / "dokvara-cekme-bench-XXXXXX").string();
  if (::mkdtemp(sablon.data()) == nullptr) dur("mkdtemp");
  return sablon;
}

json uye(int i) {
  const std::string n = std::to_string(i);
  return {{"first_name", i % 2 ? "Ayşe" : "Mehmet"},
          {"last_name", "Yılmaz " + n},
          {"phone", "0532 555 " + n},
          {"email", "uye" + n + "@ornek.com.tr"},
          {"member_no", "U-" + n},
          {"status", "active"},
          {"address", "Kordon Boyu Cad. No: " + n + " Bodrum/Muğla"},
          {"balance", "1250.00"}};
}

struct Ortam {
  fs::path klasor = gecici_klasor();
  Uygulama u;
  platform::SahteKabuk kabuk;

  Ortam(test::SahteMarina& marina, const test::Cihaz& cihaz, std::shared_ptr<HttpIstemci> istemci) {
    u.veri_klasoru = klasor;
    u.koruyucu = std::make_shared<platform::SahteKoruyucu>();
    u.istemci = std::move(istemci);
    if (auto r = veritabani_ac(u); !r) dur(r.error());
    auto t = u.vt.al();
    vt::Baglanti& b = ***t;
    for (auto [k, v] : {std::pair<std::string, std::string>{"base", marina.adres()},
                        {"anahtar", cihaz.anahtar},
                        {"cihaz", json_yaz({{"id", cihaz.id}})},
                        {"imlec", "0"}})
      if (!ayar_yaz(b, k, v)) dur("ayar_yaz");
  }
  ~Ortam() {
    if (auto t = u.vt.al()) (**t).reset();
    std::error_code e;
    fs::remove_all(klasor, e);
  }
};

double cekme_suresi(test::SahteMarina& marina, const test::Cihaz& cihaz, std::shared_ptr<HttpIstemci> istemci,
                    bool ilk_mod, int64_t beklenen) {
  Ortam o(marina, cihaz, std::move(istemci));
  SenkBaglami s{o.kabuk, o.u, o.u.veri_kusagi.load()};
  CekmeSonucu sonuc;
  auto bas = Saat::now();
  if (auto r = degisiklikleri_al(s, ilk_mod, sonuc); !r) dur(senk_hata_metni(r.error()));
  double sure = std::chrono::duration<double>(Saat::now() - bas).count();
  auto t = o.u.vt.al();
  if (auto n = (***t).tek_tamsayi("SELECT count(*) FROM kayit"); !n || *n != beklenen) dur("eksik kayıt");
  return sure;
}

double ham_sure(const std::vector<std::pair<std::string, std::string>>& satirlar, std::size_t parti) {
  fs::path klasor = gecici_klasor();
  platform::SahteKoruyucu koruyucu;
  double sure = 0;
  {
    auto b = veritabani_baglan(klasor, koruyucu);
    if (!b) dur(b.error());
    auto bas = Saat::now();
    int64_t id = 0;
    for (std::size_t i = 0; i < satirlar.size(); i += parti) {
      auto islem = vt::Islem::baslat(*b);
      if (!islem) dur(islem.error());
      for (std::size_t j = i; j < std::min(satirlar.size(), i + parti); ++j) {
        const auto& [uuid, metin] = satirlar[j];
        auto d = b->hazirla(UPSERT);
        if (!d || !d->bagla(1, "members") || !d->bagla(2, uuid) || !d->bagla(3, ++id) || !d->bagla(4, metin) ||
            !d->bagla(5, yerel_simdi()) || !d->calistir())
          dur("ham upsert");
      }
      if (!islem->onayla()) dur("onay");
    }
    sure = std::chrono::duration<double>(Saat::now() - bas).count();
  }
  std::error_code e;
  fs::remove_all(klasor, e);
  return sure;
}

double ortanca(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int calistir(int adet, int tekrar, bool yalniz_ilk) {
  auto marina = test::SahteMarina::baslat();
  test::Cihaz cihaz = marina->cihaz_kaydet();
  std::vector<std::pair<std::string, std::string>> satirlar;
  satirlar.reserve(adet);
  for (int i = 0; i < adet; ++i) {
    json k = marina->kayit_ekle("members", uye(i), {"web", {}});
    satirlar.emplace_back(k["uuid"], json_yaz(k));
  }
  std::size_t bayt = 0;
  for (const auto& s : satirlar) bayt += s.second.size();

  HttpAyarlari a = varsayilan_http_ayarlari();
  a.ca_dosyasi = marina->ca_dosyasi().string();
  auto istemci = HttpIstemci::olustur(a);
  if (!istemci) dur(istemci.error());

  std::vector<double> cekme, ilk, ham, ham_sayfali;
  for (int i = 0; i < tekrar; ++i) {
    if (!yalniz_ilk) cekme.push_back(cekme_suresi(*marina, cihaz, *istemci, false, adet));
    ilk.push_back(cekme_suresi(*marina, cihaz, *istemci, true, adet));
    ham.push_back(ham_sure(satirlar, satirlar.size()));
    if (!yalniz_ilk) ham_sayfali.push_back(ham_sure(satirlar, SAYFA_BOYU));
    marina->istekleri_temizle();
  }
  const double f = ortanca(ilk), h = ortanca(ham);
  std::printf("%d changes, %.0f bytes of record on average, median of %d\n", adet, double(bayt) / adet, tekrar);
  if (!yalniz_ilk) olcum_satiri("cekme", ortanca(cekme), "s", h, "ham_upsert: one prepared upsert, one transaction");
  olcum_satiri("cekme_ilk", f, "s", h, "ham_upsert; goal <= 2x");
  olcum_satiri("cekme_ilk_hizi", adet / f, "changes/s", 35000, "goal, at least");
  if (!yalniz_ilk) olcum_satiri("ham_sayfali", ortanca(ham_sayfali), "s", h, "ham_upsert; a transaction per 1000 rows");
  (*istemci).reset();
  return 0;
}

}  // namespace
}  // namespace dokvara::senk

int main(int argc, char** argv) {
  int adet = argc > 1 ? std::atoi(argv[1]) : 100000;
  int tekrar = argc > 2 ? std::atoi(argv[2]) : 3;
  const bool yalniz_ilk = argc > 3 && std::string_view(argv[3]) == "ilk";
  return dokvara::senk::calistir(std::max(adet, 1), std::max(tekrar, 1), yalniz_ilk);
}
