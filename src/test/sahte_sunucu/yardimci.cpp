/*
 * Produces random ids and local clock texts, and turns loosely typed client input into definite
 * values. The random texts draw on one OpenSSL byte source, which throws when it can't deliver,
 * and the clock texts share one strftime wrapper. The JSON field readers answer unsuitable input
 * with an empty text or nullopt instead of an exception. Form input takes two steps: form_cozumle
 * splits and decodes it into ordered pairs, and koseli_adlari_ac folds such pairs into nested
 * JSON.
 */
#include "test/sahte_sunucu/yardimci.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <stdexcept>
#include <vector>

#include <openssl/rand.h>

namespace dokvara::test {

namespace {

std::vector<unsigned char> rastgele(std::size_t n) {
  std::vector<unsigned char> b(n);
  if (RAND_bytes(b.data(), static_cast<int>(n)) != 1) throw std::runtime_error("RAND_bytes failed");
  return b;
}

// The longest format used here gives 19 characters, which fits the buffer. strftime returns 0 when
// the result doesn't fit, so a longer format would yield an empty text, not a cut one.
std::string yerel_zaman(std::time_t t, const char* bicim) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char tampon[32];
  std::size_t n = std::strftime(tampon, sizeof tampon, bicim, &tm);
  return std::string(tampon, n);
}

}  // namespace

std::string rastgele_onaltilik(std::size_t bayt) {
  static const char hane[] = "0123456789abcdef";
  std::string s;
  for (unsigned char c : rastgele(bayt)) {
    s += hane[c >> 4];
    s += hane[c & 15];
  }
  return s;
}

std::string uuid_uret() {
  auto b = rastgele(16);
  // The high half of byte 6 holds the version and the top two bits of byte 8 the variant: 0xab
  // becomes 0x4b, and 0xff becomes 0xbf. The other 122 bits stay random.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  static const char hane[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += hane[b[i] >> 4];
    s += hane[b[i] & 15];
  }
  return s;
}

std::string bugun_metni() { return yerel_zaman(std::time(nullptr), "%Y-%m-%d"); }
std::string simdi_metni() { return yerel_zaman(std::time(nullptr), "%Y-%m-%d %H:%M:%S"); }
std::string gun_sonra(int gun) { return yerel_zaman(std::time(nullptr) + gun * 86400L, "%Y-%m-%d"); }

std::string gun_ekle(std::string_view tarih, int gun) {
  if (tarih.size() < 10 || tarih[4] != '-' || tarih[7] != '-') return {};
  int y = 0;
  unsigned m = 0, d = 0;
  auto oku = [&](std::size_t bas, std::size_t n, auto& hedef) {
    auto [son, hata] = std::from_chars(tarih.data() + bas, tarih.data() + bas + n, hedef);
    // Parsing must use up the whole width, so the month in "2024-1x-05" is refused although its
    // first digit reads.
    return hata == std::errc() && son == tarih.data() + bas + n;
  };
  if (!oku(0, 4, y) || !oku(5, 2, m) || !oku(8, 2, d)) return {};
  std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
  // Rejects days the calendar lacks, such as 2023-02-29, which the conversion below would
  // otherwise roll into March.
  if (!ymd.ok()) return {};
  // sys_days counts days, so month ends and leap years need no special care: 2024-01-31 plus 30
  // gives 2024-03-01. A negative `gun` goes back.
  std::chrono::year_month_day sonuc{std::chrono::sys_days(ymd) + std::chrono::days(gun)};
  char tampon[16];
  std::snprintf(tampon, sizeof tampon, "%04d-%02u-%02u", int(sonuc.year()), unsigned(sonuc.month()),
                unsigned(sonuc.day()));
  return tampon;
}

std::string metin(const nlohmann::json& nesne, std::string_view alan) {
  if (!nesne.is_object()) return {};
  auto it = nesne.find(alan);
  return it != nesne.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<double> sayi(const nlohmann::json& nesne, std::string_view alan) {
  if (!nesne.is_object()) return std::nullopt;
  auto it = nesne.find(alan);
  if (it == nesne.end()) return std::nullopt;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    double d = 0;
    auto [son, hata] = std::from_chars(s.data(), s.data() + s.size(), d);
    // The text must be a number to its very end: "12.5" passes, while "12.5 TL" and a leading
    // blank give nothing.
    if (hata == std::errc() && son == s.data() + s.size() && !s.empty()) return d;
  }
  return std::nullopt;
}

std::optional<int64_t> tam_sayi(const nlohmann::json& deger) {
  if (deger.is_number_integer()) {
    // Values above INT64_MAX would turn negative in the conversion below. A floating value such as
    // 5.0 is not an integer to the library and ends as nullopt.
    if (deger.is_number_unsigned() && deger.get<uint64_t>() > uint64_t(INT64_MAX)) return std::nullopt;
    return deger.get<int64_t>();
  }
  if (deger.is_string()) {
    const std::string& s = deger.get_ref<const std::string&>();
    int64_t n = 0;
    auto [son, hata] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (hata == std::errc() && son == s.data() + s.size() && !s.empty()) return n;
  }
  return std::nullopt;
}

