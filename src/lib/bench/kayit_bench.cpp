// Benchmarks of the record commands against raw SQLCipher doing the same rows
// in the same run, on a database shaped like a large marina: the 23 tables
// the main window loads, 100,000 records in all (2,000 members, 3,000 boats,
// 60,000 dues, 30,000 collections and the rest spread over the other tables),
// with 300 edits waiting in the outbox, as between two sync cycles.
//
//   tablolar_komutu       the command body writing its JSON answer text
//   tablolar_ham_json     a plain SELECT of the same rows, each stored view
//                         parsed and written back as one JSON answer
//   tablolar_ham_metin    the floor: the stored texts copied into a JSON
//                         array text, nothing parsed
//   kaydet_komutu         one field of one member through the whole command
//                         (checks, status, record save, events); every 100
//                         saves are marked sent, untimed, as a sync would
//   kaydet_ham            a raw transaction that updates one row
//   kaydet_ham_ayni_satirlar  a raw transaction writing what a save writes:
//                         the view, the outbox row, the feed entry and its trim
//   kaydet_durum_nesnesi  the status object alone (kaydet builds it twice)
//
// Run: kayit_bench [--olcek=K] [--benchmark_repetitions=5 ...]. After the
// table, one line per goal with its baseline and ratio. --olcek=2 doubles
// every table (200,000 records). Not a test.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "temel/olcum_satiri.h"
#include "lib/ayar.h"
#include "lib/bench/ham_olcum.h"
#include "lib/dagitici.h"
#include "lib/durum.h"
#include "lib/giden.h"
#include "lib/kayit_komutlari.h"
#include "lib/uygulama.h"
#include "lib/veritabani.h"
#include "platform/kabuk.h"
#include "platform/sahte/sahte_koruyucu.h"

