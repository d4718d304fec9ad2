// Test fixture shared by the record-store tests: an Uygulama with a real
// encrypted database in a fresh temporary folder (keyed through the fake
// protector), and small raw-SQL helpers to seed rows and read them back.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lib/ayar.h"
#include "lib/uygulama.h"
#include "lib/veritabani.h"
#include "lib/vt.h"
#include "platform/sahte/sahte_koruyucu.h"

namespace dokvara::deneme {

class VtOrtami {
 public:
  VtOrtami() {
    std::string sablon = (std::filesystem::temp_directory_path() / "dokvara-kayit-XXXXXX").string();
    if (::mkdtemp(sablon.data()) == nullptr) throw std::runtime_error("mkdtemp");
    klasor = sablon;
    u.veri_klasoru = klasor;
    u.koruyucu = koruyucu;
    auto acildi = veritabani_ac(u);
    if (!acildi) throw std::runtime_error("veritabani_ac: " + acildi.error());
  }
  ~VtOrtami() {
    if (auto t = u.vt.al()) (**t).reset();
    std::error_code ec;
    std::filesystem::remove_all(klasor, ec);
  }
  VtOrtami(const VtOrtami&) = delete;
  VtOrtami& operator=(const VtOrtami&) = delete;

  // Runs f with the connection under Uygulama::vt. Never call a routine that
  // takes the lock itself from inside f.
  template <class F>
  auto ile(F&& f) {
    auto t = u.vt.al();
    if (!t) throw std::runtime_error("vt kilidi bozuk");
    return f(***t);
  }

  void sql(const std::string& metin) {
    ile([&](vt::Baglanti& b) {
      auto r = b.toplu(metin);
      if (!r) throw std::runtime_error(metin + ": " + r.error());
    });
  }

  int64_t sayi(std::string_view metin) {
    return ile([&](vt::Baglanti& b) {
      auto r = b.tek_tamsayi(metin);
      if (!r) throw std::runtime_error(std::string(metin) + ": " + r.error());
      return *r;
    });
  }

  // The first column of the first row as text; nothing for NULL or no row.
  std::optional<std::string> metin(std::string_view sorgu) {
    return ile([&](vt::Baglanti& b) -> std::optional<std::string> {
      auto d = b.hazirla(sorgu);
      if (!d) throw std::runtime_error(std::string(sorgu) + ": " + d.error());
      auto var = d->adim();
      if (!var) throw std::runtime_error(std::string(sorgu) + ": " + var.error());
      if (!*var) return std::nullopt;
      return d->metin(0).value_or(std::nullopt);
    });
  }

  // The stored view of a record, parsed; nothing when there is no row.
  std::optional<nlohmann::json> gorunum(std::string_view tablo, std::string_view uuid) {
    auto veri = metin("SELECT veri FROM kayit WHERE tablo = '" + std::string(tablo) +
                      "' AND uuid = '" + std::string(uuid) + "'");
    if (!veri) return std::nullopt;
    return json_oku(*veri);
  }

  // A server-backed record: server copy `sunucu`, its view the copy + uuid.
  void sunucu_kaydi(std::string_view tablo, std::string_view uuid, std::optional<int64_t> sid,
                    const std::string& sunucu) {
    auto kopya = json_oku(sunucu);
    nlohmann::json veri = kopya && kopya->is_object() ? *kopya : nlohmann::json::object();
    veri["uuid"] = std::string(uuid);
    ekle_kayit(tablo, uuid, sid, sunucu, json_yaz(veri));
  }

  void ekle_kayit(std::string_view tablo, std::string_view uuid, std::optional<int64_t> sid,
                  std::optional<std::string> sunucu, const std::string& veri) {
    ile([&](vt::Baglanti& b) {
      auto d = b.hazirla(
          "INSERT INTO kayit (tablo, uuid, sunucu_id, sunucu, veri, degisti) "
          "VALUES (?1, ?2, ?3, ?4, ?5, 'x')");
      if (!d) throw std::runtime_error(d.error());
      bool ok = d->bagla(1, tablo) && d->bagla(2, uuid) &&
                (sid ? d->bagla(3, *sid) : d->bagla(3, nullptr)) && d->bagla(4, sunucu) &&
                d->bagla(5, veri) && d->calistir();
      if (!ok) throw std::runtime_error("kayit eklenemedi");
    });
  }

  // An outbox row; answers its operation id.
  std::string giden(std::string_view tablo, std::string_view uuid, std::string_view tur,
                    std::optional<std::string> alanlar, std::string_view durum = "bekliyor") {
    std::string id = "op-" + std::to_string(++sayac_);
    ile([&](vt::Baglanti& b) {
      auto d = b.hazirla(
          "INSERT INTO giden (id, tablo, tur, uuid, alanlar, zaman, durum) "
          "VALUES (?1, ?2, ?3, ?4, ?5, 'z', ?6)");
      if (!d) throw std::runtime_error(d.error());
      bool ok = d->bagla(1, id) && d->bagla(2, tablo) && d->bagla(3, tur) && d->bagla(4, uuid) &&
                d->bagla(5, alanlar) && d->bagla(6, durum) && d->calistir();
      if (!ok) throw std::runtime_error("giden eklenemedi");
    });
    return id;
  }

  std::filesystem::path klasor;
  std::shared_ptr<platform::SahteKoruyucu> koruyucu = std::make_shared<platform::SahteKoruyucu>();
  Uygulama u;

 private:
  int sayac_ = 0;
};

}  // namespace dokvara::deneme
