#include "senk/cakisma_cozumu.h"

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "lib/giden.h"
#include "lib/kayit_komutlari.h"
#include "lib/olay.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

// ---- the statements of this module on `cakisma`, kept together -----------

constexpr std::string_view CAKISMA_OKU =
    "SELECT tablo, uuid, alan, cihaz_degeri, sunucu_degeri, kazanan, ozet FROM cakisma WHERE id = ?1";
// Only an open row changes, so that the caller can tell a second solve.
constexpr std::string_view CAKISMA_COZULDU =
    "UPDATE cakisma SET cozuldu = 1 WHERE id = ?1 AND cozuldu = 0";

struct Cakisma {
  std::string tablo;
  std::string uuid;
  std::string alan;
  std::optional<std::string> cihaz_degeri;
  std::optional<std::string> sunucu_degeri;
  std::string kazanan;
  std::optional<std::string> ozet;
};

// The conflict `id`, or nothing when there is no such row.
Sonuc<std::optional<Cakisma>> cakisma_oku(vt::Baglanti& b, int64_t id) {
  vt::Deyim d = TRY(b.hazirla(CAKISMA_OKU));
  TRY(d.bagla(1, id));
  if (!TRY(d.adim())) return std::optional<Cakisma>();
  Cakisma c;
  c.tablo = TRY(d.metin(0)).value_or("");
  c.uuid = TRY(d.metin(1)).value_or("");
  c.alan = TRY(d.metin(2)).value_or("");
  c.cihaz_degeri = TRY(d.metin(3));
  c.sunucu_degeri = TRY(d.metin(4));
  c.kazanan = TRY(d.metin(5)).value_or("");
  c.ozet = TRY(d.metin(6));
  return std::optional<Cakisma>(std::move(c));
}

// Marks the conflict solved; true when it was still open.
Sonuc<bool> cakisma_cozuldu_yap(vt::Baglanti& b, int64_t id) {
  TRY(vt::yurut(b, CAKISMA_COZULDU, id));
  return b.degisen_satir() > 0;
}

// ---------------------------------------------------------------------------

bool secim_gecerli(std::string_view secim) {
  return secim == SECIM_CIHAZ || secim == SECIM_SUNUCU || secim == SECIM_TAMAM;
}

}  // namespace

Sonuc<void> cakisma_coz(platform::Kabuk& kabuk, Uygulama& u, int64_t id, std::string_view secim) {
  // Any other word would write the server's value back even where it
  // already stands; nothing is changed for it.
  if (!secim_gecerli(secim)) return hata(GECERSIZ_SECIM);

  Cakisma c;
  {
    VtTutucu t = TRY(vt_al(u));
    auto okunan = cakisma_oku(**t, id);
    if (!okunan || !*okunan) return hata(CAKISMA_YOK);
    c = std::move(**okunan);
  }
  bool acikti = false;
  {
    VtTutucu t = TRY(vt_al(u));
    acikti = TRY(cakisma_cozuldu_yap(**t, id));
  }
  // Solved before: its choice was made then, and written back then.
  if (!acikti) return {};

  if (secim == SECIM_TAMAM || secim == c.kazanan) {
    durum_yayinla(kabuk, u);
    return {};
  }

  const std::optional<std::string>& deger = secim == SECIM_CIHAZ ? c.cihaz_degeri : c.sunucu_degeri;
  json alanlar = json::object();
  alanlar[c.alan] = deger ? json(*deger) : json(nullptr);
  const std::string ozet = std::string(COZUM_OZETI) + c.ozet.value_or(c.alan);
  auto yazildi = kaydet_uygula(kabuk, u, c.tablo, ISLEM_GUNCELLE, c.uuid, alanlar, ozet);
  if (!yazildi) {
    // The open count fell all the same; the status says so at once.
    durum_yayinla(kabuk, u);
    return hata(std::move(yazildi).error());
  }
  return {};
}

CagriSonucu cakisma_coz_govdesi(KomutOrtami& o) {
  const int64_t id = TRY(o.argumanlar.tamsayi("id"));
  const std::string secim = TRY(o.argumanlar.metin("secim"));
  TRY(cakisma_coz(o.kabuk, o.uygulama, id, secim));
  return json{{"ok", true}};
}

namespace {
constexpr ArgumanTanimi CAKISMA_COZ[] = {{"id", ArgumanTuru::Tamsayi}, {"secim", ArgumanTuru::Metin}};
constexpr KomutTanimi KOMUTLAR[] = {
    {"cakisma_coz", CAKISMA_COZ, Calisma::AnaIplik, SERBEST, cakisma_coz_govdesi},
};
}  // namespace

KomutListesi cakisma_komutlari() { return KOMUTLAR; }

}  // namespace dokvara::senk
