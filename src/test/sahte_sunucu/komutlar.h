// The fake marina server's side of the twenty server commands: each checks
// its fields as a marina server would, changes the tables (so that the next
// pull brings the changes) and answers the extra fields of its result
// (`makbuzlar` of a collection, `gonderilen` and `alici` of an SMS, ...).
//
// Not thread-safe by itself: called under SahteMarina's lock.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "temel/sonuc.h"
#include "test/sahte_sunucu/veri_modeli.h"

namespace dokvara::test {

// Applies the command `ad` with its fields `alanlar` (references are the
// records' uuids). Answers the result's own fields, or the refusal text; a
// refused command changes nothing.
[[nodiscard]] Sonuc<nlohmann::json> komut_uygula(MarinaVerisi& veri, const Kaynak& kaynak, const std::string& ad,
                                                 const nlohmann::json& alanlar);

}  // namespace dokvara::test
