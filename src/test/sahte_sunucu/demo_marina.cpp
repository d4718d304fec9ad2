// The demo marina: the fake marina server and central service with the
// sample marina, running until it is stopped (SIGINT or SIGTERM). Its data
// lives in memory; every start begins with the same fresh sample.
//
//   dokvara_demo_marina [--klasor DIR] [--port N] [--merkez-port N] [--istekleri-yaz]
//                       [--buyuk [KAYIT]]
//
// --buyuk serves a large marina: the sample plus generated members with
// their boats, dues and payments, about KAYIT records in all (100000 when
// no number follows).
//
// It prints both addresses, the marina code and the login, and writes the
// file DIR/ortam with the environment that points the program at it
// (SSL_CERT_FILE for the demo's CA, DOKVARA_MERKEZ_ADRESI).
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "test/sahte_sunucu/demo_denetimi.h"
#include "test/sahte_sunucu/demo_verisi.h"
#include "test/sahte_sunucu/sahte_marina.h"

namespace {

constexpr int BUYUK_MARINA_KAYDI = 100000;

void kullanim() {
  std::cerr << "kullanım: dokvara_demo_marina [--klasor KLASÖR] [--port N] [--merkez-port N] [--istekleri-yaz]"
               " [--buyuk [KAYIT]]\n";
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace dokvara::test;

  fs::path klasor = fs::temp_directory_path() / ("dokvara-demo-marina-" + std::to_string(::getuid()));
  int port = 0, merkez_port = 0;
  bool istekleri_yaz = false;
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

  // The stop signals are taken by sigwait below; they are blocked before
  // the servers start their threads, which inherit the mask.
  sigset_t durdur;
  sigemptyset(&durdur);
  sigaddset(&durdur, SIGINT);
  sigaddset(&durdur, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &durdur, nullptr);

  std::unique_ptr<SahteMarina> marina;
  try {
    marina = SahteMarina::baslat(SunucuAyarlari::varsayilan(), klasor, port, merkez_port);
    if (buyuk > 0)
      buyuk_marinayi_kur(*marina, buyuk);
    else
      demo_marinasini_kur(*marina);
  } catch (const std::exception& e) {
    std::cerr << "Demo marina başlatılamadı: " << e.what() << "\n";
    return 1;
  }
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
            << "Program bu marinaya şu ortamla bağlanır:\n"
            << "  SSL_CERT_FILE='" << marina->ca_dosyasi().string() << "' DOKVARA_MERKEZ_ADRESI='"
            << marina->merkez_adresi() << "' build/dokvara\n"
            << "Durdurmak için Ctrl+C." << std::endl;

  int gelen = 0;
  sigwait(&durdur, &gelen);
  marina->durdur();
  std::error_code e;
  fs::remove(ortam, e);
  std::cout << "Demo marina durdu." << std::endl;
  return 0;
}
