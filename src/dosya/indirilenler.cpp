/*
 * Turns a proposed name into a free file name in the Downloads folder and writes the bytes there.
 * ad_temizle cleans the name, ad_bol splits it, and indirilenlere_kaydet shortens the stem once,
 * then tries numbered candidates until a write succeeds.
 */
#include "dosya/indirilenler.h"

#include "lib/parola.h"
#include "temel/utf8.h"

namespace dokvara::dosya {

namespace fs = std::filesystem;

namespace {

// The longest numbered suffix: " (999)".
constexpr std::size_t NUMARA_BOYU = 6;

bool yasak_mi(unsigned char b) {
  switch (b) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return true;
    default:
      // Bytes from 0x80 up pass, so multi-byte characters stay whole.
      return b < 0x20 || b == 0x7f;
  }
}

std::string aday(const AdParcalari& p, int numara) {
  if (numara == 1) return p.kok + p.uzanti;
  return p.kok + " (" + std::to_string(numara) + ")" + p.uzanti;
}

}  // namespace

std::string ad_temizle(std::string_view ad) {
  std::string s;
  for (std::size_t i = 0; i < ad.size(); ++i) {
    const auto b = static_cast<unsigned char>(ad[i]);
    // U+0080 to U+009F, written in UTF-8 as C2 80 to C2 9F.
    if (b == 0xC2 && i + 1 < ad.size()) {
      const auto c = static_cast<unsigned char>(ad[i + 1]);
      if (c >= 0x80 && c <= 0x9F) {
        s += '_';
        ++i;
        continue;
      }
    }
    s += yasak_mi(b) ? '_' : ad[i];
  }
  s = unicode_kirp(s);
  return s.empty() ? "evrak" : s;
}

AdParcalari ad_bol(const std::string& temiz) {
  const auto nokta = temiz.rfind('.');
  // ".gizli" has its only dot first, so it is all stem; "a." has the extension ".".
  if (nokta == std::string::npos || nokta == 0 || temiz.size() - nokta - 1 > 5) return {temiz, ""};
  return {temiz.substr(0, nokta), temiz.substr(nokta)};
}

Sonuc<fs::path> indirilenlere_kaydet(const platform::DosyaYoneticisi* yonetici, std::string_view ad,
                                     std::span<const uint8_t> veri) {
  std::optional<fs::path> klasor = yonetici != nullptr ? yonetici->indirilenler() : std::nullopt;
  if (!klasor) return hata(INDIRILENLER_YOK);

  AdParcalari p = ad_bol(ad_temizle(ad));
  // Room for the number is kept even for the first candidate, so all share one stem: with ".pdf"
  // it gets 255 - 6 - 4 = 245 bytes at most.
  if (p.kok.size() + p.uzanti.size() + NUMARA_BOYU > AD_SINIRI)
    p.kok = bayt_sinirinda_kes(p.kok, AD_SINIRI - NUMARA_BOYU - p.uzanti.size());

  for (int numara = 1; numara <= EN_BUYUK_NUMARA; ++numara) {
    const fs::path hedef = *klasor / aday(p, numara);
    auto yazildi = platform::yeni_dosya_yaz(hedef, veri);
    if (!yazildi) return hata(KAYDEDILEMEDI + yazildi.error());
    // False means the name is taken, so the next number is tried; a real error has already ended
    // the loop.
    if (*yazildi) {
      yonetici->goster(hedef);
      return hedef;
    }
  }
  // Every name up to the last number is taken; nothing is overwritten.
  return hata(std::string(KAYDEDILEMEDI) + "bu adla " + std::to_string(EN_BUYUK_NUMARA) +
              " dosya zaten var.");
}

}  // namespace dokvara::dosya
