#include "lib/json_tarama.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "temel/utf8.h"

namespace dokvara {

namespace {

class Tarayici {
 public:
  explicit Tarayici(std::string_view metin)
      : bas_(reinterpret_cast<const unsigned char*>(metin.data())), p_(bas_), son_(bas_ + metin.size()) {}

  bool bitti() const { return p_ >= son_; }
  unsigned char simdiki() const { return *p_; }
  void ilerle() { ++p_; }
  std::size_t konum() const { return static_cast<std::size_t>(p_ - bas_); }
  const char* yer() const { return reinterpret_cast<const char*>(p_); }

  void bosluk() {
    while (p_ < son_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  // A string starting at its opening quote; `kacis` set when it holds an
  // escape. Inlined: most strings of a record are a few bytes long, where
  // the call would cost more than the scan.
  [[gnu::always_inline]] bool metin(bool& kacis) {
    ++p_;
    for (;;) {
      duz_karakterleri_atla();
      while (p_ < son_ && *p_ >= 0x20 && *p_ < 0x80 && *p_ != '"' && *p_ != '\\') ++p_;
      if (p_ >= son_) return false;
      const unsigned char c = *p_;
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        kacis = true;
        if (!kacis_oku()) return false;
        continue;
      }
      if (!utf8_karakter()) return false;
    }
  }

  bool sayi() {
    if (*p_ == '-') ++p_;
    if (p_ >= son_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (rakam()) {
      while (rakam()) ++p_;
    } else {
      return false;
    }
    if (p_ < son_ && *p_ == '.') {
      ++p_;
      if (!rakam()) return false;
      while (rakam()) ++p_;
    }
    if (p_ < son_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < son_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!rakam()) return false;
      while (rakam()) ++p_;
    }
    return true;
  }

  bool sozcuk(std::string_view s) {
    if (static_cast<std::size_t>(son_ - p_) < s.size() || std::string_view(yer(), s.size()) != s) return false;
    p_ += s.size();
    return true;
  }

 private:
  bool rakam() const { return p_ < son_ && *p_ >= '0' && *p_ <= '9'; }

  // Moves over plain string bytes (printable ASCII but the quote and the
  // backslash) eight at a time; stops at or before the first byte that needs
  // a look of its own. Most of a stored record is such bytes.
  void duz_karakterleri_atla() {
    constexpr uint64_t BIRLER = 0x0101010101010101ULL;
    constexpr uint64_t USTLER = 0x8080808080808080ULL;
    // The high bit of each byte of `x` that is below n (n <= 128), give or
    // take false alarms above a true one; never a miss.
    const auto kucuk = [](uint64_t x, uint64_t n) { return (x - BIRLER * n) & ~x & USTLER; };
    while (son_ - p_ >= 8) {
      uint64_t w;
      std::memcpy(&w, p_, 8);
      const uint64_t ozel = kucuk(w, 0x20) | (w & USTLER) | kucuk(w ^ (BIRLER * '"'), 1) |
                            kucuk(w ^ (BIRLER * '\\'), 1);
      if (ozel != 0) return;
      p_ += 8;
    }
  }

  bool onaltilik(uint32_t& deger) {
    if (son_ - p_ < 4) return false;
    deger = 0;
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = *p_++;
      deger <<= 4;
      if (c >= '0' && c <= '9') deger |= c - '0';
      else if (c >= 'a' && c <= 'f') deger |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') deger |= c - 'A' + 10;
      else return false;
    }
    return true;
  }

  // An escape after its backslash; a high surrogate must be followed by an
  // escaped low one, and a low one never stands alone.
  bool kacis_oku() {
    ++p_;
    if (p_ >= son_) return false;
    const unsigned char c = *p_++;
    switch (c) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
        return true;
      case 'u': {
        uint32_t u = 0;
        if (!onaltilik(u)) return false;
        if (u >= 0xDC00 && u <= 0xDFFF) return false;
        if (u < 0xD800 || u > 0xDBFF) return true;
        if (son_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
        p_ += 2;
        uint32_t alt = 0;
        return onaltilik(alt) && alt >= 0xDC00 && alt <= 0xDFFF;
      }
      default:
        return false;
    }
  }

