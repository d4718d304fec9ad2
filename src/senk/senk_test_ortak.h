// Test fixture of the sync engine's tests: a fake marina server over real
// HTTPS (its CA trusted by the program's own HTTP client), a real encrypted
// database in a temporary folder, this computer enrolled on the server and
// in the settings (unlocked, past the first download), and the fake shell
// that records the events.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lib/ayar.h"
#include "lib/http_istemci.h"
#include "lib/kayit_test_ortak.h"
#include "lib/saat.h"
#include "lib/saat_test_ortak.h"
#include "platform/sahte/sahte_kabuk.h"
#include "senk/baglam.h"
#include "test/sahte_sunucu/sahte_marina.h"

namespace dokvara::senk::deneme {

using nlohmann::json;

class SenkOrtami {
 public:
  explicit SenkOrtami(std::chrono::milliseconds toplam_sure = std::chrono::milliseconds(5000))
      : marina(test::SahteMarina::baslat()) {
    HttpAyarlari a = varsayilan_http_ayarlari();
    a.ca_dosyasi = marina->ca_dosyasi().string();
    a.toplam_sure = toplam_sure;
    auto istemci = HttpIstemci::olustur(a);
    if (!istemci) throw std::runtime_error(istemci.error());
    vt.u.istemci = *istemci;
    cihaz = marina->cihaz_kaydet();
    ayar("base", marina->adres());
    ayar("anahtar", cihaz.anahtar);
    ayar("cihaz", json_yaz({{"id", cihaz.id}, {"ad", cihaz.ad}}));
    ayar("ilk_tamam", "1");
    ayar("imlec", "0");
    ayar("ayar_zamani", std::to_string(unix_simdi()));
    vt.u.acik.store(true);
  }

  // The client's open connections go first, so the server stops at once.
  ~SenkOrtami() { vt.u.istemci.reset(); }
  SenkOrtami(const SenkOrtami&) = delete;
  SenkOrtami& operator=(const SenkOrtami&) = delete;

  void ayar(const std::string& anahtar, const std::string& deger) {
    vt.ile([&](vt::Baglanti& b) {
      if (!ayar_yaz(b, anahtar, deger)) throw std::runtime_error("ayar_yaz " + anahtar);
    });
  }
  std::optional<std::string> ayar_oku(const std::string& anahtar) {
    return vt.ile([&](vt::Baglanti& b) { return dokvara::ayar_oku(b, anahtar).value(); });
  }

  SenkBaglami baglam() { return SenkBaglami{kabuk, vt.u, vt.u.veri_kusagi.load()}; }

  // The journal lines as "kind|text", oldest first.
  std::vector<std::string> gunluk() {
    return vt.ile([](vt::Baglanti& b) {
      std::vector<std::string> satirlar;
      auto d = b.hazirla("SELECT tur, metin FROM gunluk ORDER BY id");
      if (!d) throw std::runtime_error(d.error());
      while (d->adim().value_or(false))
        satirlar.push_back(d->metin(0).value_or(std::nullopt).value_or("") + "|" +
                           d->metin(1).value_or(std::nullopt).value_or(""));
      return satirlar;
    });
  }

  // The names of the recorded events, in order.
  std::vector<std::string> olay_adlari() const {
    std::vector<std::string> adlar;
    for (const auto& o : kabuk.olaylar()) adlar.push_back(o.ad);
    return adlar;
  }

  // The paths of the requests the marina server received, in order, with the
  // query for the pull ("degisiklikler?sonra=0&limit=1000").
  std::vector<std::string> istek_yollari() const {
    std::vector<std::string> yollar;
    for (const auto& i : marina->istekler()) {
      std::string y = i.yol.substr(std::string_view("/api/sync/").size());
      if (!i.sorgu.empty()) y += "?" + i.sorgu;
      yollar.push_back(y);
    }
    return yollar;
  }

  ::dokvara::deneme::VtOrtami vt;
  std::unique_ptr<test::SahteMarina> marina;
  test::Cihaz cihaz;
  platform::SahteKabuk kabuk;
};

// Puts a view in place of the settings table whose `anahtar` (the device
// token) cannot be read: the read fails with "integer overflow" while every
// other key reads as before. AYAR_GERI undoes it.
inline constexpr const char* ANAHTAR_OKUNAMAZ =
    "ALTER TABLE ayar RENAME TO ayar_asil; "
    "CREATE VIEW ayar AS SELECT k, CASE WHEN k = 'anahtar' THEN abs(-9223372036854775808) ELSE v END AS v "
    "FROM ayar_asil;";
inline constexpr const char* AYAR_GERI = "DROP VIEW ayar; ALTER TABLE ayar_asil RENAME TO ayar;";

using ::dokvara::deneme::SabitSaat;

}  // namespace dokvara::senk::deneme
