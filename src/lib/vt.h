// The thin layer over the encrypted SQLite connection that every store module
// uses: an owning connection with a cache of 16 prepared statements, a checked-
// out statement with binding and column readers, and a transaction guard.
//
// Thread-safety: none of its own. The one connection lives in
// Uygulama::vt (a KirilabilirKilit) and is used only by its holder, for one
// store operation or one transaction at a time. A statement or transaction
// taken from a connection belongs to that holder and ends before the hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "temel/sonuc.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dokvara {
class KilitSahibi;
}

namespace dokvara::vt {

class Baglanti;

// How many idle prepared statements a connection keeps (least recently used
// ones are finalised first). Checked-out statements are not counted.
inline constexpr std::size_t DEYIM_ONBELLEGI = 16;

namespace detay {
struct Onbellek;
}

// A prepared statement taken from the connection's cache. On destruction it is
// reset, its bindings are cleared and it goes back to the cache. Parameters are
// numbered from 1 (?1, ?2, ...), columns from 0.
//
// A statement may outlive its connection's object (it is then finalised
// instead of cached), but it must not be used after the connection closed.
class Deyim {
 public:
  Deyim(Deyim&& o) noexcept;
  Deyim& operator=(Deyim&&) = delete;
  Deyim(const Deyim&) = delete;
  ~Deyim();

  // Binding. A parameter number outside the statement's parameters is an
  // error of our own (it would otherwise stay NULL without a word). An empty
  // text binds an empty text and an empty span an empty blob, never NULL.
  [[nodiscard]] Sonuc<void> bagla(int no, std::nullptr_t);
  [[nodiscard]] Sonuc<void> bagla(int no, int64_t deger);
  [[nodiscard]] Sonuc<void> bagla(int no, double deger);
  [[nodiscard]] Sonuc<void> bagla(int no, std::string_view metin);
  [[nodiscard]] Sonuc<void> bagla(int no, const std::optional<std::string>& metin);
  [[nodiscard]] Sonuc<void> bagla_blob(int no, std::span<const uint8_t> bayt);
  // Bytes bind as a blob, so that yurut takes them beside texts and numbers.
  [[nodiscard]] Sonuc<void> bagla(int no, std::span<const uint8_t> bayt) { return bagla_blob(no, bayt); }
  // Without these, an int or a string literal would be ambiguous.
  [[nodiscard]] Sonuc<void> bagla(int no, int deger) { return bagla(no, static_cast<int64_t>(deger)); }
  [[nodiscard]] Sonuc<void> bagla(int no, const char* metin) { return bagla(no, std::string_view(metin)); }
  [[nodiscard]] Sonuc<void> bagla(int no, const std::string& metin) { return bagla(no, std::string_view(metin)); }

  // Steps once: true when a row is ready, false when the statement is done.
  [[nodiscard]] Sonuc<bool> adim();
  // Steps until done, for statements that return no rows.
  [[nodiscard]] Sonuc<void> calistir();

  // Column readers of the current row. An index outside the row (or any
  // index when no row is ready) is an error of our own. SQL NULL is nothing.
  int sutun_sayisi() const;
  [[nodiscard]] Sonuc<int> sutun_turu(int i) const;  // SQLITE_INTEGER, ...
  [[nodiscard]] Sonuc<std::optional<int64_t>> tamsayi(int i) const;
  [[nodiscard]] Sonuc<std::optional<double>> ondalik(int i) const;
  [[nodiscard]] Sonuc<std::optional<std::string>> metin(int i) const;
  [[nodiscard]] Sonuc<std::optional<std::vector<uint8_t>>> blob(int i) const;
  std::string sutun_adi(int i) const;
  // A text column of the current row read in place, without a copy; valid
  // until the statement steps again or is reset. SQL NULL is nothing.
  [[nodiscard]] Sonuc<std::optional<std::string_view>> metin_yeri(int i) const;

  // How many parameters the statement has.
  int parametre_sayisi() const;
  // Makes the statement ready to run again (its bindings stay, to be bound
  // anew). The outcome of its last run is not reported again.
  void sifirla();

 private:
  friend class Baglanti;
  friend struct HamErisim;
  sqlite3_stmt* ham() const { return st_; }
  Deyim(std::shared_ptr<detay::Onbellek> o, sqlite3_stmt* st, std::string sql);
  [[nodiscard]] Sonuc<void> parametre_denetle(int no) const;
  [[nodiscard]] Sonuc<void> sutun_denetle(int i) const;
  [[nodiscard]] Sonuc<void> baglama_sonucu(int rc) const;
  std::shared_ptr<detay::Onbellek> onbellek_;
  sqlite3_stmt* st_;
  std::string sql_;
};

// The connection. Closing happens in the destructor; it never fails towards
// the caller.
class Baglanti {
 public:
  // Opens (creating when absent) with READWRITE|CREATE|URI|NOMUTEX|EXRESCODE
  // and a busy time-out of 5000 ms. On failure nothing stays open.
  [[nodiscard]] static Sonuc<Baglanti> ac(const std::filesystem::path& yol);

