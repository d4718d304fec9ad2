// The fake marina server's data: its tables of JSON records and the numbered
// change log that clients pull by cursor. Every write through this class
// appends to the log, so a later pull sees it, deletions included.
//
// Not thread-safe by itself: SahteMarina holds its lock around every use.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dokvara::test {

// Where a change was made, as the change log tells it (`k`, `c`).
struct Kaynak {
  std::string k = "web";         // "web", "masaustu", "mobil", "ilk", ...
  std::optional<int64_t> c;      // the device that made it, for "masaustu"
};

// One entry of the change log.
struct Degisiklik {
  int64_t imlec = 0;             // its position; positions grow by one
  std::string t;                 // table
  int64_t id = 0;                // the record's server id
  std::string i;                 // "U" upsert, "D" deletion
  std::string u;                 // the record's uuid
  nlohmann::json v;              // the record after the change ("U" only)
  Kaynak kaynak;

  // The change as the server sends it: {t, id, i, u, v, k, c}.
  nlohmann::json json_bicimi() const;
  // The same as compact JSON text, written once and kept (a change never
  // changes once logged).
  const std::string& metin() const;

 private:
  mutable std::string metin_;
};

class MarinaVerisi {
 public:
  MarinaVerisi();

  // The tables a client loads, created empty.
  static const std::vector<std::string>& tablo_adlari();

  bool tablo_var(const std::string& tablo) const { return tablolar_.contains(tablo); }

  // Adds a record: a new server id, the uuid given in `alanlar` or a new one,
  // `created_at` and `updated_at` unless given. Returns the stored record.
  nlohmann::json ekle(const std::string& tablo, nlohmann::json alanlar, const Kaynak& kaynak = {"ilk", {}});

  // Sets the given fields of a record over its current ones. Returns the
  // stored record, or nullopt when the table has no record with that uuid.
  std::optional<nlohmann::json> guncelle(const std::string& tablo, const std::string& uuid,
                                         const nlohmann::json& alanlar, const Kaynak& kaynak = {});

  // Removes a record and logs its deletion; false when there was none.
  bool sil(const std::string& tablo, const std::string& uuid, const Kaynak& kaynak = {});

  const nlohmann::json* bul(const std::string& tablo, const std::string& uuid) const;
  const nlohmann::json* bul(const std::string& tablo, int64_t id) const;
  // The id the next record of the table will get.
  int64_t sonraki_id(const std::string& tablo) const;
  // The records of a table in id order (empty for an unknown table).
  std::vector<nlohmann::json> kayitlar(const std::string& tablo) const;

  // The newest log position (0 for an empty log).
  int64_t son_imlec() const { return gunluk_.empty() ? 0 : gunluk_.back().imlec; }
  // Changes after position `sonra`, at most `limit`, as the pull's reply
  // {degisiklikler, imlec, daha_var}.
  nlohmann::json sayfa(int64_t sonra, int64_t limit) const;
  // The same reply with `imlec_son`, as JSON text put together from the
  // changes' kept texts, so that serving a large log costs no more than
  // copying it.
  std::string sayfa_metni(int64_t sonra, int64_t limit, int64_t imlec_son) const;
  const std::vector<Degisiklik>& gunluk() const { return gunluk_; }

  // The server's data set is replaced: the log starts again from position 1
  // with one "ilk" upsert per record, so a client's cursor is now ahead of it.
  void veri_setini_yenile();

  // The whole data (tables, ids, log) as one JSON value, and back: what the
  // demo marina keeps across its runs. `json_den` gives nullopt for a value
  // that does not read as one written by `json_bicimi`.
  nlohmann::json json_bicimi() const;
  static std::optional<MarinaVerisi> json_den(const nlohmann::json& j);

 private:
  void kaydet(const std::string& tablo, const std::string& islem, const nlohmann::json& kayit,
              const Kaynak& kaynak);

  std::map<std::string, std::map<int64_t, nlohmann::json>> tablolar_;
  std::map<std::string, std::map<std::string, int64_t>> uuid_dizini_;
  std::map<std::string, int64_t> son_id_;
  std::vector<Degisiklik> gunluk_;
};

}  // namespace dokvara::test
