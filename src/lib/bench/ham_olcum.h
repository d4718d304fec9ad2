// The raw floors that benchmarks compare the program with, written with
// SQLite's own API so that nothing of the store's code is in them.
// Benchmarks only; a statement belongs to the caller's one thread.
#pragma once

#include <string>
#include <string_view>

#include <sqlite3.h>

namespace dokvara::ham {

// The stored views of each table in `tablolar` (a range of texts) spliced
// into one answer text {"table":[view,...],...} with a prepared
// "SELECT veri FROM kayit WHERE tablo = ?1"; nothing parsed.
template <class Adlar>
std::string tablolar_metni(sqlite3_stmt* veri_sec, const Adlar& tablolar) {
  std::string metin = "{";
  for (const auto& ad : tablolar) {
    const std::string_view tablo(ad);
    if (metin.size() > 1) metin += ',';
    metin += '"';
    metin += tablo;
    metin += "\":[";
    bool ilk = true;
    sqlite3_bind_text(veri_sec, 1, tablo.data(), static_cast<int>(tablo.size()), SQLITE_STATIC);
    while (sqlite3_step(veri_sec) == SQLITE_ROW) {
      if (!ilk) metin += ',';
      ilk = false;
      metin.append(reinterpret_cast<const char*>(sqlite3_column_text(veri_sec, 0)),
                   static_cast<std::size_t>(sqlite3_column_bytes(veri_sec, 0)));
    }
    sqlite3_reset(veri_sec);
    metin += ']';
  }
  metin += '}';
  return metin;
}

}  // namespace dokvara::ham
