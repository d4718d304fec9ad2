/*
 * Keeps files as rows of `dosya` and bounds their summed `boyut`. A write upserts the row, then
 * loops over deletions that spare the key just written. A whole read restamps `zaman`, the column
 * the deletions sort by, so reading decides what survives. A piece read first finds the row's
 * rowid and size, then takes only the slice through `blob_parcasi`. Reads pass database errors up
 * through TRY; the write drops them.
 */
#include "lib/dosya_onbellegi.h"

#include "lib/ayar.h"

namespace dokvara {

namespace {

constexpr std::string_view YAZ =
    "INSERT INTO dosya (anahtar, mime, veri, boyut, zaman) VALUES (?1, ?2, ?3, ?4, ?5)\n"
    "ON CONFLICT(anahtar) DO UPDATE SET mime = excluded.mime, veri = excluded.veri, "
    "boyut = excluded.boyut, zaman = excluded.zaman";
// The sum over an empty table is NULL, which coalesce turns into 0.
constexpr std::string_view TOPLAM = "SELECT coalesce(sum(boyut), 0) FROM dosya";
constexpr std::string_view EN_ESKILERI_SIL =
    "DELETE FROM dosya WHERE anahtar IN (SELECT anahtar FROM dosya WHERE anahtar != ?1 "
    "ORDER BY zaman LIMIT 20)";
constexpr std::string_view OKU = "SELECT mime, veri FROM dosya WHERE anahtar = ?1";
constexpr std::string_view PARCA_BILGISI = "SELECT rowid, mime, length(veri) FROM dosya WHERE anahtar = ?1";
constexpr std::string_view KULLANILDI = "UPDATE dosya SET zaman = ?2 WHERE anahtar = ?1";

// With 20 rows a pass, one store evicts at most 400 entries; a larger excess waits for later
// stores.
constexpr int KIRPMA_GECISI = 20;

Sonuc<void> sakla(vt::Baglanti& b, std::string_view anahtar, std::string_view mime,
                  std::span<const uint8_t> veri, const std::string& zaman) {
  vt::Deyim d = TRY(b.hazirla(YAZ));
  TRY(d.bagla(1, anahtar));
  TRY(d.bagla(2, mime));
  TRY(d.bagla_blob(3, veri));
  TRY(d.bagla(4, static_cast<int64_t>(veri.size())));
  TRY(d.bagla(5, zaman));
  return d.calistir();
}

void kirp(vt::Baglanti& b, std::string_view anahtar, int64_t sinir) {
  for (int gecis = 0; gecis < KIRPMA_GECISI; ++gecis) {
    auto toplam = b.tek_tamsayi(TOPLAM);
    if (!toplam || *toplam <= sinir) return;
    // Zero deleted rows means only the spared entry is left, so further passes could not lower the
    // total.
    if (!vt::yurut(b, EN_ESKILERI_SIL, anahtar) || b.degisen_satir() == 0) return;
  }
}

}  // namespace

void dosya_onbellege_yaz(vt::Baglanti& b, std::string_view anahtar, std::string_view mime,
                         std::span<const uint8_t> veri, int64_t sinir) {
  (void)sakla(b, anahtar, mime, veri, yerel_simdi());
  kirp(b, anahtar, sinir);
}

Sonuc<std::optional<OnbellekDosyasi>> dosya_onbellekten_oku(vt::Baglanti& b, std::string_view anahtar,
                                                             bool tazele) {
  // The inner block ends the SELECT statement's lifetime before the UPDATE touches the same row.
  OnbellekDosyasi dosya;
  {
    vt::Deyim d = TRY(b.hazirla(OKU));
    TRY(d.bagla(1, anahtar));
    if (!TRY(d.adim())) return std::optional<OnbellekDosyasi>();
    dosya.mime = TRY(d.metin(0)).value_or("");
    dosya.veri = TRY(d.blob(1)).value_or(std::vector<uint8_t>());
  }
  if (tazele) (void)vt::yurut(b, KULLANILDI, anahtar, yerel_simdi());
  return std::optional<OnbellekDosyasi>(std::move(dosya));
}

Sonuc<std::optional<OnbellekParcasi>> dosya_onbellekten_parca_oku(vt::Baglanti& b, std::string_view anahtar,
                                                                 int64_t bas, std::size_t en_cok) {
  OnbellekParcasi parca;
  int64_t satir = 0;
  {
    vt::Deyim d = TRY(b.hazirla(PARCA_BILGISI));
    TRY(d.bagla(1, anahtar));
    if (!TRY(d.adim())) return std::optional<OnbellekParcasi>();
    satir = TRY(d.tamsayi(0)).value_or(0);
    parca.mime = TRY(d.metin(1)).value_or("");
    parca.boyut = static_cast<std::size_t>(TRY(d.tamsayi(2)).value_or(0));
  }
  // The sign test comes first because a negative `bas` would become huge as unsigned. With `boyut`
  // 100, 100 passes, while 101 and -1 leave `veri` empty but still return the type and size.
  if (bas >= 0 && static_cast<uint64_t>(bas) <= parca.boyut)
    parca.veri = TRY(b.blob_parcasi("dosya", "veri", satir, bas, en_cok));
  return std::optional<OnbellekParcasi>(std::move(parca));
}

}  // namespace dokvara
