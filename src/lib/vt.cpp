/*
 * Wraps SQLite's C interface so that compiled statements are reused by SQL text and failures come
 * back as Sonuc values carrying a message. Baglanti::hazirla takes an idle statement from the
 * shared Onbellek or compiles one; the caller binds, steps and reads it through Deyim, whose
 * destructor hands it back under the same text. Messages come from the connection's last error
 * state, so they are built before another SQLite call can replace it. Islem sits on top and sends
 * BEGIN, COMMIT and ROLLBACK through toplu.
 */
#include "lib/vt.h"

#include <algorithm>
#include <cassert>
#include <list>
#include <utility>

#include <sqlite3.h>

#include "lib/kilit.h"

namespace dokvara::vt {

namespace detay {

// The idle statements of one connection, most recently used first. It lives
// on the heap and is shared with every checked-out statement, so that a
// statement can come back (or be finalised) whatever happened to the
// connection's object in the meantime.
struct Onbellek {
  // An entry owns its statement while it is in the list. The same text may appear twice, because
  // two statements with equal SQL can be checked out together and both come back.
  struct Kayit {
    std::string sql;
    sqlite3_stmt* st;
  };
  std::list<Kayit> bostakiler;
  // Cleared when the connection closes: statements checked in afterwards are
  // finalised, which lets sqlite3_close_v2 finish.
  bool acik = true;

  // Removing the entry passes ownership to the caller, so a nested request for the same SQL finds
  // nothing here and hazirla compiles another. The match is byte for byte: a different space or
  // letter case is a miss.
  sqlite3_stmt* al(std::string_view sql) {
    for (auto it = bostakiler.begin(); it != bostakiler.end(); ++it) {
      if (it->sql == sql) {
        sqlite3_stmt* st = it->st;
        bostakiler.erase(it);
        return st;
      }
    }
    return nullptr;
  }

  void geri_ver(std::string sql, sqlite3_stmt* st) {
    if (!acik) {
      sqlite3_finalize(st);
      return;
    }
    // The reset ends any unfinished read, so an idle statement holds no lock. Its return code
    // repeats the failure of the last step, which adim has already reported. Clearing the bindings
    // keeps old values from reaching the next user.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    bostakiler.push_front(Kayit{std::move(sql), st});
    // With 16 idle statements, a returning one makes 17, and the one at the back, unused for
    // longest, is finalised.
    while (bostakiler.size() > DEYIM_ONBELLEGI) {
      sqlite3_finalize(bostakiler.back().st);
      bostakiler.pop_back();
    }
  }

  void kapat() {
    acik = false;
    for (auto& k : bostakiler) sqlite3_finalize(k.st);
    bostakiler.clear();
  }
};

}  // namespace detay

namespace {

// The two faults of the disk under the data get texts of their own: the
// library's English words would be all the user sees of them.
const char* disk_metni(int kod) {
  // The connection reports extended codes, which keep the basic code in the low byte.
  // SQLITE_READONLY_DBMOVED is 1032, and 1032 & 0xff is 8, SQLITE_READONLY.
  switch (kod & 0xff) {
    case SQLITE_FULL:
      return VT_DISK_DOLU;
    case SQLITE_READONLY:
      return VT_SALT_OKUNUR;
    default:
      return nullptr;
  }
}

// Returns a copy, since SQLite's own message buffer may be overwritten by the next call on the
// connection.
std::string db_mesaji(sqlite3* db) {
  if (const char* disk = disk_metni(sqlite3_errcode(db))) return disk;
  const char* m = sqlite3_errmsg(db);
  return m != nullptr ? std::string(m) : std::string("bilinmeyen veritabanı hatası");
}

// Only blanks and semicolons may follow the one statement of hazirla.
bool yalniz_bosluk(const char* p, const char* son) {
  // Stops at the given end, not at a terminator, because the SQL arrives as a view. A tail of " ;"
  // passes, while a trailing "-- note" fails at its first dash.
  for (; p < son; ++p) {
    char c = *p;
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != ';')
      return false;
  }
  return true;
}

// A non-null address for empty texts and blobs: SQLite binds NULL for a null
// pointer, which would turn "" into NULL.
constexpr char BOS[1] = {0};

}  // namespace

// ---- Deyim ----------------------------------------------------------------

Deyim::Deyim(std::shared_ptr<detay::Onbellek> o, sqlite3_stmt* st, std::string sql)
    : onbellek_(std::move(o)), st_(st), sql_(std::move(sql)) {}

Deyim::Deyim(Deyim&& o) noexcept
    : onbellek_(std::move(o.onbellek_)), st_(o.st_), sql_(std::move(o.sql_)) {
  // The null pointer marks the source as emptied, so that only one of the two objects gives the
  // statement back.
  o.st_ = nullptr;
}