  // One well-formed multi-byte UTF-8 character; the two-byte ones (most
  // letters beyond ASCII in these texts) without a call.
  bool utf8_karakter() {
    if (son_ - p_ >= 2 && p_[0] >= 0xC2 && p_[0] <= 0xDF && (p_[1] & 0xC0) == 0x80) {
      p_ += 2;
      return true;
    }
    const std::size_t n = ::dokvara::utf8_karakter(std::string_view(yer(), static_cast<std::size_t>(son_ - p_)));
    p_ += n;
    return n > 1;
  }

  const unsigned char* bas_;
  const unsigned char* p_;
  const unsigned char* son_;
};

// Whether `anahtar` is one of the watched names; a plain loop, as most keys
// differ from all of them in length or first byte.
inline bool izlenen_mi(std::string_view anahtar, std::span<const std::string_view> izlenen) {
  for (std::string_view ad : izlenen)
    if (ad.size() == anahtar.size() && (ad.empty() || (ad[0] == anahtar[0] && ad == anahtar))) return true;
  return false;
}

// One value at the scanner's place, inside `acik` open containers; the
// value's own containers count on from there, up to JSON_TARAMA_DERINLIGI.
// Written as a descent rather than a table of states: each kind of token is
// a branch the processor learns, where one indirect jump per token was not.
bool deger_tara(Tarayici& t, std::size_t acik);

// A container at its opening bracket; `kapanis` is the closing one.
template <char kapanis, class Uye>
bool kap_tara(Tarayici& t, std::size_t acik, Uye&& uye) {
  if (acik >= JSON_TARAMA_DERINLIGI) return false;
  t.ilerle();
  t.bosluk();
  if (t.bitti()) return false;
  if (t.simdiki() == kapanis) {
    t.ilerle();
    return true;
  }
  for (;;) {
    if (!uye()) return false;
    t.bosluk();
    if (t.bitti()) return false;
    if (t.simdiki() == ',') {
      t.ilerle();
      t.bosluk();
      continue;
    }
    if (t.simdiki() != kapanis) return false;
    t.ilerle();
    return true;
  }
}

// A member at its key, in an object inside `acik` containers (its own
// included); `anahtar_bitti(bas, son, kacis)` sees where the key's text
// stands.
template <class F>
bool uye_tara(Tarayici& t, std::size_t acik, F&& anahtar_bitti) {
  if (t.bitti() || t.simdiki() != '"') return false;
  const std::size_t bas = t.konum() + 1;
  bool kacis = false;
  if (!t.metin(kacis)) return false;
  anahtar_bitti(bas, t.konum() - 1, kacis);
  t.bosluk();
  if (t.bitti() || t.simdiki() != ':') return false;
  t.ilerle();
  t.bosluk();
  return deger_tara(t, acik);
}

bool deger_tara(Tarayici& t, std::size_t acik) {
  if (t.bitti()) return false;
  const unsigned char c = t.simdiki();
  switch (c) {
    case '"': {
      bool kacis = false;
      return t.metin(kacis);
    }
    case '{':
      return kap_tara<'}'>(t, acik, [&] { return uye_tara(t, acik + 1, [](std::size_t, std::size_t, bool) {}); });
    case '[':
      return kap_tara<']'>(t, acik, [&] {
        t.bosluk();
        return deger_tara(t, acik + 1);
      });
    case 't':
      return t.sozcuk("true");
    case 'f':
      return t.sozcuk("false");
    case 'n':
      return t.sozcuk("null");
    default:
      return (c == '-' || (c >= '0' && c <= '9')) && t.sayi();
  }
}

}  // namespace

std::optional<NesneTaramasi> json_nesnesi_tara(std::string_view metin, std::span<const std::string_view> izlenen) {
  Tarayici t(metin);
  t.bosluk();
  if (t.bitti() || t.simdiki() != '{') return std::nullopt;

  NesneTaramasi sonuc;
  bool uye_var = false;
  const bool tamam = kap_tara<'}'>(t, 0, [&] {
    uye_var = true;
    return uye_tara(t, 1, [&](std::size_t bas, std::size_t son, bool kacis) {
      if (!sonuc.izlenen_anahtar)
        sonuc.izlenen_anahtar = kacis || izlenen_mi(metin.substr(bas, son - bas), izlenen);
    });
  });
  if (!tamam) return std::nullopt;
  sonuc.bos = !uye_var;
  sonuc.kapanis = t.konum() - 1;
  t.bosluk();
  if (!t.bitti()) return std::nullopt;
  return sonuc;
}

namespace {

// Walks a text the parser has already accepted, so it checks nothing but
// what it needs to find its way.
class Gezgin {
 public:
  explicit Gezgin(std::string_view m) : m_(m) {}

