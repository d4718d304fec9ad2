// Test fixture: minisign keys made at test time with libsodium and the texts
// the updater reads, built the way the minisign tool writes them: the Base64
// of a public key file (the build setting) and of a .minisig file (the
// manifest's `signature`), in both the plain ("Ed") and the prehashed ("ED")
// form. No key of this file ever reaches the product.
//
// Thread-safety: plain values; each test makes its own.
#pragma once

#include <sodium.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lib/guncelleme.h"

namespace dokvara::test {

inline std::string b64(std::string_view bayt) {
  std::string s(sodium_base64_ENCODED_LEN(bayt.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(s.data(), s.size(), reinterpret_cast<const unsigned char*>(bayt.data()), bayt.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  s.resize(std::strlen(s.c_str()));
  return s;
}

template <std::size_t N>
std::string_view bayt(const std::array<unsigned char, N>& a) {
  return {reinterpret_cast<const char*>(a.data()), N};
}

// The parts of a signature file, each of which a test may spoil.
struct ImzaParcalari {
  std::string tur = "ED";
  std::array<unsigned char, 8> kimlik{};
  std::array<unsigned char, 64> imza{};
  std::string aciklama;
  std::array<unsigned char, 64> genel{};

  // The .minisig file's text.
  std::string dosya() const {
    return "untrusted comment: signature from minisign secret key\n" + b64(tur + std::string(bayt(kimlik)) +
           std::string(bayt(imza))) + "\ntrusted comment: " + aciklama + "\n" + b64(bayt(genel)) + "\n";
  }
  // What the manifest's `signature` holds.
  std::string metin() const { return b64(dosya()); }
};

struct TestAnahtari {
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> gizli{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> acik{};
  std::array<unsigned char, 8> kimlik{};

  static TestAnahtari uret() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    TestAnahtari a;
    crypto_sign_keypair(a.acik.data(), a.gizli.data());
    randombytes_buf(a.kimlik.data(), a.kimlik.size());
    return a;
  }

  // The Base64 text of the public key file.
  std::string acik_metin() const {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string kimlik_hex;
    for (int i = 7; i >= 0; --i) {  // minisign prints the id as a little-endian number
      kimlik_hex += HEX[kimlik[i] >> 4];
      kimlik_hex += HEX[kimlik[i] & 15];
    }
    return b64("untrusted comment: minisign public key " + kimlik_hex + "\n" +
               b64("Ed" + std::string(bayt(kimlik)) + std::string(bayt(acik))) + "\n");
  }

  std::array<unsigned char, 64> imzala_ham(std::string_view veri) const {
    std::array<unsigned char, 64> s{};
    crypto_sign_detached(s.data(), nullptr, reinterpret_cast<const unsigned char*>(veri.data()), veri.size(),
                         gizli.data());
    return s;
  }

  // A correct signature of `dosya`, as parts.
  ImzaParcalari parcalar(std::string_view dosya, bool on_ozetli = true,
                         std::string aciklama = "timestamp:1766300000\tfile:dokvara") const {
    ImzaParcalari p;
    p.tur = on_ozetli ? "ED" : "Ed";
    p.kimlik = kimlik;
    if (on_ozetli) {
      unsigned char ozet[crypto_generichash_BYTES_MAX];
      crypto_generichash(ozet, sizeof ozet, reinterpret_cast<const unsigned char*>(dosya.data()), dosya.size(),
                         nullptr, 0);
      p.imza = imzala_ham(std::string_view(reinterpret_cast<const char*>(ozet), sizeof ozet));
    } else {
      p.imza = imzala_ham(dosya);
    }
    p.aciklama = std::move(aciklama);
    p.genel = imzala_ham(std::string(bayt(p.imza)) + p.aciklama);
    return p;
  }

  // The manifest's `signature` for `dosya`, signed as the release `surum`
  // of `platform` (the trusted comment minisign writes for that file name).
  std::string imzala(std::string_view dosya, bool on_ozetli = true, std::string_view surum = "1.0.11",
                     std::string_view platform = GUNCELLEME_PLATFORMU) const {
    return parcalar(dosya, on_ozetli, "timestamp:1766300000\tfile:" + imzali_dosya_adi(surum, platform)).metin();
  }
};

}  // namespace dokvara::test
