/*
 * Appends rows to two SQLite tables, cutting each back to a fixed size afterwards, and turns query
 * rows into JSON objects. The append helpers return errors that the two public writers discard, so
 * a failed append stops there. satirlari_json prepares and steps a statement and has satir_json
 * build the object for each row. The connection is the caller's, with its lock already held.
 */
#include "lib/gunluk.h"

#include <cmath>
#include <string>

#include <sqlite3.h>

#include "temel/denetim.h"

#include "lib/ayar.h"

namespace dokvara {

namespace {

constexpr std::string_view GUNLUK_EKLE = "INSERT INTO gunluk (zaman, tur, metin) VALUES (?1, ?2, ?3)";
// `id` only grows, so everything at or below the newest id minus the limit
// is older than the newest GUNLUK_SINIRI lines.
constexpr std::string_view GUNLUK_BUDA =
    "DELETE FROM gunluk WHERE id <= (SELECT max(id) - 500 FROM gunluk)";
constexpr std::string_view AKIS_EKLE =
    "INSERT INTO akis (zaman, tablo, uuid, islem, kaynak, ozet) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
// With ids 1 to 301, max(id) - 300 is 1, so only row 1 goes. On an empty table max(id) is NULL,
// the comparison is never true and nothing is deleted.
constexpr std::string_view AKIS_BUDA =
    "DELETE FROM akis WHERE id <= (SELECT max(id) - 300 FROM akis)";

// Changing a constant without its SQL literal stops the build here.
static_assert(GUNLUK_SINIRI == 500 && AKIS_SINIRI == 300, "the trims spell the limits out");

// An absent value binds SQL NULL, while a present but empty text stays a text.
Sonuc<void> bagla_secimli(vt::Deyim& d, int no, std::optional<std::string_view> deger) {
  if (!deger) return d.bagla(no, nullptr);
  return d.bagla(no, *deger);
}

Sonuc<void> calistir(vt::Baglanti& b, std::string_view sql) {
  vt::Deyim d = TRY(b.hazirla(sql));
  return d.calistir();
}

Sonuc<void> gunluk_ekle(vt::Baglanti& b, std::string_view tur, std::string_view metin) {
  vt::Deyim d = TRY(b.hazirla(GUNLUK_EKLE));
  TRY(d.bagla(1, yerel_simdi()));
  TRY(d.bagla(2, tur));
  TRY(d.bagla(3, metin));
  return d.calistir();
}

Sonuc<void> akis_satiri_ekle(vt::Baglanti& b, std::string_view tablo,
                             std::optional<std::string_view> uuid, std::string_view islem,
                             std::string_view kaynak, std::optional<std::string_view> ozet) {
  vt::Deyim d = TRY(b.hazirla(AKIS_EKLE));
  TRY(d.bagla(1, yerel_simdi()));
  TRY(d.bagla(2, tablo));
  TRY(bagla_secimli(d, 3, uuid));
  TRY(d.bagla(4, islem));
  TRY(d.bagla(5, kaynak));
  TRY(bagla_secimli(d, 6, ozet));
  return d.calistir();
}

}  // namespace

void gunluk_yaz(vt::Baglanti& b, std::string_view tur, std::string_view metin) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  (void)gunluk_ekle(b, tur, metin);
  (void)calistir(b, GUNLUK_BUDA);
}

void akis_ekle(vt::Baglanti& b, std::string_view tablo, std::optional<std::string_view> uuid,
               std::string_view islem, std::string_view kaynak,
               std::optional<std::string_view> ozet) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  (void)akis_satiri_ekle(b, tablo, uuid, islem, kaynak, ozet);
  (void)calistir(b, AKIS_BUDA);
}

Sonuc<nlohmann::json> satir_json(const vt::Deyim& d,
                                 const std::vector<std::string_view>& anahtarlar) {
  nlohmann::json nesne = nlohmann::json::object();
  // Columns past the last key are ignored, and a repeated key keeps the later column's value.
  for (std::size_t i = 0; i < anahtarlar.size(); ++i) {
    const int sutun = static_cast<int>(i);
    const std::string anahtar(anahtarlar[i]);
    // SQLite types each value, not the column, so the branch is chosen anew for every row. NULL
    // goes to the default branch, which is why the others can dereference what they read.
    switch (TRY(d.sutun_turu(sutun))) {
      case SQLITE_INTEGER:
        nesne[anahtar] = *TRY(d.tamsayi(sutun));
        break;
      case SQLITE_FLOAT: {
        double deger = *TRY(d.ondalik(sutun));
        nesne[anahtar] = std::isfinite(deger) ? nlohmann::json(deger) : nlohmann::json();
        break;
      }
      case SQLITE_TEXT:
        nesne[anahtar] = *TRY(d.metin(sutun));
        break;
      default:  // NULL and blobs
        nesne[anahtar] = nullptr;
        break;
    }
  }
  return nesne;
}

Sonuc<std::vector<nlohmann::json>> satirlari_json(
    vt::Baglanti& b, std::string_view sql, const std::vector<std::string_view>& anahtarlar) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(sql));
  if (int adet = d.parametre_sayisi(); adet > 0)
    return hata("SQL deyimi " + std::to_string(adet) +
                " parametre bekliyor, bu okuyucu parametre bağlamaz.");
  std::vector<nlohmann::json> satirlar;
  // A failed step returns its error and drops the rows collected so far; a row that fails to
  // convert is only skipped.
  while (TRY(d.adim())) {
    auto satir = satir_json(d, anahtarlar);
    if (satir) satirlar.push_back(std::move(*satir));
  }
  return satirlar;
}

}  // namespace dokvara
