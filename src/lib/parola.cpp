#include "lib/parola.h"

#include <argon2.h>
#include <openssl/crypto.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "lib/base64.h"
#include "temel/rastgele.h"

namespace dokvara {

namespace {

// ---- PHC pieces -------------------------------------------------------------

// Takes `onek` off the front of `s`; false (s unchanged) when it is not there.
bool al(std::string_view& s, std::string_view onek) {
  if (!s.starts_with(onek)) return false;
  s.remove_prefix(onek.size());
  return true;
}

// A plain decimal up to 2^32-1: digits only, no sign, no leading zero.
std::optional<uint32_t> ondalik_al(std::string_view& s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
  if (n == 0 || (n > 1 && s[0] == '0') || n > 10) return std::nullopt;
  uint64_t deger = 0;
  for (std::size_t i = 0; i < n; ++i) deger = deger * 10 + static_cast<uint64_t>(s[i] - '0');
  if (deger > UINT32_MAX) return std::nullopt;
  s.remove_prefix(n);
  return static_cast<uint32_t>(deger);
}

// Standard Base64 without padding, in its one canonical form: a length that
// leaves 2 or 3 characters in the last group is allowed, 1 is not, and the
// bits below the last whole byte must be zero. The padded decoder checks the
// rest once the padding is put back.
std::optional<std::vector<uint8_t>> b64_coz(std::string_view s) {
  if (s.size() % 4 == 1 || s.find('=') != std::string_view::npos) return std::nullopt;
  std::string dolgulu(s);
  dolgulu.append((4 - s.size() % 4) % 4, '=');
  auto bayt = base64_coz(dolgulu);
  if (!bayt) return std::nullopt;
  return std::vector<uint8_t>(bayt->begin(), bayt->end());
}

argon2_type argon2_turu(Argon2Turu t) {
  switch (t) {
    case Argon2Turu::d: return Argon2_d;
    case Argon2Turu::i: return Argon2_i;
    case Argon2Turu::id: break;
  }
  return Argon2_id;
}

// ---- Unicode ----------------------------------------------------------------

// The code point starting at byte `i`, and the byte after it; an invalid
// sequence reads as a negative value.
UChar32 kod_noktasi(std::string_view s, int32_t& i) {
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
  return c;
}

bool bosluk_mu(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

}  // namespace

Sonuc<std::string> sifre_ozeti_olustur(std::string_view sifre) {
  std::vector<uint8_t> tuz = TRY(rastgele_bayt(ARGON2_TUZ_BOYU));
  const std::size_t boy = argon2_encodedlen(ARGON2_GECIS, ARGON2_BELLEK_KIB, ARGON2_PARALELLIK,
                                            static_cast<uint32_t>(tuz.size()), ARGON2_OZET_BOYU, Argon2_id);
  std::string metin(boy, '\0');
  int rc = argon2id_hash_encoded(ARGON2_GECIS, ARGON2_BELLEK_KIB, ARGON2_PARALELLIK, sifre.data(), sifre.size(),
                                 tuz.data(), tuz.size(), ARGON2_OZET_BOYU, metin.data(), metin.size());
  OPENSSL_cleanse(tuz.data(), tuz.size());
  if (rc != ARGON2_OK) return hata(argon2_error_message(rc));
  if (auto son = metin.find('\0'); son != std::string::npos) metin.resize(son);
  return metin;
}

std::optional<SifreOzeti> sifre_ozeti_coz(std::string_view s) {
  SifreOzeti o;
  // "$argon2id" must be tried before "$argon2i", which is its prefix.
  if (al(s, "$argon2id$")) o.tur = Argon2Turu::id;
  else if (al(s, "$argon2i$")) o.tur = Argon2Turu::i;
  else if (al(s, "$argon2d$")) o.tur = Argon2Turu::d;
  else return std::nullopt;

  o.surum = ARGON2_VERSION_10;
  if (al(s, "v=")) {
    auto v = ondalik_al(s);
    if (!v || (*v != ARGON2_VERSION_10 && *v != ARGON2_VERSION_13) || !al(s, "$")) return std::nullopt;
    o.surum = *v;
  }

  if (!al(s, "m=")) return std::nullopt;
  auto m = ondalik_al(s);
  if (!m || !al(s, ",t=")) return std::nullopt;
  auto t = ondalik_al(s);
  if (!t || !al(s, ",p=")) return std::nullopt;
  auto p = ondalik_al(s);
  if (!p || !al(s, "$")) return std::nullopt;
  if (*t < ARGON2_MIN_TIME || *p < ARGON2_MIN_LANES || *p > ARGON2_MAX_LANES) return std::nullopt;
  if (static_cast<uint64_t>(*m) < 8ull * *p || *m > ARGON2_MAX_MEMORY) return std::nullopt;
  o.bellek_kib = *m;
  o.gecis = *t;
  o.paralellik = *p;

  auto ayrac = s.find('$');
  if (ayrac == std::string_view::npos) return std::nullopt;
  auto tuz = b64_coz(s.substr(0, ayrac));
  auto ozet = b64_coz(s.substr(ayrac + 1));
  if (!tuz || !ozet) return std::nullopt;
  if (tuz->size() < ARGON2_MIN_SALT_LENGTH || ozet->size() < ARGON2_MIN_OUTLEN) return std::nullopt;
  o.tuz = std::move(*tuz);
  o.ozet = std::move(*ozet);
  return o;
}

bool sifre_dogrula(const SifreOzeti& o, std::string_view sifre) {
  std::vector<uint8_t> hesap(o.ozet.size());
  int rc = argon2_hash(o.gecis, o.bellek_kib, o.paralellik, sifre.data(), sifre.size(), o.tuz.data(),
                       o.tuz.size(), hesap.data(), hesap.size(), nullptr, 0, argon2_turu(o.tur), o.surum);
  bool esit = rc == ARGON2_OK && CRYPTO_memcmp(hesap.data(), o.ozet.data(), hesap.size()) == 0;
  OPENSSL_cleanse(hesap.data(), hesap.size());
  return esit;
}

std::string unicode_kirp(std::string_view s) {
  int32_t i = 0;
  int32_t bas = static_cast<int32_t>(s.size());
  int32_t son = 0;
  while (i < static_cast<int32_t>(s.size())) {
    int32_t once = i;
    UChar32 c = kod_noktasi(s, i);
    if (!bosluk_mu(c)) {
      if (bas > once) bas = once;
      son = i;
    }
  }
  if (bas >= son) return {};
  return std::string(s.substr(static_cast<std::size_t>(bas), static_cast<std::size_t>(son - bas)));
}

std::string unicode_kucuk(std::string_view s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  u.toLower(icu::Locale::getRoot());
  std::string sonuc;
  u.toUTF8String(sonuc);
  return sonuc;
}

}  // namespace dokvara