Deyim::~Deyim() {
  if (st_ == nullptr) return;
  onbellek_->geri_ver(std::move(sql_), st_);
}

// SQLite's count is the highest parameter number, so a statement that uses only ?3 accepts 1 to 3
// here.
Sonuc<void> Deyim::parametre_denetle(int no) const {
  int adet = sqlite3_bind_parameter_count(st_);
  if (no < 1 || no > adet)
    return hata("SQL parametresi ?" + std::to_string(no) + " yok (deyimde " +
                std::to_string(adet) + " parametre var).");
  return {};
}

Sonuc<void> Deyim::sutun_denetle(int i) const {
  // This count is 0 while no row is ready, which makes every index fail. The count from
  // sutun_sayisi does not depend on a row.
  int adet = sqlite3_data_count(st_);
  if (i < 0 || i >= adet)
    return hata("SQL sütunu " + std::to_string(i) + " yok (satırda " + std::to_string(adet) +
                " sütun var).");
  return {};
}

// Binding after a step without a reset in between ends here with SQLITE_MISUSE, so a loop that
// reuses one statement calls sifirla before it binds again.
Sonuc<void> Deyim::baglama_sonucu(int rc) const {
  if (rc != SQLITE_OK) return hata(db_mesaji(sqlite3_db_handle(st_)));
  return {};
}

Sonuc<void> Deyim::bagla(int no, std::nullptr_t) {
  TRY(parametre_denetle(no));
  return baglama_sonucu(sqlite3_bind_null(st_, no));
}

Sonuc<void> Deyim::bagla(int no, int64_t deger) {
  TRY(parametre_denetle(no));
  return baglama_sonucu(sqlite3_bind_int64(st_, no, deger));
}

Sonuc<void> Deyim::bagla(int no, double deger) {
  TRY(parametre_denetle(no));
  return baglama_sonucu(sqlite3_bind_double(st_, no, deger));
}

Sonuc<void> Deyim::bagla(int no, std::string_view metin) {
  TRY(parametre_denetle(no));
  const char* veri = metin.empty() ? BOS : metin.data();
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may be
  // temporary. The length is passed, so no terminator is needed.
  return baglama_sonucu(
      sqlite3_bind_text64(st_, no, veri, metin.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Sonuc<void> Deyim::bagla(int no, const std::optional<std::string>& metin) {
  // An absent value becomes SQL NULL, while a present but empty string goes on to the text
  // overload and stays an empty text.
  if (!metin) return bagla(no, nullptr);
  return bagla(no, std::string_view(*metin));
}

Sonuc<void> Deyim::bagla_blob(int no, std::span<const uint8_t> bayt) {
  TRY(parametre_denetle(no));
  const void* veri = bayt.empty() ? static_cast<const void*>(BOS) : bayt.data();
  return baglama_sonucu(sqlite3_bind_blob64(st_, no, veri, bayt.size(), SQLITE_TRANSIENT));
}

Sonuc<bool> Deyim::adim() {
  int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // A lock still held by another connection when the busy time-out runs out also ends here, as an
  // error and not as "done".
  return hata(db_mesaji(sqlite3_db_handle(st_)));
}

Sonuc<void> Deyim::calistir() {
  // Rows, if there are some, are stepped over and dropped. TRY leaves the loop at the first
  // failure.
  while (TRY(adim())) {
  }
  return {};
}

int Deyim::sutun_sayisi() const { return sqlite3_column_count(st_); }

Sonuc<int> Deyim::sutun_turu(int i) const {
  TRY(sutun_denetle(i));
  return sqlite3_column_type(st_, i);
}

Sonuc<std::optional<int64_t>> Deyim::tamsayi(int i) const {
  TRY(sutun_denetle(i));
  // The type is asked first because SQLite would return 0 for NULL, which could not be told from a
  // stored 0.
  if (sqlite3_column_type(st_, i) == SQLITE_NULL) return std::optional<int64_t>();
  return std::optional<int64_t>(sqlite3_column_int64(st_, i));
}

Sonuc<std::optional<double>> Deyim::ondalik(int i) const {
  TRY(sutun_denetle(i));
  if (sqlite3_column_type(st_, i) == SQLITE_NULL) return std::optional<double>();
  return std::optional<double>(sqlite3_column_double(st_, i));
}

Sonuc<std::optional<std::string>> Deyim::metin(int i) const {
  TRY(sutun_denetle(i));
  if (sqlite3_column_type(st_, i) == SQLITE_NULL) return std::optional<std::string>();
  const unsigned char* p = sqlite3_column_text(st_, i);
  // Not NULL, so a null pointer here means SQLite ran out of memory.
  if (p == nullptr) return hata(db_mesaji(sqlite3_db_handle(st_)));
  // The length is asked after the text: fetching the text may convert the value to UTF-8, and the
  // byte count must describe the converted form. Using it also keeps zero bytes inside the text.
  int uzunluk = sqlite3_column_bytes(st_, i);
  return std::optional<std::string>(
      std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(uzunluk)));
}

Sonuc<std::optional<std::vector<uint8_t>>> Deyim::blob(int i) const {
  TRY(sutun_denetle(i));
  if (sqlite3_column_type(st_, i) == SQLITE_NULL) return std::optional<std::vector<uint8_t>>();
  const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st_, i));
  int uzunluk = sqlite3_column_bytes(st_, i);
  // A zero-length blob comes back as a null pointer; anything longer must not.
  if (p == nullptr && uzunluk > 0) return hata(db_mesaji(sqlite3_db_handle(st_)));
  if (p == nullptr) return std::optional<std::vector<uint8_t>>(std::vector<uint8_t>());
  return std::optional<std::vector<uint8_t>>(std::vector<uint8_t>(p, p + uzunluk));
}