namespace dokvara {
namespace {

using nlohmann::json;

struct TabloBoyu {
  const char* ad;
  int adet;
};

// The tables the main window loads, in its order, with a large marina's
// record counts (100,000 in all).
constexpr std::array<TabloBoyu, 23> TABLOLAR{{
    {"members", 2000},           {"boats", 3000},
    {"piers", 60},               {"member_dues", 60000},
    {"member_collections", 30000}, {"financial_transactions", 1200},
    {"service_requests", 300},   {"member_feedback", 250},
    {"work_orders", 300},        {"fault_reports", 150},
    {"pier_reservations", 400},  {"users", 25},
    {"payment_receipts", 900},   {"member_feedback_updates", 300},
    {"meters", 200},             {"meter_readings", 400},
    {"contracts", 200},          {"news_posts", 50},
    {"member_documents", 200},   {"yediemin_urunler", 30},
    {"yediemin_evraklar", 20},   {"yediemin_kalemler", 10},
    {"yediemin_dosyalar", 5},
}};

// Drops every event: the benchmark measures the backend, not a page.
class SessizKabuk final : public platform::Kabuk {
 public:
  void ana_is(std::function<void()> is) override { is(); }
  bool ana_is_parcacigi_mi() const override { return true; }
  void olay(std::string_view, std::string) override {}
  std::optional<platform::Monitor> ana_monitor() override { return std::nullopt; }
  void ana_buyut() override {}
  void ana_one_getir() override {}
  void cikis(int) override {}
};

std::string uuid_of(const char* tablo, int i) { return std::string(tablo) + "-" + std::to_string(i); }

// About 250 bytes of JSON, as the server sends a due or a member.
std::string kayit_metni(const char* tablo, int i) {
  json k = json::object();
  k["id"] = i + 1;
  k["uuid"] = uuid_of(tablo, i);
  k["member_id"] = i % 2000 + 1;
  k["amount"] = std::to_string(500 + i % 900) + ".00";
  k["due_date"] = "2026-05-01";
  k["status"] = i % 3 == 0 ? "paid" : "open";
  k["description"] = "Aidat 2026/05 · iskele " + std::to_string(i % 40) + " · bağlama ücreti";
  k["created_at"] = "2026-04-01 09:15:30";
  k["updated_at"] = "2026-04-20 16:02:11";
  return json_yaz(k);
}

// The multiple of every table's count (--olcek).
int olcek = 1;

int kayit_toplami() {
  int n = 0;
  for (const auto& t : TABLOLAR) n += t.adet * olcek;
  return n;
}

class Marina {
 public:
  Marina() {
    std::string sablon = (std::filesystem::temp_directory_path() / "dokvara-bench-XXXXXX").string();
    if (::mkdtemp(sablon.data()) == nullptr) std::abort();
    klasor_ = sablon;
    u.veri_klasoru = klasor_;
    u.koruyucu = std::make_shared<platform::SahteKoruyucu>();
    if (!veritabani_ac(u)) std::abort();
    u.acik = true;
    auto t = u.vt.al();
    vt::Baglanti& b = ***t;
    sqlite3* db = vt::HamErisim::db(b);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO kayit (tablo, uuid, sunucu_id, sunucu, veri, degisti) "
                       "VALUES (?1, ?2, ?3, ?4, ?4, '2026-05-04T09:00:00+03:00')",
                       -1, &st, nullptr);
    for (const auto& t : TABLOLAR) {
      for (int i = 0; i < t.adet * olcek; ++i) {
        std::string uuid = uuid_of(t.ad, i);
        std::string metin = kayit_metni(t.ad, i);
        sqlite3_bind_text(st, 1, t.ad, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, uuid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, i + 1);
        sqlite3_bind_text(st, 4, metin.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
      }
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // A few hundred edits waiting, as between two sync cycles.
    for (int i = 0; i < 300; ++i)
      (void)b.toplu("INSERT INTO giden (id, tablo, tur, uuid, alanlar, zaman, durum) VALUES ('bekleyen-" +
                    std::to_string(i) + "', 'member_dues', 'guncelle', 'member_dues-" +
                    std::to_string(i * 7) + "', '{\"status\":\"paid\"}', 'z', 'bekliyor')");
    (void)ayar_yaz(b, "anahtar", "belirtec");
    (void)ayar_yaz(b, "son_eslesme", yerel_simdi());
    (void)ayar_yaz(b, "sinir_saat", "24");
    (void)ayar_yaz(b, "yazilir", R"({"members":["phone","name"],"boats":["name"]})");
    // As the program sizes its page cache after the first download (and at
    // every open) for the database it now has.
    (void)onbellegi_boyutla(b);
  }
  // What a sync cycle does to the edits of this run: sent, then trimmed.
  void gonderildi_say() {
    auto t = u.vt.al();
    (void)(***t).toplu("UPDATE giden SET durum = 'gonderildi' WHERE durum = 'bekliyor' AND id NOT LIKE 'bekleyen-%'");
    (void)gonderilenleri_buda(***t);
  }

  ~Marina() {
    if (auto t = u.vt.al()) (**t).reset();
    std::error_code ec;
    std::filesystem::remove_all(klasor_, ec);
  }

  std::filesystem::path klasor_;
  Uygulama u;
  SessizKabuk kabuk;
};

Marina& marina() {
  static Marina m;
  return m;
}

json tum_adlar() {
  json adlar = json::array();
  for (const auto& t : TABLOLAR) adlar.push_back(t.ad);
  return adlar;
}

void tablolar_komutu(benchmark::State& state) {
  Marina& m = marina();
  const json argumanlar = {{"adlar", tum_adlar()}};
  Argumanlar okuyucu("tablolar", argumanlar);
  KomutOrtami ortam{m.kabuk, m.u, okuyucu};
  std::size_t bayt = 0;
  for (auto _ : state) {
    auto cevap = tablolar_metni(ortam);
    if (!cevap) state.SkipWithError(cevap.error().c_str());
    std::string metin = std::move(*cevap);
    bayt = metin.size();
    benchmark::DoNotOptimize(metin);
  }
  state.counters["MB"] = static_cast<double>(bayt) / 1e6;
}

// The same rows with SQLite's own API: one SELECT per table, each stored view
// parsed and put into one JSON answer, written as text.
void tablolar_ham_json(benchmark::State& state) {
  Marina& m = marina();
  auto t = m.u.vt.al();
  sqlite3* db = vt::HamErisim::db(***t);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT uuid, sunucu_id, veri, sunucu IS NULL FROM kayit WHERE tablo = ?1",
                     -1, &st, nullptr);
  for (auto _ : state) {
    json cevap = json::object();
    for (const auto& tablo : TABLOLAR) {
      json satirlar = json::array();
      sqlite3_bind_text(st, 1, tablo.ad, -1, SQLITE_STATIC);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const char* veri = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        int n = sqlite3_column_bytes(st, 2);
        satirlar.push_back(json::parse(veri, veri + n, nullptr, false));
      }
      sqlite3_reset(st);
      cevap[tablo.ad] = std::move(satirlar);
    }
    std::string metin = json_yaz(cevap);
    benchmark::DoNotOptimize(metin);
  }
  sqlite3_finalize(st);
}

// The floor: the stored texts copied into a JSON array text, nothing parsed.
void tablolar_ham_metin(benchmark::State& state) {
  Marina& m = marina();
  auto t = m.u.vt.al();
  sqlite3* db = vt::HamErisim::db(***t);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT veri FROM kayit WHERE tablo = ?1", -1, &st, nullptr);
  std::vector<std::string_view> adlar;
  for (const auto& tablo : TABLOLAR) adlar.push_back(tablo.ad);
  for (auto _ : state) {
    std::string metin = ham::tablolar_metni(st, adlar);
    benchmark::DoNotOptimize(metin);
  }
  sqlite3_finalize(st);
}

void kaydet_komutu(benchmark::State& state) {
  Marina& m = marina();
  int i = 0;
  for (auto _ : state) {
    const std::string uuid = uuid_of("members", i % 2000);
    json alanlar = {{"phone", "0532 000 " + std::to_string(i)}};
    auto r = kaydet_uygula(m.kabuk, m.u, "members", "guncelle", uuid, alanlar, "Üye telefonu");
    if (!r) state.SkipWithError(r.error().c_str());
    if (++i % 100 == 0) {
      state.PauseTiming();
      m.gonderildi_say();
      state.ResumeTiming();
    }
  }
}

// The status object alone (kaydet computes it twice: for its checks and for
// the event `durum`).
void kaydet_durum_nesnesi(benchmark::State& state) {
  Marina& m = marina();
  for (auto _ : state) benchmark::DoNotOptimize(durum_bilgisi(m.u));
}

// One row in one transaction with SQLite's own API, as the commit of a save
// would be without the outbox, the view, the feed and the status.
void kaydet_ham(benchmark::State& state) {
  Marina& m = marina();
  auto t = m.u.vt.al();
  sqlite3* db = vt::HamErisim::db(***t);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "UPDATE kayit SET veri = ?3, degisti = ?4 WHERE tablo = ?1 AND uuid = ?2",
                     -1, &st, nullptr);
  int i = 0;
  for (auto _ : state) {
    const std::string uuid = uuid_of("boats", i % 3000);
    const std::string veri = kayit_metni("boats", i);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(st, 1, "boats", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, uuid.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, veri.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, "2026-05-04T09:00:00+03:00", -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    ++i;
  }
  sqlite3_finalize(st);
}

// The rows a save writes, with SQLite's own API in one transaction: the view,
// the outbox row, the feed entry and its trim.
void kaydet_ham_ayni_satirlar(benchmark::State& state) {
  Marina& m = marina();
  auto t = m.u.vt.al();
  sqlite3* db = vt::HamErisim::db(***t);
  sqlite3_stmt* gorunum = nullptr;
  sqlite3_stmt* giden = nullptr;
  sqlite3_stmt* akis = nullptr;
  sqlite3_stmt* buda = nullptr;
  sqlite3_prepare_v2(db, "UPDATE kayit SET veri = ?3, degisti = ?4 WHERE tablo = ?1 AND uuid = ?2",
                     -1, &gorunum, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO giden (id, tablo, tur, uuid, alanlar, onceki, zaman, ozet, durum) "
                     "VALUES (?1, 'boats', 'guncelle', ?2, ?3, ?3, '2026-05-04T06:00:00.000Z', 'x', 'gonderildi')",
                     -1, &giden, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO akis (zaman, tablo, uuid, islem, kaynak, ozet) "
                     "VALUES ('2026-05-04T09:00:00+03:00', 'boats', ?1, 'guncelle', 'bu_cihaz', 'x')",
                     -1, &akis, nullptr);
  sqlite3_prepare_v2(db, "DELETE FROM akis WHERE id <= (SELECT max(id) - 300 FROM akis)", -1, &buda,
                     nullptr);
  int i = 0;
  for (auto _ : state) {
    const std::string uuid = uuid_of("boats", i % 3000);
    const std::string veri = kayit_metni("boats", i);
    const std::string id = "ham-" + std::to_string(i);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(gorunum, 1, "boats", -1, SQLITE_STATIC);
    sqlite3_bind_text(gorunum, 2, uuid.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(gorunum, 3, veri.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(gorunum, 4, "2026-05-04T09:00:00+03:00", -1, SQLITE_STATIC);
    sqlite3_step(gorunum);
    sqlite3_reset(gorunum);
    sqlite3_bind_text(giden, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(giden, 2, uuid.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(giden, 3, R"({"name":"x"})", -1, SQLITE_STATIC);
    sqlite3_step(giden);
    sqlite3_reset(giden);
    sqlite3_bind_text(akis, 1, uuid.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(akis);
    sqlite3_reset(akis);
    sqlite3_step(buda);
    sqlite3_reset(buda);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    ++i;
  }
  for (sqlite3_stmt* st : {gorunum, giden, akis, buda}) sqlite3_finalize(st);
  sqlite3_exec(db, "DELETE FROM giden WHERE id LIKE 'ham-%'", nullptr, nullptr, nullptr);
}

BENCHMARK(tablolar_komutu)->Unit(benchmark::kMillisecond);
BENCHMARK(tablolar_ham_json)->Unit(benchmark::kMillisecond);
BENCHMARK(tablolar_ham_metin)->Unit(benchmark::kMillisecond);
BENCHMARK(kaydet_komutu)->Unit(benchmark::kMicrosecond);
BENCHMARK(kaydet_ham)->Unit(benchmark::kMicrosecond);
BENCHMARK(kaydet_ham_ayni_satirlar)->Unit(benchmark::kMicrosecond);
BENCHMARK(kaydet_durum_nesnesi)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's real time per iteration in microseconds (the
// median when repeated) for the ratio lines printed after the table.
class OranToplayici : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      sureler_[r.run_name.function_name] =
          r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e6;
    }
  }
  double us(const std::string& ad) const {
    auto it = sureler_.find(ad);
    return it == sureler_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> sureler_;
};

}  // namespace
}  // namespace dokvara

int main(int argc, char** argv) {
  using namespace dokvara;
  // --olcek=K multiplies every table's record count (K=2: 200,000 records).
  std::vector<char*> kalan;
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("--olcek=")) olcek = std::max(1, std::atoi(argv[i] + 8));
    else kalan.push_back(argv[i]);
  }
  int n = static_cast<int>(kalan.size());
  benchmark::Initialize(&n, kalan.data());
  if (benchmark::ReportUnrecognizedArguments(n, kalan.data())) return 1;
  OranToplayici t;
  benchmark::RunSpecifiedBenchmarks(&t);
  benchmark::Shutdown();
  const double satirlar_ham = t.us("kaydet_ham_ayni_satirlar") + t.us("kaydet_durum_nesnesi");
  std::printf("%d records\n", kayit_toplami());
  olcum_satiri("tablolar_komutu", t.us("tablolar_komutu") / 1e3, "ms", t.us("tablolar_ham_metin") / 1e3,
               "tablolar_ham_metin: stored texts spliced; goal <= 2x");
  olcum_satiri("tablolar_ham_json", t.us("tablolar_ham_json") / 1e3, "ms", t.us("tablolar_ham_metin") / 1e3,
               "tablolar_ham_metin");
  olcum_satiri("kaydet_komutu", t.us("kaydet_komutu"), "us", satirlar_ham,
               "same rows raw + one status object; goal <= 1.3x");
  olcum_satiri("kaydet_komutu_tek_satir", t.us("kaydet_komutu"), "us", t.us("kaydet_ham"),
               "kaydet_ham: one row, one transaction");
  return 0;
}
