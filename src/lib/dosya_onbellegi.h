// The file cache: files the office has looked at or uploaded (member
// documents, member and boat photos, custodian-depot documents) kept as BLOBs
// in the table `dosya` of the encrypted database, so that they can be shown
// again offline and never lie unencrypted on disk.
//
// Keys: "evrak:" + document uuid, "uye:" + member uuid + ":" + photo path,
// "tekne:" + photo path, "yediemin:" + file uuid. `zaman` is the local time
// of the last store or read; the trimming removes the smallest first, so the
// least recently used files go first. After every store the cache is
// trimmed to its limit (400 MiB); one entry larger than that stays alone.
//
// Thread-safety: none of its own. Every routine runs under the caller's hold
// of Uygulama::vt. A store and its trimming passes are not one transaction
// (each statement commits by itself) but nothing else runs in between.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/vt.h"
#include "temel/sonuc.h"

namespace dokvara {

// The sum of `boyut` the cache may hold after a store.
inline constexpr int64_t ONBELLEK_SINIRI = 419'430'400;

// A file as the cache gives it back.
struct OnbellekDosyasi {
  std::string mime;  // empty when stored without one
  std::vector<uint8_t> veri;
};

// Stores or replaces the entry under `anahtar`, stamped now, then trims the
// cache to `sinir` bytes: up to 20 passes, each deleting the 20 least
// recently used entries other than this one while the total is above the
// limit. Every failure is ignored (the cache is an optimisation): a failed
// store leaves the old entry, or none, and the trimming still runs.
void dosya_onbellege_yaz(vt::Baglanti& b, std::string_view anahtar, std::string_view mime,
                         std::span<const uint8_t> veri, int64_t sinir = ONBELLEK_SINIRI);

// The entry under `anahtar`, made the most recently used (a failure of that
// refresh is ignored) unless `tazele` is false; nothing when there is none. A
// failed read gives the database's message. The refresh rewrites the entry's
// row, bytes and all, so a reader of a later piece of the same file leaves it
// to the first piece's read.
[[nodiscard]] Sonuc<std::optional<OnbellekDosyasi>> dosya_onbellekten_oku(vt::Baglanti& b,
                                                                        std::string_view anahtar,
                                                                        bool tazele = true);

// A piece of a cached file: its MIME type, the whole file's size and at most
// the asked number of bytes from the asked start.
struct OnbellekParcasi {
  std::string mime;
  std::size_t boyut = 0;
  std::vector<uint8_t> veri;
};

// Up to `en_cok` bytes of the entry under `anahtar` from byte `bas` on, read
// without loading the rest of the file and without marking the entry as used
// (the reader of the first piece did); nothing when there is no entry. A
// `bas` outside the file gives no bytes (the caller compares it with
// `boyut`); a failed read gives the database's message.
[[nodiscard]] Sonuc<std::optional<OnbellekParcasi>> dosya_onbellekten_parca_oku(vt::Baglanti& b,
                                                                              std::string_view anahtar,
                                                                              int64_t bas, std::size_t en_cok);

}  // namespace dokvara
