// The child program of the crash test: one step of the program's work on a
// data folder, in a process of its own that the test may kill at any point.
//
//   senk_cocuk KLASOR SIR CA ekle TABLO ALANLAR   prints the new record's uuid
//   senk_cocuk KLASOR SIR CA sil TABLO UUID
//   senk_cocuk KLASOR SIR CA komut AD VERI        queues a server command
//   senk_cocuk KLASOR SIR CA tur                  one sync cycle
//
// Exit status 0 on success; 1 with the reason on stderr.
#include <cstdio>
#include <string>

#include "lib/giden.h"
#include "lib/komut.h"
#include "platform/sahte/sahte_kabuk.h"
#include "senk/cokme_ortak.h"
#include "senk/esitleme.h"

int main(int argc, char** argv) {
  using namespace dokvara;
  if (argc < 5) {
    std::fprintf(stderr, "kullanım: senk_cocuk KLASOR SIR CA ekle|sil|tur ...\n");
    return 1;
  }
  try {
    auto u = senk::deneme::uygulama_kur(argv[1], argv[2], argv[3]);
    const std::string islem = argv[4];
    if ((islem == "ekle" || islem == "sil") && argc == 7) {
      const bool ekle = islem == "ekle";
      auto r = kayit_islemi_yaz(*u, argv[5], islem, ekle ? std::nullopt : std::optional<std::string>(argv[6]),
                                ekle ? nlohmann::json::parse(argv[6]) : nlohmann::json::object(), islem);
      if (!r) throw std::runtime_error(r.error());
      std::printf("%s\n", r->c_str());
    } else if (islem == "komut" && argc == 7) {
      platform::SahteKabuk kabuk;
      auto r = komut_gonder(kabuk, *u, argv[5], nlohmann::json::parse(argv[6]), islem, false);
      if (!r) throw std::runtime_error(r.error());
      std::printf("%s\n", r->id.c_str());
    } else if (islem == "tur") {
      platform::SahteKabuk kabuk;
      senk::esitleme_turu(kabuk, *u, false);
      if (auto h = son_hata_oku(*u)) throw std::runtime_error(*h);
    } else {
      throw std::runtime_error("bilinmeyen işlem: " + islem);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fflush(stdout);
  return 0;
}
