#include "senk/cakisma_cozumu.h"

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "lib/cakisma.h"
#include "lib/giden.h"
#include "lib/kayit_komutlari.h"
#include "lib/olay.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

bool secim_gecerli(std::string_view secim) {
  return secim == SECIM_CIHAZ || secim == SECIM_SUNUCU || secim == SECIM_TAMAM;
}

}  // namespace

Sonuc<void> cakisma_coz(platform::Kabuk& kabuk, Uygulama& u, int64_t id, std::string_view secim) {
  // Any other word would write the server's value back even where it
  // already stands; nothing is changed for it.
  if (!secim_gecerli(secim)) return hata(GECERSIZ_SECIM);

  KayitliCakisma c;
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
