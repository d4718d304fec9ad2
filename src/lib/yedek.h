// Local backups: plain copies of the encrypted `marina.db` (still encrypted
// with this installation's key) in the folder `yedek` of the data folder,
// named "yedek-<local %Y%m%d-%H%M%S>-<kind>.db", the newest 10 kept. One a
// day from the background loop (kind `gunluk`) and one whenever the user asks
// (kind `elle`). There is no restore.
//
// Thread-safety: yedek_olustur holds Uygulama::vt from the checkpoint to the
// setting `son_yedek_gun`, so nothing writes the database during the copy and
// two backups never overlap at the copy; it creates the folder before and
// prunes after that hold. yedekleri_listele touches only the folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "temel/sonuc.h"

namespace dokvara {

struct Uygulama;

inline constexpr const char* YEDEK_KLASORU = "yedek";
inline constexpr const char* YEDEK_GUNLUK = "gunluk";
inline constexpr const char* YEDEK_ELLE = "elle";
// How many backups the pruning keeps.
inline constexpr std::size_t YEDEK_SAKLANAN = 10;

inline constexpr const char* YEDEK_YAZILAMADI = "Yedek yazılamadı: ";
// The checkpoint could not empty the write-ahead log (another connection
// still reads or writes it); a copy of the main file alone would then lack
// the newest changes.
inline constexpr const char* YEDEK_VT_MESGUL =
    "Yedek alınamadı: veritabanı meşgul, son değişiklikler ana dosyaya aktarılamadı.";

// Takes a backup of kind `tur` and answers {"ad": file name, "klasor": the
// backup folder's path}. On success the journal has a "Yedek" line with the
// size and `son_yedek_gun` holds today's local date; then backups beyond the
// newest 10 are deleted (only files whose names have the backup form).
// On failure: the folder's or the database's message, or YEDEK_YAZILAMADI
// with the file system's message; nothing is journalled or pruned, except
// that a failing `son_yedek_gun` write keeps the copy and its journal line.
// Requires: `tur` is a lower-case word (YEDEK_GUNLUK or YEDEK_ELLE).
[[nodiscard]] Sonuc<nlohmann::json> yedek_olustur(Uygulama& u, std::string_view tur);

// Every entry of `veri_klasoru`/yedek as {"ad": name, "boyut": size in bytes},
// sorted by name in descending byte order (newest backup first); names that
// are not valid UTF-8 have the bad bytes replaced. An empty array when the
// folder is missing or cannot be read; unreadable entries are skipped.
nlohmann::json yedekleri_listele(const std::filesystem::path& veri_klasoru);

// True for names of the form yedek-YYYYMMDD-HHMMSS-<kind>.db, the kind being
// one or more of a-z, 0-9 and "_".
bool yedek_adi_mi(std::string_view ad);

// The journal line of a backup: "Günlük" for exactly `gunluk`, else "Elle",
// then " yerel yedek alındı · ", the size in MiB with one decimal and a comma,
// and " MB".
std::string yedek_gunluk_metni(std::string_view tur, uint64_t boyut);

}  // namespace dokvara
