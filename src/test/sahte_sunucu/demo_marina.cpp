// The demo marina: the fake marina server and central service with the
// sample marina, running until it is stopped (SIGINT or SIGTERM).
//
//   dokvara_demo_marina [--klasor DIR] [--durum DIR [--yeni]] [--port N] [--merkez-port N]
//                       [--istekleri-yaz] [--buyuk [KAYIT]]
//
// Without --durum its data lives in memory and every start begins with a
// fresh sample. With --durum the state that requests change (the data, the
// enrolled devices and their tokens, the files, the panel settings) is kept
// in DIR/durum.cbor: read at start, written within a second of a change and
// at the stop, so a computer enrolled once stays enrolled across runs.
// --yeni forgets the kept state and starts from a fresh sample.
// --buyuk serves a large marina for benchmarks: the sample plus generated
// members with their boats, dues and payments, about KAYIT records in all
// (100000 when no number follows); it applies to a fresh sample only.
//
// It prints both addresses, the marina code and the login, and writes the
// file DIR/ortam with the environment that points the program at it
// (SSL_CERT_FILE for the demo's CA, DOKVARA_MERKEZ_ADRESI).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "test/sahte_sunucu/demo_denetimi.h"
#include "test/sahte_sunucu/demo_verisi.h"
#include "test/sahte_sunucu/sahte_marina.h"

