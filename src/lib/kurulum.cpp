#include "lib/kurulum.h"

#include <system_error>

#include <unistd.h>

#include "lib/veritabani.h"

namespace dokvara {

namespace fs = std::filesystem;

bool buyut_mu(int genislik, int yukseklik, double olcek) {
  if (!(olcek >= 1.0)) olcek = 1.0;
  return genislik / olcek < 1500.0 || yukseklik / olcek < 960.0;
}

namespace {

// The data folder, made when missing; false when it cannot be made or
// written (a read-only disk or folder, no rights).
bool klasor_hazirla(const fs::path& klasor) {
  std::error_code e;
  fs::create_directories(klasor, e);
  if (e) return false;
  // The folder holds the key file and the database: the user's alone.
  fs::permissions(klasor, fs::perms::owner_all, fs::perm_options::replace, e);
  return ::access(klasor.c_str(), W_OK) == 0;
}

// The background loop, through the start-up's starter.
void arka_plan_baslat(const KurulumGirdisi& girdi, platform::Kabuk& kabuk, Uygulama& u) {
  if (girdi.arka_plan) girdi.arka_plan(kabuk, u);
}

}  // namespace

Sonuc<Uygulama*> kurulum(platform::Kabuk& kabuk, KurulumGirdisi girdi) {
  auto istemci = HttpIstemci::olustur(std::move(girdi.http));
  if (!istemci) return hata(istemci.error());

  // Never freed: detached tasks may still use it while the process ends.
  auto* u = new Uygulama();
  u->veri_klasoru = girdi.veri_klasoru;
  u->istemci = std::move(*istemci);
  u->koruyucu = std::move(girdi.koruyucu);
  u->dosya_yoneticisi = std::move(girdi.dosya_yoneticisi);
  u->ust = std::move(girdi.ust);

  // A data folder that cannot be written stops nothing here: the window
  // opens and says why the program cannot work.
  if (!klasor_hazirla(girdi.veri_klasoru))
    son_hata_yaz(*u, std::string(VERI_KLASORU_YAZILAMIYOR) + girdi.veri_klasoru.string());
  else if (auto acildi = veritabani_ac(*u); !acildi)
    son_hata_yaz(*u, acildi.error());

  if (auto m = kabuk.ana_monitor(); m && buyut_mu(m->genislik, m->yukseklik, m->olcek)) kabuk.ana_buyut();

  arka_plan_baslat(girdi, kabuk, *u);
  return u;
}

}  // namespace dokvara