  bool bitti() const { return i_ >= m_.size(); }
  char simdiki() const { return m_[i_]; }
  std::size_t konum() const { return i_; }
  void ilerle() { ++i_; }

  void bosluk() {
    while (i_ < m_.size() && (m_[i_] == ' ' || m_[i_] == '\t' || m_[i_] == '\n' || m_[i_] == '\r')) ++i_;
  }

  // A string at its opening quote; its content, or nothing when it holds an
  // escape.
  std::optional<std::string_view> anahtar() {
    const std::size_t bas = ++i_;
    bool kacis = false;
    while (i_ < m_.size() && m_[i_] != '"') {
      if (m_[i_] == '\\') {
        kacis = true;
        ++i_;
      }
      ++i_;
    }
    const std::size_t son = i_++;
    if (kacis) return std::nullopt;
    return m_.substr(bas, son - bas);
  }

  // Skips one value; `bosluklu` set when blanks stand between its tokens.
  void atla(bool& bosluklu) {
    int derinlik = 0;
    do {
      if (i_ >= m_.size()) return;
      const char c = m_[i_];
      if (c == '"') {
        ++i_;
        while (i_ < m_.size() && m_[i_] != '"') i_ += m_[i_] == '\\' ? 2 : 1;
        ++i_;
      } else if (c == '{' || c == '[') {
        ++derinlik;
        ++i_;
      } else if (c == '}' || c == ']') {
        --derinlik;
        ++i_;
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        bosluklu = true;
        ++i_;
      } else if (c == ',' || c == ':') {
        ++i_;
      } else {
        while (i_ < m_.size() && std::string_view(",]} \t\n\r").find(m_[i_]) == std::string_view::npos) ++i_;
      }
    } while (derinlik > 0);
  }

 private:
  std::string_view m_;
  std::size_t i_ = 0;
};

// The members of the object at the walker's place, each given to `uye`
// (key, walker at the value) which must move past the value; false when a
// key holds an escape.
template <class F>
bool nesne_gez(Gezgin& g, F&& uye) {
  g.ilerle();  // {
  for (;;) {
    g.bosluk();
    if (g.bitti()) return false;
    if (g.simdiki() == '}') {
      g.ilerle();
      return true;
    }
    if (g.simdiki() == ',') {
      g.ilerle();
      continue;
    }
    std::optional<std::string_view> k = g.anahtar();
    if (!k) return false;
    g.bosluk();
    g.ilerle();  // :
    g.bosluk();
    if (!uye(*k)) return false;
  }
}

}  // namespace

std::optional<std::vector<std::optional<MetinAraligi>>> dizi_alan_araliklari(std::string_view metin,
                                                                            std::string_view dizi,
                                                                            std::string_view alan) {
  Gezgin g(metin);
  g.bosluk();
  if (g.bitti() || g.simdiki() != '{') return std::nullopt;
  std::optional<std::vector<std::optional<MetinAraligi>>> sonuc;
  bool bosluklu = false;
  const bool tamam = nesne_gez(g, [&](std::string_view k) {
    if (k != dizi || g.simdiki() != '[') {
      g.atla(bosluklu);
      return true;
    }
    std::vector<std::optional<MetinAraligi>> araliklar;
    g.ilerle();  // [
    for (;;) {
      g.bosluk();
      if (g.bitti()) return false;
      if (g.simdiki() == ']') {
        g.ilerle();
        break;
      }
      if (g.simdiki() == ',') {
        g.ilerle();
        continue;
      }
      std::optional<MetinAraligi> aralik;
      if (g.simdiki() != '{') {
        g.atla(bosluklu);
      } else if (!nesne_gez(g, [&](std::string_view ak) {
                   const std::size_t bas = g.konum();
                   bool icinde_bosluk = false;
                   g.atla(icinde_bosluk);
                   if (ak == alan)
                     aralik = icinde_bosluk ? std::nullopt : std::optional<MetinAraligi>({bas, g.konum()});
                   return true;
                 })) {
        return false;
      }
      araliklar.push_back(aralik);
    }
    sonuc = std::move(araliklar);  // a later array of the same key wins
    return true;
  });
  if (!tamam) return std::nullopt;
  return sonuc;
}

}  // namespace dokvara
