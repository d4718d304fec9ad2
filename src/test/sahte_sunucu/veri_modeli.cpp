/*
 * Keeps the marina's tables in memory as JSON records, next to a log of changes that clients read
 * by cursor. ekle, guncelle and sil change the record first and then append to the log through
 * kaydet, so the log's order is the order of the changes. Reading goes two ways: bul and kayitlar
 * give the present records, sayfa and sayfa_metni give the log after a cursor. json_bicimi and
 * json_den carry tables, id counters and log to JSON and back. Nothing here takes a lock, so
 * callers have to keep calls on one object apart.
 */
#include "test/sahte_sunucu/veri_modeli.h"

#include <algorithm>

#include "test/sahte_sunucu/yardimci.h"

namespace dokvara::test {

using nlohmann::json;

// The record's fields go out only with "U" and the device id only when a device made the change.
// The cursor is left out; the saved state adds it for itself.
json Degisiklik::json_bicimi() const {
  nlohmann::json d = {{"t", t}, {"id", id}, {"i", i}, {"u", u}, {"k", kaynak.k}};
  if (i == "U") d["v"] = v;
  if (kaynak.c) d["c"] = *kaynak.c;
  return d;
}

// The text is built at the first call and kept, so a logged entry must not change after that. An
// empty string can serve as the mark for "not built yet" because an object's text is never empty.
const std::string& Degisiklik::metin() const {
  if (metin_.empty()) metin_ = json_metni(json_bicimi());
  return metin_;
}

// The order counts: veri_setini_yenile logs the tables in this sequence, members before the boats
// and dues that refer to them. A table missing from the list is not logged there.
const std::vector<std::string>& MarinaVerisi::tablo_adlari() {
  static const std::vector<std::string> adlar = {
      "members",          "boats",           "piers",
      "member_dues",      "member_collections", "financial_transactions",
      "service_requests", "member_feedback", "work_orders",
      "fault_reports",    "pier_reservations", "users",
      "payment_receipts", "member_feedback_updates", "meters",
      "meter_readings",   "contracts",       "news_posts",
      "member_documents", "yediemin_urunler", "yediemin_evraklar",
      "yediemin_kalemler", "yediemin_dosyalar"};
  return adlar;
}

MarinaVerisi::MarinaVerisi() {
  for (const auto& ad : tablo_adlari()) {
    // Indexing alone creates the entry, so a table without records still shows up in the saved
    // state as an empty array.
    tablolar_[ad];
    uuid_dizini_[ad];
  }
}

// The record is copied into the entry, so a later update does not alter what an earlier entry
// says. For a deletion only the id and the uuid are kept.
void MarinaVerisi::kaydet(const std::string& tablo, const std::string& islem, const nlohmann::json& kayit,
                          const Kaynak& kaynak) {
  Degisiklik d;
  d.imlec = son_imlec() + 1;
  d.t = tablo;
  d.id = kayit.value("id", int64_t{0});
  d.i = islem;
  d.u = metin(kayit, "uuid");
  if (islem == "U") d.v = kayit;
  d.kaynak = kaynak;
  gunluk_.push_back(std::move(d));
}

json MarinaVerisi::ekle(const std::string& tablo, json alanlar, const Kaynak& kaynak) {
  if (!alanlar.is_object()) alanlar = json::object();
  auto& kayitlar = tablolar_[tablo];
  // The counter starts at 0, so the first record gets id 1, and an id in the caller's fields is
  // overwritten. sil leaves the counter alone, so the id of a deleted record is not given out
  // again.
  int64_t id = ++son_id_[tablo];
  alanlar["id"] = id;
  if (metin(alanlar, "uuid").empty()) alanlar["uuid"] = uuid_uret();
  std::string simdi = simdi_metni();
  if (!alanlar.contains("created_at")) alanlar["created_at"] = simdi;
  if (!alanlar.contains("updated_at")) alanlar["updated_at"] = simdi;
  uuid_dizini_[tablo][alanlar["uuid"].get<std::string>()] = id;
  kayitlar[id] = alanlar;
  kaydet(tablo, "U", alanlar, kaynak);
  return alanlar;
}

// An unknown table or uuid gives nullopt and logs nothing. Fields that are not named keep their
// values, and even an update without fields renews updated_at and adds an entry.
std::optional<json> MarinaVerisi::guncelle(const std::string& tablo, const std::string& uuid, const json& alanlar,
                                           const Kaynak& kaynak) {
  auto t = uuid_dizini_.find(tablo);
  if (t == uuid_dizini_.end()) return std::nullopt;
  auto k = t->second.find(uuid);
  if (k == t->second.end()) return std::nullopt;
  json& kayit = tablolar_[tablo][k->second];
  if (alanlar.is_object()) {
    for (const auto& [ad, deger] : alanlar.items()) {
      if (ad == "id" || ad == "uuid") continue;  // the keys of the record never change
      kayit[ad] = deger;
    }
  }
  kayit["updated_at"] = simdi_metni();
  kaydet(tablo, "U", kayit, kaynak);
  return kayit;
}

bool MarinaVerisi::sil(const std::string& tablo, const std::string& uuid, const Kaynak& kaynak) {
  auto t = uuid_dizini_.find(tablo);
  if (t == uuid_dizini_.end()) return false;
  auto k = t->second.find(uuid);
  if (k == t->second.end()) return false;
  // Moved out before the erase, since kaydet still needs the id and uuid. The index entry goes
  // last because k supplies the id for erasing the record.
  json kayit = std::move(tablolar_[tablo][k->second]);
  tablolar_[tablo].erase(k->second);
  t->second.erase(k);
  kaydet(tablo, "D", kayit, kaynak);
  return true;
}

// The pointer leads into the table itself and is not to be used after the record is deleted.
const json* MarinaVerisi::bul(const std::string& tablo, const std::string& uuid) const {
  auto t = uuid_dizini_.find(tablo);
  if (t == uuid_dizini_.end()) return nullptr;
  auto k = t->second.find(uuid);
  return k == t->second.end() ? nullptr : bul(tablo, k->second);
}

const json* MarinaVerisi::bul(const std::string& tablo, int64_t id) const {
  auto t = tablolar_.find(tablo);
  if (t == tablolar_.end()) return nullptr;
  auto k = t->second.find(id);
  return k == t->second.end() ? nullptr : &k->second;
}

// Tells which id ekle would give next without taking it, so two calls in a row return the same
// number.
int64_t MarinaVerisi::sonraki_id(const std::string& tablo) const {
  auto it = son_id_.find(tablo);
  return (it == son_id_.end() ? 0 : it->second) + 1;
}

std::vector<json> MarinaVerisi::kayitlar(const std::string& tablo) const {
  std::vector<json> l;
  auto t = tablolar_.find(tablo);
  if (t == tablolar_.end()) return l;
  for (const auto& [id, kayit] : t->second) l.push_back(kayit);
  return l;
}

// With entries 1 to 5, sonra 2 and limit 2 this returns entries 3 and 4, the cursor 4 and daha_var
// true. A limit of 0 counts as 1, and an empty page hands back the cursor it was given.
json MarinaVerisi::sayfa(int64_t sonra, int64_t limit) const {
  limit = std::clamp<int64_t>(limit, 1, 1000);
  auto bas = std::upper_bound(gunluk_.begin(), gunluk_.end(), sonra,
                              [](int64_t s, const Degisiklik& d) { return s < d.imlec; });
  json liste = json::array();
  int64_t imlec = sonra;
  auto it = bas;
  for (; it != gunluk_.end() && static_cast<int64_t>(liste.size()) < limit; ++it) {
    liste.push_back(it->json_bicimi());
    imlec = it->imlec;
  }
  return {{"degisiklikler", std::move(liste)}, {"imlec", imlec}, {"daha_var", it != gunluk_.end()}};
}

// Gives the same page as sayfa, plus imlec_son, but joins the texts kept by the entries instead of
// building JSON again for each reader.
std::string MarinaVerisi::sayfa_metni(int64_t sonra, int64_t limit, int64_t imlec_son) const {
  limit = std::clamp<int64_t>(limit, 1, 1000);
  auto it = std::upper_bound(gunluk_.begin(), gunluk_.end(), sonra,
                             [](int64_t s, const Degisiklik& d) { return s < d.imlec; });
  int64_t imlec = sonra;
  std::string liste;
  for (int64_t n = 0; it != gunluk_.end() && n < limit; ++it, ++n) {
    if (!liste.empty()) liste += ',';
    liste += it->metin();
    imlec = it->imlec;
  }
  // The keys in the order the JSON writer sorts them.
  return std::string("{\"daha_var\":") + (it != gunluk_.end() ? "true" : "false") + ",\"degisiklikler\":[" + liste +
         "],\"imlec\":" + std::to_string(imlec) + ",\"imlec_son\":" + std::to_string(imlec_son) + "}";
}

// Replaces the history with one "U" entry for each present record, marked "ilk" and without a
// device. Earlier deletions leave no trace in the new log.
void MarinaVerisi::veri_setini_yenile() {
  gunluk_.clear();
  for (const auto& ad : tablo_adlari())
    for (const auto& [id, kayit] : tablolar_[ad]) kaydet(ad, "U", kayit, {"ilk", {}});
}

json MarinaVerisi::json_bicimi() const {
  json tablolar = json::object();
  for (const auto& [ad, kayitlar] : tablolar_) {
    json l = json::array();
    for (const auto& [id, kayit] : kayitlar) l.push_back(kayit);
    tablolar[ad] = std::move(l);
  }
  json gunluk = json::array();
  for (const Degisiklik& d : gunluk_) {
    json g = d.json_bicimi();
    g["imlec"] = d.imlec;
    gunluk.push_back(std::move(g));
  }
  // The counters are saved on their own because the records can't replace them: once the newest
  // record is deleted, its id is no longer found in the table.
  return {{"tablolar", std::move(tablolar)}, {"son_id", son_id_}, {"gunluk", std::move(gunluk)}};
}

std::optional<MarinaVerisi> MarinaVerisi::json_den(const json& j) {
  if (!j.is_object() || !j.contains("tablolar") || !j["tablolar"].is_object() || !j.contains("gunluk") ||
      !j["gunluk"].is_array() || !j.contains("son_id") || !j["son_id"].is_object())
    return std::nullopt;
  // Everything is read into a separate object that is returned only when complete, so a state that
  // fails halfway leaves the caller's data as it was. The uuid index isn't saved but rebuilt from
  // the records.
  MarinaVerisi v;
  for (const auto& [ad, kayitlar] : j["tablolar"].items()) {
    if (!kayitlar.is_array()) return std::nullopt;
    for (const json& kayit : kayitlar) {
      auto id = tam_sayi(kayit.value("id", json()));
      std::string uuid = metin(kayit, "uuid");
      if (!id || uuid.empty()) return std::nullopt;
      v.tablolar_[ad][*id] = kayit;
      v.uuid_dizini_[ad][uuid] = *id;
    }
  }
  for (const auto& [ad, son] : j["son_id"].items()) {
    auto n = tam_sayi(son);
    if (!n) return std::nullopt;
    v.son_id_[ad] = *n;
  }
  for (const json& g : j["gunluk"]) {
    auto imlec = tam_sayi(g.value("imlec", json()));
    auto id = tam_sayi(g.value("id", json()));
    // Cursors must rise strictly, because the page methods find their start by binary search over
    // the log.
    if (!imlec || !id || (!v.gunluk_.empty() && *imlec <= v.gunluk_.back().imlec)) return std::nullopt;
    Degisiklik d;
    d.imlec = *imlec;
    d.t = metin(g, "t");
    d.id = *id;
    d.i = metin(g, "i");
    d.u = metin(g, "u");
    if (d.i == "U") d.v = g.value("v", json::object());
    d.kaynak.k = metin(g, "k");
    if (g.contains("c")) d.kaynak.c = tam_sayi(g["c"]);
    v.gunluk_.push_back(std::move(d));
  }
  return v;
}

}  // namespace dokvara::test