  Baglanti(Baglanti&& o) noexcept;
  Baglanti& operator=(Baglanti&& o) noexcept;
  Baglanti(const Baglanti&) = delete;
  ~Baglanti();

  // Runs a batch of statements (the schema, the key pragma, checkpoints).
  // The error is SQLite's message, which never repeats the SQL text.
  [[nodiscard]] Sonuc<void> toplu(const std::string& sql);

  // Prepares through the cache of 16. A statement already checked out is
  // never handed out twice: nested use of the same SQL gets a fresh one.
  // The text must hold exactly one statement.
  [[nodiscard]] Sonuc<Deyim> hazirla(std::string_view sql);

  // Up to `en_cok` bytes of the blob in `sutun` of the row `satir` of `tablo`,
  // from byte `bas` on (fewer at its end, none from its end on), read in
  // place without loading the rest of the value. `bas` past the end is an
  // error of our own.
  [[nodiscard]] Sonuc<std::vector<uint8_t>> blob_parcasi(const char* tablo, const char* sutun, int64_t satir,
                                                         int64_t bas, std::size_t en_cok);

  // Convenience: one integer of the first row's first column (count(*)).
  // No row or a NULL value is an error.
  [[nodiscard]] Sonuc<int64_t> tek_tamsayi(std::string_view sql);

  int64_t degisen_satir() const;     // rows changed by the last statement
  int64_t toplam_degisen() const;    // rows changed since the connection opened
  int64_t son_satir_no() const;      // rowid of the last insert
  std::string son_hata() const;      // the library's message of the last failure
  bool islem_acik() const;           // whether a transaction is open

  // The lock whose holder alone may use this connection (set by whoever
  // keeps the connection under a KirilabilirKilit). kilidi_tutuluyor() is
  // true when none is set, or when the calling thread holds it.
  void kilide_bagla(const KilitSahibi* kilit) { kilit_ = kilit; }
  bool kilidi_tutuluyor() const;

 private:
  friend struct HamErisim;
  explicit Baglanti(sqlite3* db);
  sqlite3* ham() const { return db_; }
  void kapat();
  sqlite3* db_ = nullptr;
  std::shared_ptr<detay::Onbellek> onbellek_;
  const KilitSahibi* kilit_ = nullptr;
};

// The library's own handles, for tests and benchmarks that reach SQLite
// directly (the statement cache, raw floors to measure against). The
// program's modules use the members above.
struct HamErisim {
  static sqlite3* db(const Baglanti& b) { return b.ham(); }
  static sqlite3_stmt* deyim(const Deyim& d) { return d.ham(); }
};

// A transaction (BEGIN IMMEDIATE) that rolls back unless committed. A failed
// commit leaves it open, so that the destructor still rolls it back.
class Islem {
 public:
  [[nodiscard]] static Sonuc<Islem> baslat(Baglanti& b);
  Islem(Islem&& o) noexcept;
  Islem& operator=(Islem&&) = delete;
  Islem(const Islem&) = delete;
  ~Islem();
  [[nodiscard]] Sonuc<void> onayla();

 private:
  explicit Islem(Baglanti* b) : b_(b) {}
  Baglanti* b_;
};

// Prepares `sql` through the cache, binds the arguments to ?1, ?2, ... in
// order and steps it to its end (for statements that return no rows).
template <class... A>
[[nodiscard]] Sonuc<void> yurut(Baglanti& b, std::string_view sql, const A&... argumanlar) {
  Deyim d = TRY(b.hazirla(sql));
  int no = 0;
  Sonuc<void> baglandi;
  ((baglandi = baglandi ? d.bagla(++no, argumanlar) : baglandi), ...);
  if (!baglandi) return baglandi;
  return d.calistir();
}

// The database library's own message for the last failure on this connection.
std::string vt_hata_metni(const Baglanti& b);

// The database's message for a full disk (SQLITE_FULL) and for a database
// or folder that cannot be written (SQLITE_READONLY), in place of the
// library's own words.
inline constexpr const char* VT_DISK_DOLU = "Disk dolu: değişiklik kaydedilemedi. Diskte yer açıp yeniden deneyin.";
inline constexpr const char* VT_SALT_OKUNUR =
    "Veri klasörüne yazılamıyor (salt okunur): değişiklik kaydedilemedi.";

}  // namespace dokvara::vt
