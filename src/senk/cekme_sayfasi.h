// A page of the server's change log as the pull reads it from the reply's
// text. One strict pass (JsonAkisi) takes the few fields the pull needs and,
// for each upsert, where its record stands in the text, so that the record
// is stored as it came, without a JSON tree in between and without a copy
// of each field. A reply that pass does not take (not strict JSON, nested
// too deep, too long, a byte order mark) is read through the parser instead;
// for every reply the parser reads, both roads give the same page.
//
// Fields of the reply and of each change record, with the defaults of a
// missing or mistyped field: `degisiklikler` (no list: no page), `imlec`
// (the cursor sent), `daha_var` (false); `t` (""), `id` (0), `i` ("U" is an
// upsert, anything else a deletion), `u` (else the `uuid` of `v`), `v`
// (null), `k` ("web"), `c` (none). A repeated key counts by its last
// occurrence, as the parser keeps it; integers are numbers that fit a signed
// 64-bit integer.
//
// Thread-safe: pure functions; a Sayfa belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dokvara::senk {

// One change record. The texts point into the page that holds it.
struct Degisiklik {
  std::string_view t;
  int64_t id = 0;
  bool upsert = false;
  std::optional<std::string_view> uuid;
  // `v` in compact form, "null" when missing; set for upserts with a uuid.
  std::string_view v_metni;
  std::string_view k = "web";
  std::optional<int64_t> c;
};

struct Sayfa {
  std::vector<Degisiklik> degisiklikler;
  int64_t imlec = 0;
  bool daha_var = false;
  // What the records' texts point into: the reply's text, and the texts that
  // do not stand in it byte for byte (decoded escapes, records written out
  // again). Neither moves when the page is moved.
  std::shared_ptr<const std::string> metin;
  std::deque<std::string> yazilanlar;
};

// The page of a reply's text asked for from the cursor `gonderilen`; nothing
// when the reply is no page (not JSON within the reading limits, not an
// object, or its last `degisiklikler` not a list).
std::optional<Sayfa> sayfa_oku(std::string metin, int64_t gonderilen);

// The two roads of sayfa_oku: the strict pass (nothing when it does not
// take the text, also when the text is no page) and the parser's road.
std::optional<Sayfa> sayfa_tara(std::shared_ptr<const std::string> metin, int64_t gonderilen);
std::optional<Sayfa> sayfa_agactan_oku(std::shared_ptr<const std::string> metin, int64_t gonderilen);

}  // namespace dokvara::senk
