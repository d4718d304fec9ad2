// Small helpers of the fake servers: random ids, the local clock as the
// server writes it, and lenient reading of JSON fields sent by clients.
//
// Thread-safe (no shared state).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace dokvara::test {

// A random version 4 UUID in lower case with hyphens.
std::string uuid_uret();
// `bayt` random bytes as lower-case hexadecimal.
std::string rastgele_onaltilik(std::size_t bayt);

// The next member number the web panel gives a member of type `tur`
// ("uye" → "U", "yonetim" → "Y", ...; an unknown type as "uye"), after the
// numbers `mevcut` already holds: "U001", "U002", ...
std::string sonraki_uye_no(const std::string& tur, const std::vector<std::string>& mevcut);

// The local date "YYYY-MM-DD" and date and time "YYYY-MM-DD HH:MM:SS".
std::string bugun_metni();
std::string simdi_metni();
// The local date `gun` days from today.
std::string gun_sonra(int gun);
// The date `gun` days after the date "YYYY-MM-DD" (only its first ten
// characters are read); empty when it is not such a date.
std::string gun_ekle(std::string_view tarih, int gun);

// A field of an object read leniently: the text of a string, nothing for
// anything else (also when `nesne` is not an object).
std::string metin(const nlohmann::json& nesne, std::string_view alan);
// A number, or a text that reads as one ("12.5"); nothing otherwise.
std::optional<double> sayi(const nlohmann::json& nesne, std::string_view alan);
// A whole number that fits 64 bits (a number or a decimal text).
std::optional<int64_t> tam_sayi(const nlohmann::json& deger);

// The fields of a form body or query ("a=1&b=x%20y"), decoded, in order.
std::vector<std::pair<std::string, std::string>> form_cozumle(std::string_view metin);
// Bracketed form field names ("a[b][0][c]", "l[]") gathered back into nested
// JSON; digits index arrays, "[]" appends. Values stay texts.
nlohmann::json koseli_adlari_ac(const std::vector<std::pair<std::string, std::string>>& alanlar);
// A text without white space at either end.
std::string kirp(std::string_view s);
inline bool basliyor(std::string_view s, std::string_view on) { return s.substr(0, on.size()) == on; }

// Compact JSON text that never throws on invalid UTF-8.
std::string json_metni(const nlohmann::json& deger);

}  // namespace dokvara::test