// The view points into SQLite's memory. It also ends when this Deyim is destroyed, since going
// back to the cache resets the statement.
Sonuc<std::optional<std::string_view>> Deyim::metin_yeri(int i) const {
  TRY(sutun_denetle(i));
  if (sqlite3_column_type(st_, i) == SQLITE_NULL) return std::optional<std::string_view>();
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
  if (p == nullptr) return hata(db_mesaji(sqlite3_db_handle(st_)));
  return std::optional<std::string_view>(
      std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, i))));
}

int Deyim::parametre_sayisi() const { return sqlite3_bind_parameter_count(st_); }

void Deyim::sifirla() { sqlite3_reset(st_); }

// Needs no current row, as names belong to the compiled statement. An index out of range gives an
// empty string.
std::string Deyim::sutun_adi(int i) const {
  const char* ad = sqlite3_column_name(st_, i);
  return ad != nullptr ? std::string(ad) : std::string();
}

// ---- Baglanti -------------------------------------------------------------

Baglanti::Baglanti(sqlite3* db) : db_(db), onbellek_(std::make_shared<detay::Onbellek>()) {}

Baglanti::Baglanti(Baglanti&& o) noexcept
    : db_(std::exchange(o.db_, nullptr)),
      onbellek_(std::move(o.onbellek_)),
      kilit_(std::exchange(o.kilit_, nullptr)) {}

Baglanti& Baglanti::operator=(Baglanti&& o) noexcept {
  if (this != &o) {
    // The old connection is closed before its members are overwritten, or its handle would be
    // lost. The self-check keeps an object from closing the handle it is about to keep.
    kapat();
    db_ = std::exchange(o.db_, nullptr);
    onbellek_ = std::move(o.onbellek_);
    kilit_ = std::exchange(o.kilit_, nullptr);
  }
  return *this;
}

Baglanti::~Baglanti() { kapat(); }

void Baglanti::kapat() {
  // A moved-from object has neither handle nor cache, so this test must come before the cache is
  // touched.
  if (db_ == nullptr) return;
  onbellek_->kapat();
  onbellek_.reset();
  // close_v2: should a statement still be checked out, the handle closes once
  // that statement is finalised on its way back.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

Sonuc<Baglanti> Baglanti::ac(const std::filesystem::path& yol) {
  sqlite3* db = nullptr;
  const int bayraklar = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                        SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(yol.c_str(), &db, bayraklar, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails. It holds the message, so the text
    // is copied first and the handle closed after; closing a null one does nothing.
    std::string mesaj = db != nullptr ? db_mesaji(db) : std::string(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return hata(std::move(mesaj));
  }
  // From here on b owns the handle, and its destructor closes it if the time-out cannot be set.
  Baglanti b(db);
  rc = sqlite3_busy_timeout(db, 5000);
  if (rc != SQLITE_OK) return hata(db_mesaji(db));
  return b;
}

Sonuc<void> Baglanti::toplu(const std::string& sql) {
  char* hata_metni = nullptr;
  // Execution stops at the first failing statement. Those before it keep their effect unless the
  // batch runs inside a transaction.
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &hata_metni);
  if (rc == SQLITE_OK) return {};
  // For a full disk or a read-only database the library's text is passed over, and db_mesaji
  // supplies the wording of our own.
  std::string mesaj = hata_metni != nullptr && disk_metni(rc) == nullptr ? std::string(hata_metni) : db_mesaji(db_);
  sqlite3_free(hata_metni);
  return hata(std::move(mesaj));
}

Sonuc<Deyim> Baglanti::hazirla(std::string_view sql) {
  // A cached text has already passed the checks below, so they are not repeated.
  if (sqlite3_stmt* st = onbellek_->al(sql)) return Deyim(onbellek_, st, std::string(sql));
  sqlite3_stmt* st = nullptr;
  const char* kalan = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &st, &kalan);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    return hata(db_mesaji(db_));
  }
  // Text made only of blanks or comments compiles without an error but yields no statement.
  if (st == nullptr) return hata("Boş SQL deyimi.");
  // kalan points just past the first statement: "SELECT 1; SELECT 2" leaves " SELECT 2" and is
  // refused, where SQLite alone would silently ignore the rest.
  if (!yalniz_bosluk(kalan, sql.data() + sql.size())) {
    sqlite3_finalize(st);
    return hata("Tek bir SQL deyimi bekleniyordu.");
  }
  return Deyim(onbellek_, st, std::string(sql));
}

