// Test fixture of the file commands: the sync engine's fixture (a fake marina
// server over real HTTPS, a real encrypted database, this computer enrolled
// and unlocked, the fake shell) with the file commands in a dispatcher, a
// temporary Downloads folder behind the fake file manager, and helpers that
// seed members, boats and queue rows.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dosya/komutlar.h"
#include "lib/ayar.h"
#include "lib/dagitici.h"
#include "platform/sahte/sahte_dosya_yoneticisi.h"
#include "senk/senk_test_ortak.h"
#include "lib/base64.h"

namespace dokvara::dosya::deneme {

using nlohmann::json;

class DosyaOrtami : public senk::deneme::SenkOrtami {
 public:
  DosyaOrtami() {
    std::string sablon = (std::filesystem::temp_directory_path() / "dokvara-indirilenler-XXXXXX").string();
    if (::mkdtemp(sablon.data()) == nullptr) throw std::runtime_error("mkdtemp");
    indirilenler = sablon;
    yonetici = std::make_shared<platform::SahteDosyaYoneticisi>(indirilenler);
    vt.u.dosya_yoneticisi = yonetici;
    ayar("son_eslesme", yerel_simdi());
  }
  ~DosyaOrtami() {
    std::error_code e;
    std::filesystem::remove_all(indirilenler, e);
  }

  // Calls the command through the dispatcher and waits for its answer.
  struct Cevap {
    std::optional<json> deger;
    std::optional<std::string> hata;
  };
  Cevap cagir(const std::string& ad, json argumanlar) {
    auto c = platform::sahte_cagri(ad, std::move(argumanlar));
    EXPECT_TRUE(komut_dagitici(tablo, kabuk, vt.u, c.cagri));
    EXPECT_TRUE(c.kanal->bekle(std::chrono::seconds(20))) << ad;
    if (auto h = c.kanal->hata_metni()) return {std::nullopt, *h};
    return {c.kanal->deger_json(), std::nullopt};
  }
  std::string hata_metni(const std::string& ad, json argumanlar) {
    auto c = cagir(ad, std::move(argumanlar));
    EXPECT_TRUE(c.hata) << ad << " " << argumanlar.dump() << " → " << (c.deger ? c.deger->dump() : "");
    return c.hata.value_or("");
  }

  // A file as dosya_al answers it.
  static std::string b64(std::string_view bayt) { return base64_yaz(bayt); }

  // A queue row written directly.
  void kuyruk_satiri(const std::string& id, const std::string& tur, const std::string& hedef,
                     const std::string& icerik, const std::string& mime = "application/pdf",
                     const std::string& durum = "bekliyor", std::optional<std::string> alanlar = std::nullopt) {
    vt.ile([&](vt::Baglanti& b) {
      auto d = b.hazirla(
          "INSERT INTO yukleme (id, tur, hedef, alanlar, ad, mime, veri, boyut, zaman, ozet, durum) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '2026-01-01T00:00:00+03:00', ?9, ?10)");
      if (!d) throw std::runtime_error(d.error());
      std::vector<uint8_t> v(icerik.begin(), icerik.end());
      bool ok = d->bagla(1, id) && d->bagla(2, tur) && d->bagla(3, hedef) && d->bagla(4, alanlar) &&
                d->bagla(5, id + ".pdf") && d->bagla(6, mime) && d->bagla_blob(7, v) &&
                d->bagla(8, static_cast<int64_t>(v.size())) && d->bagla(9, "Özet " + id) && d->bagla(10, durum) &&
                d->calistir();
      if (!ok) throw std::runtime_error("yukleme eklenemedi");
    });
  }

  std::filesystem::path indirilenler;
  std::shared_ptr<platform::SahteDosyaYoneticisi> yonetici;
  KomutTablosu tablo = KomutTablosu::olustur({dosya_komutlari()}).value();
};

}  // namespace dokvara::dosya::deneme
