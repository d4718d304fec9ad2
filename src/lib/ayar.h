// The settings table `ayar` (key, text value) and the small helpers that the
// store and the sync engine share: an optional JSON text, a JSON field as
// text, and the local time stamp.
//
// The table routines run under the caller's hold of Uygulama::vt and take no
// lock of their own (checked: each one stops the program when the calling
// thread does not hold the connection's lock).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "temel/json_oku.h"
#include "temel/sonuc.h"
#include "lib/vt.h"

namespace dokvara {

// The value, or nothing when there is no row or the value is NULL. A read
// that fails is the database's text, never "not set": a caller that took it
// for absence would act as if this computer were not enrolled.
// Requires: `b` used under its lock (Uygulama::vt held).
[[nodiscard]] Sonuc<std::optional<std::string>> ayar_oku(vt::Baglanti& b, std::string_view anahtar);
// Creates the key or replaces its value; a failure gives the database's text.
// Requires: `b` used under its lock (Uygulama::vt held).
[[nodiscard]] Sonuc<void> ayar_yaz(vt::Baglanti& b, std::string_view anahtar, std::string_view deger);
// ayar_oku parsed as JSON: JSON null when absent or not valid JSON; a failing
// read is the database's text.
// Requires: `b` used under its lock (Uygulama::vt held).
[[nodiscard]] Sonuc<nlohmann::json> ayar_json(vt::Baglanti& b, std::string_view anahtar);

// Nothing when the text is absent or not valid JSON.
std::optional<nlohmann::json> json_metni_coz(const std::optional<std::string>& metin);
// A number as its JSON text, a string trimmed of surrounding white space
// (nothing when empty); anything else, or a missing field, nothing.
std::optional<std::string> metin_al(const nlohmann::json& nesne, std::string_view alan);

// Compact JSON with sorted keys; invalid UTF-8 is replaced, never thrown.
std::string json_yaz(const nlohmann::json& deger);

// The current local time as RFC 3339 with whole seconds and a numeric offset,
// e.g. 2026-05-04T09:15:30+03:00 (never "Z"); read from the process clock of
// lib/saat.h, so tests can fix it.
std::string yerel_simdi();

}  // namespace dokvara