Sonuc<int64_t> Baglanti::tek_tamsayi(std::string_view sql) {
  // Further rows are ignored; leaving the function resets d and returns it to the cache.
  Deyim d = TRY(hazirla(sql));
  if (!TRY(d.adim())) return hata("Sorgu satır döndürmedi.");
  std::optional<int64_t> deger = TRY(d.tamsayi(0));
  if (!deger) return hata("Sorgunun değeri boş.");
  return *deger;
}

Sonuc<std::vector<uint8_t>> Baglanti::blob_parcasi(const char* tablo, const char* sutun, int64_t satir,
                                                  int64_t bas, std::size_t en_cok) {
  sqlite3_blob* blob = nullptr;
  if (sqlite3_blob_open(db_, "main", tablo, sutun, satir, 0, &blob) != SQLITE_OK) {
    std::string mesaj = db_mesaji(db_);
    sqlite3_blob_close(blob);
    return hata(std::move(mesaj));
  }
  const int64_t boyut = sqlite3_blob_bytes(blob);
  if (bas < 0 || bas > boyut) {
    sqlite3_blob_close(blob);
    return hata("Değerin istenen parçası yok.");
  }
  // For a value of 10 bytes, bas 8 and en_cok 5 give 2 bytes, and bas 10 gives none. The size
  // never exceeds the value's, which SQLite reports as an int, so the casts in the read below lose
  // nothing.
  std::vector<uint8_t> parca(static_cast<std::size_t>(std::min<int64_t>(boyut - bas, static_cast<int64_t>(en_cok))));
  const int rc = parca.empty() ? SQLITE_OK
                               : sqlite3_blob_read(blob, parca.data(), static_cast<int>(parca.size()),
                                                   static_cast<int>(bas));
  // The message is taken before the close, which may replace the connection's error state.
  std::string mesaj = rc == SQLITE_OK ? std::string() : db_mesaji(db_);
  sqlite3_blob_close(blob);
  if (rc != SQLITE_OK) return hata(std::move(mesaj));
  return parca;
}

// Counts the latest INSERT, UPDATE or DELETE without the changes made by its triggers;
// toplam_degisen includes those.
int64_t Baglanti::degisen_satir() const { return sqlite3_changes64(db_); }
int64_t Baglanti::toplam_degisen() const { return sqlite3_total_changes64(db_); }
int64_t Baglanti::son_satir_no() const { return sqlite3_last_insert_rowid(db_); }
std::string Baglanti::son_hata() const { return db_mesaji(db_); }
// SQLite leaves autocommit mode at BEGIN and returns to it at COMMIT or ROLLBACK, including a
// rollback it makes by itself.
bool Baglanti::islem_acik() const { return sqlite3_get_autocommit(db_) == 0; }
bool Baglanti::kilidi_tutuluyor() const { return kilit_ == nullptr || kilit_->bu_is_parcacigi_tutuyor(); }

// ---- Islem ----------------------------------------------------------------

Sonuc<Islem> Islem::baslat(Baglanti& b) {
  // IMMEDIATE takes the write lock now, so a competing writer is met here and not halfway through
  // the work. Inside an open transaction BEGIN fails, and since no guard is created, the outer one
  // is left alone.
  TRY(b.toplu("BEGIN IMMEDIATE"));
  // The guard keeps the connection's address, so the Baglanti must neither move nor be destroyed
  // before it.
  return Islem(&b);
}

Islem::Islem(Islem&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}

Islem::~Islem() {
  if (b_ == nullptr) return;
  // Some failures (a full disk, an interrupt) already rolled the transaction
  // back; a second ROLLBACK would only fail.
  if (b_->islem_acik()) (void)b_->toplu("ROLLBACK");
}

Sonuc<void> Islem::onayla() {
  assert(b_ != nullptr);
  TRY(b_->toplu("COMMIT"));
  // Reached only after a successful COMMIT. It disarms the destructor, and a second onayla would
  // trip the assertion.
  b_ = nullptr;
  return {};
}

std::string vt_hata_metni(const Baglanti& b) { return b.son_hata(); }

}  // namespace dokvara::vt