namespace {

constexpr int BUYUK_MARINA_KAYDI = 100000;

void kullanim() {
  std::cerr << "kullanım: dokvara_demo_marina [--klasor KLASÖR] [--durum KLASÖR [--yeni]] [--port N] "
               "[--merkez-port N] [--istekleri-yaz] [--buyuk [KAYIT]]\n";
}

// Reads the kept state; nullopt (and `hata` says why) when the file is there
// but does not read as one.
std::optional<nlohmann::json> durumu_oku(const std::filesystem::path& dosya, std::string& hata) {
  std::ifstream g(dosya, std::ios::binary);
  if (!g) {
    hata = "okunamadı";
    return std::nullopt;
  }
  std::vector<uint8_t> bayt((std::istreambuf_iterator<char>(g)), std::istreambuf_iterator<char>());
  nlohmann::json j = nlohmann::json::from_cbor(bayt, true, false);
  if (j.is_discarded()) {
    hata = "bozuk";
    return std::nullopt;
  }
  return j;
}

// Writes the state through a temporary file of mode 0600 and a rename, so a
// stop in the middle leaves the previous state whole. False on failure.
bool durumu_yaz(const std::filesystem::path& dosya, const nlohmann::json& durum) {
  const std::vector<uint8_t> bayt = nlohmann::json::to_cbor(durum);
  const std::string gecici = dosya.string() + ".gecici";
  int fd = ::open(gecici.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  std::size_t yazilan = 0;
  while (yazilan < bayt.size()) {
    ssize_t n = ::write(fd, bayt.data() + yazilan, bayt.size() - yazilan);
    if (n <= 0) break;
    yazilan += static_cast<std::size_t>(n);
  }
  bool tamam = yazilan == bayt.size() && ::fsync(fd) == 0;
  tamam = ::close(fd) == 0 && tamam;
  if (tamam) tamam = ::rename(gecici.c_str(), dosya.c_str()) == 0;
  if (!tamam) ::unlink(gecici.c_str());
  return tamam;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace dokvara::test;

  fs::path klasor = fs::temp_directory_path() / ("dokvara-demo-marina-" + std::to_string(::getuid()));
  fs::path durum_klasoru;
  int port = 0, merkez_port = 0;
  bool istekleri_yaz = false, yeni = false;
  int buyuk = 0;  // records of the large marina; 0 for the small sample
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto deger = [&]() -> std::string {
      if (i + 1 >= argc) {
        kullanim();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--klasor") klasor = deger();
    else if (a == "--durum") durum_klasoru = deger();
    else if (a == "--yeni") yeni = true;
    else if (a == "--port") port = std::atoi(deger().c_str());
    else if (a == "--merkez-port") merkez_port = std::atoi(deger().c_str());
    else if (a == "--istekleri-yaz") istekleri_yaz = true;
    else if (a == "--buyuk") {
      buyuk = BUYUK_MARINA_KAYDI;
      if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') buyuk = std::max(1, std::atoi(argv[++i]));
    }
    else {
      kullanim();
      return 2;
    }
  }

  // The stop signals are taken by sigtimedwait below; they are blocked before
  // the servers start their threads, which inherit the mask.
  sigset_t durdur;
  sigemptyset(&durdur);
  sigaddset(&durdur, SIGINT);
  sigaddset(&durdur, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &durdur, nullptr);

  // The kept state, unless a fresh start was asked for.
  const fs::path durum_dosyasi = durum_klasoru.empty() ? fs::path() : durum_klasoru / "durum.cbor";
  std::optional<nlohmann::json> kayitli;
  if (!durum_dosyasi.empty()) {
    std::error_code e;
    if (yeni) fs::remove(durum_dosyasi, e);
    fs::create_directories(durum_klasoru, e);
    ::chmod(durum_klasoru.c_str(), 0700);
    if (fs::exists(durum_dosyasi, e)) {
      std::string hata;
      kayitli = durumu_oku(durum_dosyasi, hata);
      if (!kayitli) {
        std::cerr << "Demo marinanın kayıtlı durumu " << hata << ": " << durum_dosyasi.string()
                  << "\nBaştan başlamak için: scripts/demo-marina --yeni\n";
        return 1;
      }
    }
  }

  std::unique_ptr<SahteMarina> marina;
  try {
    marina = SahteMarina::baslat(SunucuAyarlari::varsayilan(), klasor, port, merkez_port);
    if (!kayitli) {
      if (buyuk > 0)
        buyuk_marinayi_kur(*marina, buyuk);
      else
        demo_marinasini_kur(*marina);
    } else if (!marina->durum_yukle(*kayitli)) {
      std::cerr << "Demo marinanın kayıtlı durumu bu sürümle okunamıyor: " << durum_dosyasi.string()
                << "\nBaştan başlamak için: scripts/demo-marina --yeni\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "Demo marina başlatılamadı: " << e.what() << "\n";
    return 1;
  }
  // The state is kept from the start, so that the next run finds the same
  // sample (and the devices enrolled with it).
  uint64_t yazilan = marina->degisim_sayaci();
  auto sakla = [&] {
    if (durum_dosyasi.empty()) return;
    uint64_t simdi = marina->degisim_sayaci();
    if (!durumu_yaz(durum_dosyasi, marina->durum_al()))
      std::cerr << "Demo marinanın durumu yazılamadı: " << durum_dosyasi.string() << std::endl;
    yazilan = simdi;
  };
  if (!kayitli) sakla();
  SahteMarina::YanitKurali yaz;
  if (istekleri_yaz) {
    yaz = [](const GelenIstek& g) -> std::optional<SahteYanit> {
      std::cout << (g.hizmet == Hizmet::merkez ? "[merkez] " : "[marina] ") << g.yontem << " " << g.yol
                << (g.sorgu.empty() ? "" : "?" + g.sorgu) << std::endl;
      return std::nullopt;
    };
  }
  demo_denetimini_kur(*marina, yaz);

  SunucuAyarlari a = SunucuAyarlari::varsayilan();
  fs::path ortam = klasor / "ortam";
  {
    std::ofstream o(ortam);
    o << "export SSL_CERT_FILE='" << marina->ca_dosyasi().string() << "'\n"
      << "export DOKVARA_MERKEZ_ADRESI='" << marina->merkez_adresi() << "'\n"
      << "export DOKVARA_DEMO_MARINA_ADRESI='" << marina->adres() << "'\n"
      << "export DOKVARA_DEMO_MARINA_KODU='" << a.marina_kodu << "'\n";
  }
  std::cout << "Demo marina çalışıyor: " << a.marina["kisa_ad"].get<std::string>() << "\n"
            << "  Marina sunucusu : " << marina->adres() << "\n"
            << "  Merkez hizmeti  : " << marina->merkez_adresi() << "\n"
            << "  Marina kodu     : " << a.marina_kodu << "\n"
            << "  Kullanıcı adı   : " << a.kullanici << "\n"
            << "  Şifre           : " << a.sifre << "\n"
            << "  Silme PIN'i     : " << a.silme_pin << "\n"
            << "  CA sertifikası  : " << marina->ca_dosyasi().string() << "\n"
            << "  Ortam dosyası   : " << ortam.string() << "\n"
            << (durum_dosyasi.empty() ? std::string()
                : "  Durum dosyası   : " + durum_dosyasi.string() +
                      (kayitli ? " (önceki çalışmadan; baştan başlamak için --yeni)" : " (yeni)") + "\n")
            << "Program bu marinaya şu ortamla bağlanır:\n"
            << "  SSL_CERT_FILE='" << marina->ca_dosyasi().string() << "' DOKVARA_MERKEZ_ADRESI='"
            << marina->merkez_adresi() << "' build/dokvara\n"
            << "Durdurmak için Ctrl+C." << std::endl;

  // Waits for a stop signal, keeping the state within a second of a change.
  const timespec saniye{1, 0};
  while (sigtimedwait(&durdur, nullptr, &saniye) < 0) {
    if (!durum_dosyasi.empty() && marina->degisim_sayaci() != yazilan) sakla();
  }
  marina->durdur();
  if (!durum_dosyasi.empty() && marina->degisim_sayaci() != yazilan) sakla();
  std::error_code e;
  fs::remove(ortam, e);
  std::cout << "Demo marina durdu." << std::endl;
  return 0;
}
