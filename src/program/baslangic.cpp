#include "program/baslangic.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kamera/hucreler.h"
#include "lib/baglam.h"
#include "lib/dagitici.h"
#include "lib/guncelleme.h"
#include "lib/gunluk.h"
#include "lib/http_istemci.h"
#include "lib/kurulum.h"
#include "lib/olay.h"
#include "temel/surum.h"
#include "platform/gtk/kabuk_gtk.h"
#include "platform/klasorler.h"
#include "platform/linux/dosya_yoneticisi_gio.h"
#include "platform/surec.h"
#include "platform/linux/secret_koruyucu.h"
#include "platform/tek_ornek.h"
#include "program/komutlar.h"
#include "program/pencere_simgeleri.h"
#include "senk/dongu.h"
#include "senk/komutlar.h"

namespace dokvara {

namespace {

[[noreturn]] void olumcul(const std::string& metin) {
  std::fprintf(stderr, "%s\n", metin.c_str());
  std::fflush(stderr);
  _exit(1);
}

// What the hooks share for the life of the process: the command table, and
// the shell and the state once the set-up hook has made them. The hooks hold
// it by a shared pointer; it is never freed before the process ends, since
// detached tasks may still use the state.
struct ProgramDurumu {
  KomutTablosu komutlar;
  // Set on the main thread by the set-up hook before the loop delivers any
  // command; read afterwards from any thread (the single-instance listener).
  std::atomic<platform::Kabuk*> kabuk{nullptr};
  std::atomic<Uygulama*> uygulama{nullptr};
};

// The program's table; a table that does not match the agreed list of
// commands is a programming error that stops the start.
std::shared_ptr<ProgramDurumu> program_durumu() {
  auto tablo = program_komut_tablosu();
  if (!tablo) olumcul(std::string("Dokvara başlatılamadı: ") + tablo.error());
  auto p = std::make_shared<ProgramDurumu>();
  p->komutlar = std::move(*tablo);
  return p;
}

// A later start of the program asked this instance to come forward: un-minimise
// the window "main", then focus it.
void ikinci_calistirma(const ProgramDurumu& p) {
  platform::Kabuk* k = p.kabuk.load();
  if (k != nullptr) k->ana_is([k] { k->ana_one_getir(); });
}

// A close request of the window: it stays open and the page decides.
void pencere_olayi_kapatma(platform::Kabuk& k) { (void)bos_olay_yayinla(k, "kapatma-istegi"); }

bool otomasyon_istendi(int argc, char** argv) {
#ifdef DOKVARA_OTOMASYON
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--automation") return true;
#else
  (void)argc;
  (void)argv;
#endif
  return false;
}

// The set-up hook, the close request and the dispatcher over `p`.
platform::KabukKancalari program_kancalari(const std::filesystem::path& veri_klasoru,
                                           std::shared_ptr<ProgramDurumu> p) {
  platform::KabukKancalari kancalar;
  kancalar.kurulum = [veri_klasoru, p](platform::Kabuk& kabuk) -> Sonuc<void> {
    p->kabuk.store(&kabuk);
    Uygulama* u = TRY(kurulum(kabuk, KurulumGirdisi{
                                         .veri_klasoru = veri_klasoru,
                                         .koruyucu = std::make_shared<platform::SecretKoruyucu>(),
                                         .dosya_yoneticisi = std::make_shared<platform::GioDosyaYoneticisi>(),
                                         .http = varsayilan_http_ayarlari(),
                                         .arka_plan = senk::arka_plan_baslat,
                                         .ust = UstModuller{.senk_turu = senk::senk_turu,
                                                            .kamera_kapatici = kamera::kameralari_kapat},
                                     }));
    p->uygulama.store(u);
    return {};
  };
  kancalar.kapatma_istegi = pencere_olayi_kapatma;
  kancalar.komut = [p](platform::Cagri& cagri) {
    return komut_dagitici(p->komutlar, *p->kabuk.load(), *p->uygulama.load(), cagri);
  };
  return kancalar;
}

}  // namespace

platform::PencereAyari program_pencere_ayari(const std::filesystem::path& veri_klasoru, int argc,
                                             char** argv) {
  // The window's configuration, the policy and the assets of the embedded
  // context are the defaults of PencereAyari.
  platform::PencereAyari ayar;
  ayar.varliklar = [](std::string_view yol) { return varlik_bul(yol); };
  // localStorage lives beside the database, outside what a wipe deletes.
  ayar.web_veri_klasoru = veri_klasoru / "web";
  ayar.otomasyon = otomasyon_istendi(argc, argv);
#ifdef DOKVARA_OTOMASYON
  // Driven by an end-to-end test: every print goes to the PDF file that the
  // test names, without the print dialog (which would stop the page).
  if (const char* pdf = std::getenv("DOKVARA_YAZDIRMA_PDF"); ayar.otomasyon && pdf != nullptr && *pdf != '\0')
    ayar.yazdirma_pdf = pdf;
  ayar.yazdirma_bitti = [](Sonuc<void> s) {
    if (!s) std::fprintf(stderr, "yazdırılamadı: %s\n", s.error().c_str());
  };
#endif
  for (std::string_view png : pencere_simgeleri()) ayar.simgeler.emplace_back(png);
#ifndef NDEBUG
  ayar.gelistirici = true;
#endif
  return ayar;
}

platform::KabukKancalari program_kancalari(const std::filesystem::path& veri_klasoru) {
  return program_kancalari(veri_klasoru, program_durumu());
}

int calistir(int argc, char** argv) {
  std::shared_ptr<ProgramDurumu> program = program_durumu();
  // The single-instance guard comes first: a second start only brings the
  // running window forward and ends here.
  auto tek = platform::tek_ornek_al(UYGULAMA_KIMLIGI, [program] { ikinci_calistirma(*program); });
  if (!tek) olumcul(std::string("Dokvara başlatılamadı: ") + tek.error());
  if (!tek->koruma) return 0;

  auto klasor = platform::veri_klasoru_bul(UYGULAMA_KIMLIGI);
  if (!klasor) olumcul(klasor.error());
  // The data's own guard, held until the process ends: another program on
  // the same data (started with another runtime folder) never opens it.
  auto veri_kilidi = platform::veri_kilidi_al(*klasor);
  if (!veri_kilidi) olumcul(std::string("Dokvara başlatılamadı: ") + veri_kilidi.error());

  platform::PencereAyari ayar = program_pencere_ayari(*klasor, argc, argv);
  platform::KabukKancalari kancalar = program_kancalari(*klasor, program);

  // The updater (the signed release feed of the update host) and the process
  // service, whose restart execs the program file, replaced by an install,
  // with this run's arguments.
  auto guncelleme_istemcisi = HttpIstemci::olustur(varsayilan_http_ayarlari());
  if (!guncelleme_istemcisi) olumcul(std::string("Dokvara başlatılamadı: ") + guncelleme_istemcisi.error());
  GuncellemeAyari guncelleme = program_guncelleme_ayari();
  // Why a check or download found no server goes into the journal, once the
  // state is there (the user sees a fixed text).
  guncelleme.neden_yaz = [program](std::string_view neden) {
    Uygulama* u = program->uygulama.load();
    if (u == nullptr) return;
    if (auto tutucu = vt_al(*u)) gunluk_yaz(***tutucu, GUNLUK_BAGLANTI, neden);
  };
  kancalar.yeniden_baslat = [program = guncelleme.program, argumanlar = std::vector<std::string>(argv, argv + argc)] {
    return platform::surec_yeniden_baslat(program, argumanlar);
  };
  kancalar.guncelleyici = std::make_shared<Guncelleyici>(std::move(guncelleme), *guncelleme_istemcisi);

  auto sonuc = platform::kabuk_calistir(std::move(ayar), std::move(kancalar));
  if (!sonuc) olumcul(std::string("Dokvara başlatılamadı: ") + sonuc.error());
  // Detached tasks may still be running: end without static destructors.
  // Every committed transaction is already in the write-ahead log.
  std::fflush(nullptr);
  _exit(*sonuc);
}

}  // namespace dokvara
