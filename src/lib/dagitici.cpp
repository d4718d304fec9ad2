#include "lib/dagitici.h"

#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "lib/ayar.h"
#include "lib/durum.h"
#include "lib/kayit_komutlari.h"
#include "lib/komut.h"
#include "lib/yerel_komutlar.h"

namespace dokvara {

using nlohmann::json;

namespace {

using Tur = ArgumanTuru;

// ---- Bodies that live in the dispatcher ------------------------------------

CagriSonucu durum_govdesi(KomutOrtami& o) { return durum_bilgisi(o.uygulama); }

// ---- Argument lists, in the order they are read ---------------------------

// A file sent whole: its name, its content type and its bytes in Base64.
constexpr AlanTanimi DOSYA_SEKLI[] = {{"ad", Tur::Metin}, {"mime", Tur::Metin}, {"b64", Tur::Metin}};

constexpr ArgumanTanimi KESIF[] = {{"kod", Tur::Metin}};
constexpr ArgumanTanimi ETKINLESTIR[] = {
    {"kod", Tur::Metin}, {"kullanici", Tur::Metin}, {"sifre", Tur::Metin}, {"cihazAdi", Tur::Metin}};
constexpr ArgumanTanimi YEREL_GIRIS[] = {{"kullanici", Tur::Metin}, {"sifre", Tur::Metin}};
constexpr ArgumanTanimi TABLOLAR[] = {{"adlar", Tur::MetinDizisi}};
constexpr ArgumanTanimi KAYDET[] = {{"tablo", Tur::Metin},
                                    {"tur", Tur::Metin},
                                    {"uuid", Tur::Metin, true},
                                    {"alanlar", Tur::Nesne},
                                    {"ozet", Tur::Metin}};
constexpr ArgumanTanimi KOMUT[] = {
    {"ad", Tur::Metin}, {"veri", Tur::Nesne}, {"ozet", Tur::Metin}, {"bekle", Tur::Mantiksal}};
constexpr ArgumanTanimi CAKISMA_COZ[] = {{"id", Tur::Tamsayi}, {"secim", Tur::Metin}};
constexpr ArgumanTanimi METIN_ID[] = {{"id", Tur::Metin}};
constexpr ArgumanTanimi DOSYA_AL[] = {{"tur", Tur::Metin}, {"uuid", Tur::Metin}, {"yol", Tur::Metin, true}};
constexpr ArgumanTanimi DOSYA_KAYDET[] = {
    {"tur", Tur::Metin}, {"uuid", Tur::Metin}, {"yol", Tur::Metin, true}, {"ad", Tur::Metin}};
constexpr ArgumanTanimi DOSYA_YUKLE[] = {{"tur", Tur::Metin},  {"hedef", Tur::Metin},   {"ad", Tur::Metin},
                                         {"mime", Tur::Metin}, {"b64", Tur::Metin},     {"alanlar", Tur::Nesne},
                                         {"ozet", Tur::Metin}};
constexpr ArgumanTanimi YEDIEMIN_KAYDET[] = {{"alanlar", Tur::Nesne},
                                             {"dosyalar", Tur::NesneDizisi, false, DOSYA_SEKLI}};
constexpr ArgumanTanimi YEDIEMIN_SIL[] = {{"evrak", Tur::Metin}, {"pin", Tur::Metin}};
constexpr ArgumanTanimi KAYIT_SIL[] = {{"tur", Tur::Metin}, {"kayit", Tur::Metin}, {"pin", Tur::Metin}};
constexpr ArgumanTanimi PANEL_AYAR_KAYDET[] = {
    {"bolum", Tur::Metin}, {"veri", Tur::Herhangi}, {"logo", Tur::Nesne, true, DOSYA_SEKLI}};
constexpr ArgumanTanimi KAMERA_KAYIT_ARA[] = {{"kanal", Tur::Tamsayi}, {"gun", Tur::Metin}};
// Each key of a cell is read by the camera module with its own default.
constexpr ArgumanTanimi KAMERA_HUCRELER[] = {{"hucreler", Tur::NesneDizisi}};
constexpr ArgumanTanimi KAMERA_GIZLE[] = {{"gizli", Tur::Mantiksal}};
constexpr ArgumanTanimi KAMERA_KAPAT[] = {{"oturum", Tur::Mantiksal}};
constexpr ArgumanTanimi KAMERA_KOMUT[] = {{"id", Tur::Tamsayi}, {"islem", Tur::Metin}};
constexpr ArgumanTanimi KAMERA_KAYIT_ZAMAN[] = {{"idler", Tur::TamsayiDizisi}};

constexpr std::span<const ArgumanTanimi> YOK = {};

using C = Calisma;
constexpr bool KILITLI = true;  // answers "Oturum kilitli." while locked
constexpr bool SERBEST = false;

// ---- The commands ----------------------------------------------------------
// A nullptr body: the command's module is not built yet, and its calls are not
// taken.
constexpr KomutTanimi KOMUTLAR[] = {
    {"durum", YOK, C::SatirIci, SERBEST, durum_govdesi},
    {"kesif", KESIF, C::Gorev, SERBEST, nullptr},                   // enrolment
    {"etkinlestir", ETKINLESTIR, C::Gorev, SERBEST, nullptr},       // enrolment
    {"ilk_esitleme", YOK, C::Gorev, SERBEST, nullptr},              // first download
    {"yerel_giris", YEREL_GIRIS, C::SatirIci, SERBEST, yerel_giris_govdesi},  // local commands (it unlocks)
    {"kilitle", YOK, C::SatirIci, SERBEST, kilitle_govdesi},        // local commands
    {"tablolar", TABLOLAR, C::SatirIci, KILITLI, tablolar_govdesi},        // record commands
    {"senk_bilgi", YOK, C::SatirIci, SERBEST, senk_bilgi_govdesi},  // local commands
    {"kaydet", KAYDET, C::SatirIci, KILITLI, kaydet_govdesi},            // record commands
    {"esitle", YOK, C::Gorev, SERBEST, nullptr},                    // sync engine: govde_ata
    {"komut", KOMUT, C::Gorev, KILITLI, komut_govdesi},             // server command queue
    {"cakisma_coz", CAKISMA_COZ, C::AnaIplik, SERBEST, nullptr},    // conflicts
    {"reddedileni_kapat", METIN_ID, C::SatirIci, SERBEST, reddedileni_kapat_govdesi},  // local commands
    {"yedek_al", YOK, C::AnaIplik, SERBEST, yedek_al_govdesi},      // local commands (backups)
    {"cihazi_kaldir", YOK, C::Gorev, SERBEST, nullptr},             // device removal
    {"programi_kapat", YOK, C::SatirIci, SERBEST, programi_kapat_govdesi},  // local commands
    {"karsilama", YOK, C::Gorev, SERBEST, nullptr},                 // welcome feeds
    {"dosya_al", DOSYA_AL, C::Gorev, KILITLI, nullptr},             // files
    {"dosya_kaydet", DOSYA_KAYDET, C::Gorev, KILITLI, nullptr},     // files
    {"dosya_yukle", DOSYA_YUKLE, C::AnaIplik, KILITLI, nullptr},    // upload queue
    {"yuklemeler", YOK, C::AnaIplik, SERBEST, nullptr},             // upload queue
    {"yukleme_kaldir", METIN_ID, C::AnaIplik, SERBEST, nullptr},    // upload queue
    {"yediemin_bilgi", YOK, C::Gorev, KILITLI, nullptr},            // custodian depot
    {"yediemin_kaydet", YEDIEMIN_KAYDET, C::Gorev, KILITLI, nullptr},
    {"yediemin_sil", YEDIEMIN_SIL, C::Gorev, KILITLI, nullptr},
    {"kayit_sil", KAYIT_SIL, C::Gorev, KILITLI, nullptr},           // deletion with a PIN
    {"panel_ayar_al", YOK, C::Gorev, KILITLI, nullptr},             // web panel settings
    {"panel_ayar_kaydet", PANEL_AYAR_KAYDET, C::Gorev, KILITLI, nullptr},
    {"kamera_baglan", YOK, C::Gorev, KILITLI, nullptr},             // recorder login
    {"kamera_durum", YOK, C::SatirIci, SERBEST, nullptr},           // recorder login
    {"kamera_kanallar", YOK, C::Gorev, SERBEST, nullptr},           // channel list
    {"kamera_kayit_ara", KAMERA_KAYIT_ARA, C::Gorev, SERBEST, nullptr},  // recording search
    {"kamera_hucreler", KAMERA_HUCRELER, C::AnaIplik, SERBEST, nullptr}, // camera cells
    {"kamera_gizle", KAMERA_GIZLE, C::AnaIplik, SERBEST, nullptr},
    {"kamera_kapat", KAMERA_KAPAT, C::AnaIplik, SERBEST, nullptr},
    {"kamera_komut", KAMERA_KOMUT, C::AnaIplik, SERBEST, nullptr},  // playback control
    {"kamera_kayit_zaman", KAMERA_KAYIT_ZAMAN, C::AnaIplik, SERBEST, nullptr},
};
constexpr std::size_t KOMUT_SAYISI = std::size(KOMUTLAR);
static_assert(KOMUT_SAYISI == 37);

// Bodies put in place by GovdeDegisimi (tests only).
struct Degisim {
  std::atomic<bool> var{false};
  std::atomic<KomutGovdesi> govde{nullptr};
};
std::array<Degisim, KOMUT_SAYISI> degisimler;

std::size_t sirasi(const KomutTanimi& k) { return static_cast<std::size_t>(&k - KOMUTLAR); }

// Bodies of higher modules, set once by the start-up (govde_ata).
std::array<std::atomic<KomutGovdesi>, KOMUT_SAYISI> atanan_govdeler{};

KomutGovdesi govdesi(const KomutTanimi& k) {
  const Degisim& d = degisimler[sirasi(k)];
  if (d.var.load()) return d.govde.load();
  return k.govde != nullptr ? k.govde : atanan_govdeler[sirasi(k)].load();
}

// The body, with an exception that escapes it turned into the call's error:
// the page is answered, and a lock its holder left by the exception stays
// broken for everyone after.
CagriSonucu govdeyi_calistir(KomutGovdesi govde, KomutOrtami& o) {
  try {
    return govde(o);
  } catch (const std::exception& e) {
    return hata(e.what());
  }
}

// Arguments in table order, the lock check, the body, the answer.
void calistir(platform::Kabuk& kabuk, Uygulama& u, const KomutTanimi& k, KomutGovdesi govde,
              platform::Cagri& cagri) {
  Argumanlar argumanlar(k.ad, cagri.argumanlar);
  for (const ArgumanTanimi& tanim : k.argumanlar) {
    if (auto okundu = argumanlar.denetle(tanim); !okundu) {
      hata_gonder(cagri, std::move(okundu).error());
      return;
    }
  }
  if (k.kilit_denetimi) {
    if (auto acik = kilit_denetle(u); !acik) {
      hata_gonder(cagri, std::move(acik).error());
      return;
    }
  }
  KomutOrtami ortam{kabuk, u, argumanlar};
  yanit_gonder(cagri, govdeyi_calistir(govde, ortam));
}

// The task starter: takes the call over and runs it on a detached thread of
// its own (tasks may wait minutes for the network or the sync lock, so they
// never share a fixed pool).
void gorev_baslat(platform::Kabuk& kabuk, Uygulama& u, const KomutTanimi& k, KomutGovdesi govde,
                  platform::Cagri& cagri) {
  auto is = std::make_shared<platform::Cagri>(std::move(cagri));
  try {
    std::thread([&kabuk, &u, &k, govde, is] { calistir(kabuk, u, k, govde, *is); }).detach();
  } catch (const std::system_error& e) {
    // No thread: the call must not stay pending in the page forever.
    hata_gonder(*is, e.what());
  }
}

}  // namespace

std::span<const KomutTanimi> komut_tablosu() { return KOMUTLAR; }

const KomutTanimi* komut_bul(std::string_view ad) {
  for (const KomutTanimi& k : KOMUTLAR)
    if (k.ad == ad) return &k;
  return nullptr;
}

bool komut_dagitici(platform::Kabuk& kabuk, Uygulama& u, platform::Cagri& cagri) {
  const KomutTanimi* k = komut_bul(cagri.ad);
  if (k == nullptr) return false;
  KomutGovdesi govde = govdesi(*k);
  if (govde == nullptr) return false;

  if (k->calisma == Calisma::Gorev) {
    gorev_baslat(kabuk, u, *k, govde, cagri);
  } else if (kabuk.ana_is_parcacigi_mi()) {
    calistir(kabuk, u, *k, govde, cagri);
  } else {
    auto is = std::make_shared<platform::Cagri>(std::move(cagri));
    kabuk.ana_is([&kabuk, &u, k, govde, is] { calistir(kabuk, u, *k, govde, *is); });
  }
  return true;
}

Sonuc<void> kilit_denetle(Uygulama& u) {
  if (!u.acik.load()) return hata(OTURUM_KILITLI);
  return {};
}

Sonuc<VtTutucu> korumali_vt_al(Uygulama& u, bool kilit_denetimi) {
  if (kilit_denetimi) TRY(kilit_denetle(u));
  return vt_al(u);
}

Sonuc<std::string> yanit_govdesi(const json& deger) {
  try {
    return json_yaz(deger);
  } catch (const json::exception& e) {
    return hata(e.what());
  }
}

void yanit_gonder(platform::Cagri& cagri, CagriSonucu sonuc) {
  if (!sonuc) {
    hata_gonder(cagri, std::move(sonuc).error());
    return;
  }
  auto metin = yanit_govdesi(*sonuc);
  if (!metin) {
    hata_gonder(cagri, std::move(metin).error());
    return;
  }
  cagri.kanal->deger(std::move(*metin));
}

void hata_gonder(platform::Cagri& cagri, std::string metin) { cagri.kanal->hata(std::move(metin)); }

Sonuc<JsonNesnesi> nesne_argumani(const platform::Cagri& cagri, std::string_view anahtar) {
  return Argumanlar(cagri.ad, cagri.argumanlar).nesne(anahtar);
}

void govde_ata(std::string_view ad, KomutGovdesi govde) {
  const KomutTanimi* k = komut_bul(ad);
  if (k == nullptr || k->govde != nullptr) std::terminate();
  atanan_govdeler[sirasi(*k)].store(govde);
}

GovdeDegisimi::GovdeDegisimi(std::string_view ad, KomutGovdesi govde) {
  const KomutTanimi* k = komut_bul(ad);
  if (k == nullptr) std::terminate();  // a test named a command that does not exist
  sira_ = sirasi(*k);
  Degisim& d = degisimler[sira_];
  onceki_var_ = d.var.load();
  onceki_ = d.govde.load();
  d.govde.store(govde);
  d.var.store(true);
}

GovdeDegisimi::~GovdeDegisimi() {
  Degisim& d = degisimler[sira_];
  d.govde.store(onceki_);
  d.var.store(onceki_var_);
}

}  // namespace dokvara
