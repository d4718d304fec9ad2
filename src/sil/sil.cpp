/*
 * Takes a deletion through a chain of early returns: local checks first, then one request, then an
 * ending chosen by the status of the reply. What it leaves behind locally goes through the
 * settings and the sync cycle, and each such change is followed by a status event. The command
 * body only unpacks the arguments, and the table at the end ties it to the command's name.
 */
#include "sil/sil.h"

#include <algorithm>
#include <string>

#include "lib/ayar.h"
#include "lib/kayit_komutlari.h"
#include "lib/olay.h"
#include "lib/parola.h"
#include "senk/dogrudan_istek.h"
#include "senk/esitleme.h"

namespace dokvara::sil {

using nlohmann::json;

namespace {

constexpr senk::DurumMetni DURUM_METINLERI[] = {
    {401, senk::ERISIM_YOK}, {403, SILME_YETKISI_YOK}, {404, senk::SURUM_TANINMIYOR}};
// A status without a row here, such as 422 or 500, ends in the general text that carries its
// number, unless the reply brings its own.
constexpr senk::HataEslemesi SILME_HATALARI = {SILME_BAGLANTI_YOK, senk::HataDizisi::IlkMetin, DURUM_METINLERI};

bool basarili(long durum) { return durum >= 200 && durum <= 299; }

// After a refusal for lack of rights the delete buttons go until the server
// grants the right again; a failure of this write changes nothing else.
void silme_yetkisini_kapat(Uygulama& u) {
  // The hold on the database ends with this function, before the caller publishes the status.
  auto t = vt_al(u);
  if (t) (void)ayar_yaz(***t, "silebilir", "0");
}

}  // namespace

bool silme_turu_mu(std::string_view tur) {
  return std::find(SILME_TURLERI.begin(), SILME_TURLERI.end(), tur) != SILME_TURLERI.end();
}

Sonuc<json> kayit_sil(platform::Kabuk& kabuk, Uygulama& u, std::string_view tur, std::string_view kayit,
                      std::string_view pin) {
  TRY(kilit_denetle(u));
  if (!silme_turu_mu(tur)) return hata(GECERSIZ_ISLEM);
  // Trimmed before the test for emptiness, so that a PIN of blanks alone is refused here and never
  // sent.
  const std::string kirpik_pin = unicode_kirp(pin);
  if (kirpik_pin.empty()) return hata(PIN_GIRIN);
  const senk::Kimlik kimlik = TRY(senk::kimlik_al(u));

  const json govde = {{"kayit", kayit}, {"pin", kirpik_pin}, {"tur", tur}};
  const auto cevap = senk::dogrudan_istek(*u.istemci, kimlik, "POST", "/api/sync/sil", govde);
  if (cevap && basarili(cevap->durum)) {
    // Runs before the event and the return, so that whoever reacts to either finds the local copy
    // already brought up to date. Its outcome does not alter the answer: the server has accepted
    // the deletion by then.
    senk::esitleme_turu(kabuk, u, false);
    durum_yayinla(kabuk, u);
    return cevap->govde;
  }
  if (cevap && cevap->durum == 403) {
    silme_yetkisini_kapat(u);
    durum_yayinla(kabuk, u);
  }
  // An absent reply comes here as well, since both branches above need one.
  return senk::cevabi_esle(cevap, SILME_HATALARI);
}

CagriSonucu kayit_sil_govdesi(KomutOrtami& o) {
  const std::string tur = TRY(o.argumanlar.metin("tur"));
  const std::string kayit = TRY(o.argumanlar.metin("kayit"));
  const std::string pin = TRY(o.argumanlar.metin("pin"));
  return kayit_sil(o.kabuk, o.uygulama, tur, kayit, pin);
}

namespace {
constexpr ArgumanTanimi KAYIT_SIL[] = {
    {"tur", ArgumanTuru::Metin}, {"kayit", ArgumanTuru::Metin}, {"pin", ArgumanTuru::Metin}};
constexpr KomutTanimi KOMUTLAR[] = {{"kayit_sil", KAYIT_SIL, Calisma::Gorev, KILITLI, kayit_sil_govdesi}};
}  // namespace

KomutListesi sil_komutlari() { return KOMUTLAR; }

}  // namespace dokvara::sil