namespace {

int onaltilik(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Percent-decoding of a form or query component ("+" is a blank).
std::string coz(std::string_view s) {
  // "%41" gives 4 * 16 + 1 = 65, the letter A. A cut or malformed escape such as "%4" or "%zz" is
  // kept as it stands.
  std::string c;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      c += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && onaltilik(s[i + 1]) >= 0 && onaltilik(s[i + 2]) >= 0) {
      c += char(onaltilik(s[i + 1]) * 16 + onaltilik(s[i + 2]));
      i += 2;
    } else {
      c += s[i];
    }
  }
  return c;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> form_cozumle(std::string_view s) {
  std::vector<std::pair<std::string, std::string>> l;
  while (!s.empty()) {
    auto son = s.find('&');
    std::string_view parca = s.substr(0, son);
    if (!parca.empty()) {
      auto esit = parca.find('=');
      // Decoding comes after the splitting, so an encoded "&" or "=" stays part of its name or
      // value. Only the first "=" separates: "a=b=c" gives "a" and "b=c", and a bare "a" gets an
      // empty value.
      l.emplace_back(coz(parca.substr(0, esit)),
                     esit == std::string_view::npos ? std::string() : coz(parca.substr(esit + 1)));
    }
    if (son == std::string_view::npos) break;
    s.remove_prefix(son + 1);
  }
  return l;
}

nlohmann::json koseli_adlari_ac(const std::vector<std::pair<std::string, std::string>>& alanlar) {
  nlohmann::json kok = nlohmann::json::object();
  for (const auto& [ad, deger] : alanlar) {
    // The name becomes a path: "a[b][0][c]" gives a, b, 0, c. A bracket that is never closed ends
    // the path, so "a[b" gives just a.
    std::vector<std::string> yol;
    auto k = ad.find('[');
    yol.push_back(ad.substr(0, k));
    while (k != std::string::npos) {
      auto s = ad.find(']', k);
      if (s == std::string::npos) break;
      yol.push_back(ad.substr(k + 1, s - k - 1));
      k = ad.find('[', s);
    }
    // Walks down from the root, creating missing levels. A level that is a scalar or of the wrong
    // container kind is replaced, so its earlier content is lost; a repeated plain name keeps its
    // last value.
    nlohmann::json* j = &kok;
    for (const std::string& p : yol) {
      bool rakam = !p.empty() && std::all_of(p.begin(), p.end(), [](unsigned char c) { return std::isdigit(c); });
      if (p.empty()) {
        if (!j->is_array()) *j = nlohmann::json::array();
        j->push_back(nullptr);
        j = &j->back();
      } else if (rakam && (j->is_null() || j->is_array())) {
        // A null becomes an array here, and skipped indexes are filled with null. Digits under an
        // existing object, the root included, are a plain key instead.
        j = &(*j)[std::stoul(p)];
      } else {
        if (!j->is_object()) *j = nlohmann::json::object();
        j = &(*j)[p];
      }
    }
    *j = deger;
  }
  return kok;
}

std::string kirp(std::string_view s) {
  auto bas = s.find_first_not_of(" \t\r\n");
  if (bas == std::string_view::npos) return {};
  return std::string(s.substr(bas, s.find_last_not_of(" \t\r\n") - bas + 1));
}

std::string json_metni(const nlohmann::json& deger) {
  // The default error handler throws on invalid UTF-8; this one writes U+FFFD in its place. Valid
  // non-ASCII text is left unescaped.
  return deger.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string sonraki_uye_no(const std::string& tur, const std::vector<std::string>& mevcut) {
  static const std::map<std::string, std::string> onekler = {{"uye", "U"},        {"yonetim", "Y"}, {"calisan", "C"},
                                                             {"gecici_uye", "G"}, {"misafir", "M"}, {"uye_degil", "D"}};
  const auto it = onekler.find(tur);
  const std::string onek = it == onekler.end() ? "U" : it->second;
  // Continues from the highest number, so gaps are not refilled: "U001", "U007" and "Y012" give
  // "U008" for "uye". Entries with anything but digits after the prefix are passed over.
  int en_buyuk = 0;
  for (const std::string& no : mevcut)
    if (no.size() > onek.size() && no.compare(0, onek.size(), onek) == 0 &&
        no.find_first_not_of("0123456789", onek.size()) == std::string::npos)
      en_buyuk = std::max(en_buyuk, std::stoi(no.substr(onek.size())));
  char no[16];
  // Three digits are a minimum width: 999 is followed by "U1000".
  std::snprintf(no, sizeof no, "%s%03d", onek.c_str(), en_buyuk + 1);
  return no;
}

}  // namespace dokvara::test
