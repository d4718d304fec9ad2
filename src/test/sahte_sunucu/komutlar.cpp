/*
 * Carries out the office commands on the marina tables. komut_uygula wraps the tables, the source
 * of the change and the command's fields in a Komut, then picks a function by the command's name.
 * The functions look up the records named by uuid and finish their checks before the first write,
 * because nothing here rolls a write back. Later writes often need the id of an earlier one, as a
 * receipt needs its collection. A member's balance goes down with a new debt and up with a
 * payment, so a due and its balance change belong together.
 */
#include "test/sahte_sunucu/komutlar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "test/sahte_sunucu/yardimci.h"

namespace dokvara::test {

using nlohmann::json;

namespace {

// Rounds to `basamak` decimals by scaling, rounding and scaling back: 1.236 with 2 becomes 123.6,
// then 124, then 1.24. Halves go away from zero.
double yuvarla(double x, int basamak) {
  double k = std::pow(10.0, basamak);
  return std::round(x * k) / k;
}

bool icinde(const std::string& deger, std::initializer_list<const char*> liste) {
  return std::any_of(liste.begin(), liste.end(), [&](const char* s) { return deger == s; });
}

// A text field trimmed, or null when it is empty or not a text.
json metin_ya_da_bos(const json& v, std::string_view alan) {
  std::string s = metin(v, alan);
  auto bas = s.find_first_not_of(" \t\r\n");
  if (bas == std::string::npos) return nullptr;
  // Both ends are indexes of kept characters, hence the +1. For "  Ada " the first is 2 and the
  // last is 4, which gives a length of 3. The last one exists, since a text of blanks alone has
  // already returned.
  return s.substr(bas, s.find_last_not_of(" \t\r\n") - bas + 1);
}

std::string ad_soyad(const json& uye) { return metin(uye, "first_name") + " " + metin(uye, "last_name"); }

// The label stored in receipts and financial entries as a snapshot: first and last name, then the
// member number in brackets, which are left out when there is no number.
std::string uye_etiketi(const json& uye) {
  std::string no = metin(uye, "member_no");
  return ad_soyad(uye) + (no.empty() ? "" : " (" + no + ")");
}

// Builds a document number from a prefix, the current year and `n` padded with zeros to `hane`
// digits: in 2025, "SZ" with 12 and 4 gives SZ-2025-0012. A longer `n` is not cut, so 12345 with 4
// keeps its five digits. The year comes from today's date, not from the date of the record.
std::string numara(const char* onek, int64_t n, int hane) {
  char t[48];
  std::snprintf(t, sizeof t, "%s-%s-%0*lld", onek, bugun_metni().substr(0, 4).c_str(), hane,
                static_cast<long long>(n));
  return t;
}

// The state a command works on, with look-ups that turn a uuid field into
// the referenced record.
class Komut {
 public:
  // Keeps references only, so the tables, the source and the fields must outlive the Komut. The
  // fields are read, never changed.
  Komut(MarinaVerisi& veri, const Kaynak& kaynak, const json& alanlar) : d_(veri), k_(kaynak), v_(alanlar) {}

  // The record whose uuid the field `alan` holds, in `tablo`.
  const json* kayit(std::string_view alan, const std::string& tablo) const {
    std::string u = metin(v_, alan);
    // An empty field gives null without a search, so a caller that treats the reference as
    // required handles a missing field and an unknown uuid with one null check.
    return u.empty() ? nullptr : d_.bul(tablo, u);
  }
  // The server id of an optional reference: null when the field is empty;
  // an error when it names a record that does not exist.
  Sonuc<json> istege_bagli_id(std::string_view alan, const std::string& tablo, const char* hata_metni) const {
    if (metin(v_, alan).empty()) return json(nullptr);
    const json* r = kayit(alan, tablo);
    if (r == nullptr) return hata(hata_metni);
    return json((*r)["id"]);
  }

  json ekle(const std::string& tablo, json alanlar) { return d_.ekle(tablo, std::move(alanlar), k_); }
  // Finds the row by the uuid inside `kayit`, so a copy of the record serves as well as the record
  // itself. The result is dereferenced at once: the row must still be in the table. The answer is
  // the record after the change.
  json guncelle(const std::string& tablo, const json& kayit, const json& alanlar) {
    return *d_.guncelle(tablo, metin(kayit, "uuid"), alanlar, k_);
  }
  // Adds `tutar` to the balance held in the record passed in, not to the one in the table. Two
  // calls with the same copy would therefore lose the first change, so a command makes at most one
  // call for a member. A debt passes a negative amount; a missing balance counts as 0.
  void bakiye_ekle(const json& uye, double tutar) {
    double b = sayi(uye, "balance").value_or(0);
    guncelle("members", uye, {{"balance", yuvarla(b + tutar, 2)}});
  }
  std::vector<json> kayitlar(const std::string& tablo) const { return d_.kayitlar(tablo); }
  int64_t sonraki_id(const std::string& tablo) const { return d_.sonraki_id(tablo); }

  const json& v() const { return v_; }

 private:
  // Held by reference, so a write made through this object lands in the caller's tables directly.
  MarinaVerisi& d_;
  const Kaynak& k_;
  const json& v_;
};

// Takes a payment from a member: spreads it over the open dues, then writes the collection, its
// receipt and the income entry, and raises the balance. The order is fixed by the ids: the receipt
// stores the collection's id, and the income entry stores the ids of both.
Sonuc<json> tahsilat(Komut& k) {
  const json* uye = k.kayit("uye", "members");
  if (uye == nullptr) return hata("Üye bulunamadı.");
  // Works on a copy, so the name, the id and the balance used below stay as they were before the
  // dues are written.
  json u = *uye;
  auto tutar = sayi(k.v(), "tutar");
  if (!tutar || *tutar <= 0) return hata("Tutar sıfırdan büyük olmalı.");
  std::string sekil = metin(k.v(), "odeme_sekli");
  if (!icinde(sekil, {"nakit", "kredi_karti", "havale", "diger", "online"})) return hata("Geçersiz ödeme şekli.");
  std::string tarih = metin(k.v(), "tarih");
  if (tarih.empty()) tarih = bugun_metni();
  // Dates are compared as text, which matches calendar order as long as they are written year,
  // month, day with leading zeros.
  if (tarih > bugun_metni()) return hata("Tahsilat tarihi ileri bir gün olamaz.");

  // The payment goes to the oldest open dues first; what is left is credit.
  std::vector<json> borclar;
  for (auto& b : k.kayitlar("member_dues"))
    if (b["member_id"] == u["id"] && metin(b, "status") != "paid") borclar.push_back(b);
  // The stable sort keeps the table's order among dues of the same date. A due without a date
  // reads as an empty text and so comes first.
  std::stable_sort(borclar.begin(), borclar.end(), [](const json& a, const json& b) {
    return metin(a, "due_date") < metin(b, "due_date");
  });
  // With dues of 300 and 400, a payment of 500 closes the first and leaves the second "partial"
  // with 200 paid. A payment of 800 closes both and leaves 100 as credit. Amounts up to 0.005,
  // half of the smallest two-decimal step, count as zero, so that floating-point remainders
  // neither keep a due open nor create a tiny credit.
  double kalan = *tutar;
  json dagilim = json::array();
  std::string aciklama;
  for (auto& b : borclar) {
    if (kalan <= 0.005) break;
    double toplam = sayi(b, "amount").value_or(0) + sayi(b, "interest_amount").value_or(0);
    double odenen = sayi(b, "paid_amount").value_or(0);
    double acik = toplam - odenen;
    // A due can lack the "paid" status and still have nothing open. It is skipped without a write
    // and stays out of the distribution.
    if (acik <= 0.005) continue;
    double pay = std::min(acik, kalan);
    odenen = yuvarla(odenen + pay, 2);
    bool bitti = odenen >= toplam - 0.005;
    // paid_at is set only when the due is closed; a partial payment keeps the value that was
    // there. The date is that of the payment, which may lie before today.
    k.guncelle("member_dues", b,
               {{"paid_amount", odenen}, {"status", bitti ? "paid" : "partial"},
                {"paid_at", bitti ? json(tarih) : b.value("paid_at", json())}});
    dagilim.push_back({{"due_id", b["id"]}, {"amount", yuvarla(pay, 2)}});
    aciklama += (aciklama.empty() ? "" : ", ") + metin(b, "title");
    kalan = yuvarla(kalan - pay, 2);
  }
  // The description names the dues that were paid, joined by commas. Money left over adds "avans"
  // to them, or stands alone as "Avans" when no due took a share.
  if (kalan > 0.005) aciklama = aciklama.empty() ? "Avans" : aciklama + " · avans";

  json tahsilat = k.ekle("member_collections",
                         {{"member_id", u["id"]}, {"payment_date", tarih}, {"payment_method", sekil},
                          {"notes", metin_ya_da_bos(k.v(), "notlar")}, {"amount", *tutar},
                          {"applied_to_dues", dagilim}, {"credit_amount", kalan > 0.005 ? kalan : 0.0}});
  // An empty distribution means that no due took any money, so the whole payment is an advance.
  // The category of the income entry below follows the same test, which keeps the two in step.
  std::string baslik = dagilim.empty() ? "Avans tahsilatı" : "Borç tahsilatı";
  // The number is made from the next id of the receipts table, so it has to be taken before the
  // receipt is added.
  std::string no = numara("MKB", k.sonraki_id("payment_receipts"), 6);
  std::string zaman = simdi_metni();
  json makbuz = k.ekle("payment_receipts",
                       {{"receipt_no", no}, {"issued_at", zaman}, {"member_id", u["id"]},
                        {"member_label_snapshot", uye_etiketi(u)}, {"title", baslik}, {"description", aciklama},
                        {"amount", *tutar}, {"payment_method", sekil}, {"collection_id", tahsilat["id"]}});
  k.ekle("financial_transactions",
         {{"direction", "income"}, {"category", dagilim.empty() ? "fazla_odeme" : "aidat"}, {"amount", *tutar},
          {"transaction_date", tarih}, {"description", "Tahsilat · " + ad_soyad(u)}, {"payment_method", sekil},
          {"reference_no", no}, {"member_id", u["id"]}, {"member_label_snapshot", uye_etiketi(u)},
          {"collection_id", tahsilat["id"]}, {"receipt_id", makbuz["id"]}, {"due_id", nullptr}});
  // The balance rises by the whole payment, credit included, because the dues lowered it in full
  // when they were added.
  k.bakiye_ekle(u, *tutar);
  return json{{"makbuzlar", json::array({{{"no", no}, {"tarih", zaman}, {"baslik", baslik},
                                          {"aciklama", aciklama}, {"tutar", *tutar}, {"odeme_sekli", sekil}}})},
              {"tahsilat_id", tahsilat["id"]}};
}

// Adds a debt to a member and lowers the balance by its amount. Interest and paid amount start at
// 0 and the status at "pending", which is the state from which tahsilat works out the open part.
Sonuc<json> borc_ekle(Komut& k) {
  const json* uye = k.kayit("uye", "members");
  if (uye == nullptr) return hata("Üye bulunamadı.");
  json u = *uye;
  json tekne = TRY(k.istege_bagli_id("tekne", "boats", "Tekne bulunamadı."));
  std::string tur = metin(k.v(), "due_type");
  if (!icinde(tur, {"aidat", "ceza", "ozel", "diger", "peron_rezervasyon"})) return hata("Geçersiz borç türü.");
  json baslik = metin_ya_da_bos(k.v(), "title");
  if (baslik.is_null()) return hata("Borç başlığı gerekli.");
  auto tutar = sayi(k.v(), "amount");
  if (!tutar || *tutar <= 0) return hata("Tutar sıfırdan büyük olmalı.");
  std::string vade = metin(k.v(), "due_date");
  // Adding zero days serves as the date check: an empty answer means that the text cannot be used
  // as a date.
  if (gun_ekle(vade, 0).empty()) return hata("Vade tarihi gerekli.");
  json yil = k.v().value("period_year", json()), ay = k.v().value("period_month", json());
  // Only "aidat" dues are unique, by member, year and month together. A missing year or month
  // reads as null, and null equals null, so a second "aidat" without a period is refused as well.
  // Other types skip the check and are stored with a null period, even if one was sent.
  if (tur == "aidat") {
    for (auto& b : k.kayitlar("member_dues"))
      if (b["member_id"] == u["id"] && metin(b, "due_type") == "aidat" && b.value("period_year", json()) == yil &&
          b.value("period_month", json()) == ay)
        return hata("Bu dönem için aidat zaten kayıtlı.");
  }
  json borc = k.ekle("member_dues",
                     {{"member_id", u["id"]}, {"boat_id", tekne}, {"due_type", tur}, {"title", baslik},
                      {"amount", *tutar}, {"interest_amount", 0}, {"paid_amount", 0}, {"status", "pending"},
                      {"due_date", vade}, {"period_year", tur == "aidat" ? yil : json()},
                      {"period_month", tur == "aidat" ? ay : json()}, {"notes", metin_ya_da_bos(k.v(), "notes")},
                      {"paid_at", nullptr}});
  k.bakiye_ekle(u, -*tutar);
  return json{{"borc_id", borc["id"]}};
}

// Books a single income or expense entry. It touches neither dues nor the member's balance, even
// when a member is named; the member only gives the entry an id and a label.
Sonuc<json> gelir_gider(Komut& k) {
  std::string yon = metin(k.v(), "direction");
  if (yon != "income" && yon != "expense") return hata("Geçersiz hareket yönü.");
  auto tutar = sayi(k.v(), "amount");
  if (!tutar || *tutar <= 0) return hata("Tutar sıfırdan büyük olmalı.");
  json aciklama = metin_ya_da_bos(k.v(), "description");
  if (aciklama.is_null()) return hata("Açıklama gerekli.");
  json uye_id = TRY(k.istege_bagli_id("uye", "members", "Üye bulunamadı."));
  // The lookup above yields just the id and has already refused an unknown member, so null here
  // means that no member was given. The record itself is needed for the label.
  const json* uye = k.kayit("uye", "members");
  std::string tarih = metin(k.v(), "transaction_date");
  json hareket = k.ekle("financial_transactions",
                        {{"direction", yon}, {"category", metin(k.v(), "category")}, {"amount", *tutar},
                         {"transaction_date", tarih.empty() ? bugun_metni() : tarih}, {"description", aciklama},
                         {"payment_method", metin(k.v(), "payment_method")},
                         {"reference_no", metin_ya_da_bos(k.v(), "reference_no")}, {"member_id", uye_id},
                         {"member_label_snapshot", uye ? json(uye_etiketi(*uye)) : json()},
                         {"collection_id", nullptr}, {"due_id", nullptr}, {"receipt_id", nullptr}});
  return json{{"hareket_id", hareket["id"]}};
}

// Tells whether an active reservation shares a day with the range from `bas` to `son`. Both ends
// belong to the range: one that ends on 2025-06-10 clashes with one that starts on 2025-06-10. A
// reservation without an end gets a date that sorts after all ordinary ones, so it blocks each
// later range. The caller does the same for its own open end.
bool rezervasyon_cakisir(const json& r, const std::string& bas, const std::string& son) {
  if (metin(r, "status") != "active") return false;
  std::string rb = metin(r, "start_date"), rs = metin(r, "end_date");
  if (rs.empty()) rs = "9999-12-31";
  return rb <= son && bas <= rs;
}

Sonuc<json> rezervasyon(Komut& k) {
  const json* peron = k.kayit("peron", "piers");
  if (peron == nullptr) return hata("Peron bulunamadı.");
  json p = *peron;
  if (metin(p, "status") == "maintenance") return hata("Peron bakımda.");
  // Only "guest" selects the guest form; another value, or none, requires a member. The fields of
  // the form not chosen are stored as null.
  bool misafir = metin(k.v(), "tur") == "guest";
  json uye = nullptr, tekne = nullptr;
  if (misafir) {
    if (metin_ya_da_bos(k.v(), "misafir_adi").is_null()) return hata("Misafir adı gerekli.");
  } else {
    const json* u = k.kayit("uye", "members");
    if (u == nullptr) return hata("Üye bulunamadı.");
    uye = (*u)["id"];
    tekne = TRY(k.istege_bagli_id("tekne", "boats", "Tekne bulunamadı."));
  }
  std::string bas = metin(k.v(), "baslangic"), son = metin(k.v(), "bitis");
  if (gun_ekle(bas, 0).empty()) return hata("Başlangıç tarihi gerekli.");
  if (!son.empty() && son < bas) return hata("Bitiş tarihi başlangıçtan önce olamaz.");
  for (auto& r : k.kayitlar("pier_reservations"))
    if (r["pier_id"] == p["id"] && rezervasyon_cakisir(r, bas, son.empty() ? "9999-12-31" : son))
      return hata("Peron bu tarihlerde başka bir rezervasyona ayrılmış.");
  json r = k.ekle("pier_reservations",
                  {{"pier_id", p["id"]}, {"reservation_kind", misafir ? "guest" : "member"}, {"member_id", uye},
                   {"boat_id", tekne}, {"guest_name", misafir ? metin_ya_da_bos(k.v(), "misafir_adi") : json()},
                   {"guest_phone", misafir ? metin_ya_da_bos(k.v(), "misafir_tel") : json()},
                   {"guest_boat_name", misafir ? metin_ya_da_bos(k.v(), "misafir_tekne") : json()},
                   {"start_date", bas}, {"end_date", son.empty() ? json() : json(son)}, {"status", "active"},
                   {"notes", metin_ya_da_bos(k.v(), "notlar")}});
  // The pier turns "reserved" only if the reservation has begun by today and the pier is still
  // "available". A reservation for next week leaves the status alone, and an existing status of
  // another kind is not overwritten.
  if (metin(p, "status") == "available" && bas <= bugun_metni()) k.guncelle("piers", p, {{"status", "reserved"}});
  return json{{"rezervasyon_id", r["id"]}};
}

Sonuc<json> rezervasyon_iptal(Komut& k) {
  const json* r = k.kayit("rezervasyon", "pier_reservations");
  if (r == nullptr) return hata("Rezervasyon bulunamadı.");
  json rez = *r;
  if (metin(rez, "status") == "cancelled") return hata("Rezervasyon zaten iptal edilmiş.");
  // The cancellation is written before the search for other reservations. Otherwise this one would
  // still count as active and the pier would never be freed.
  k.guncelle("pier_reservations", rez, {{"status", "cancelled"}});
  bool baska = false;
  for (auto& d : k.kayitlar("pier_reservations"))
    baska = baska || (d["pier_id"] == rez["pier_id"] && metin(d, "status") == "active");
  // The pier becomes available only if it is "reserved" and has no other active reservation,
  // whatever the dates of that one. Other states, such as maintenance, are kept.
  for (auto& p : k.kayitlar("piers"))
    if (p["id"] == rez["pier_id"] && metin(p, "status") == "reserved" && !baska)
      k.guncelle("piers", p, {{"status", "available"}});
  return json::object();
}

// The three status changes of what members send: the record, its status
// among the allowed ones, and the note field.
Sonuc<json> durum_degistir(Komut& k, const char* alan, const std::string& tablo,
                           std::initializer_list<const char*> durumlar, const char* not_alani) {
  const json* r = k.kayit(alan, tablo);
  if (r == nullptr) return hata("Kayıt bulunamadı.");
  json kayit = *r;
  std::string durum = metin(k.v(), "status");
  if (!icinde(durum, durumlar)) return hata("Geçersiz durum.");
  json not_ = metin_ya_da_bos(k.v(), not_alani);
  // Feedback keeps its notes as a history: each change adds a row with the status, the note and
  // the time, while the record itself gets only the new status. The other tables hold one note,
  // which each change overwrites, with null if none was sent.
  if (tablo == "member_feedback") {
    k.guncelle(tablo, kayit, {{"status", durum}});
    k.ekle("member_feedback_updates",
           {{"member_feedback_id", kayit["id"]}, {"status", durum}, {"note", not_}, {"created_at", simdi_metni()}});
    return json::object();
  }
  // Takes the updated record back, so that the work order below is built from its current fields.
  kayit = k.guncelle(tablo, kayit, {{"status", durum}, {"admin_notes", not_}});
  // Approving a fault opens a work order and stores its id in the report. That id is also the
  // guard: approving the same report again finds it and opens no second order.
  if (tablo == "fault_reports" && durum == "onaylandi" && kayit.value("work_order_id", json()).is_null()) {
    json is = k.ekle("work_orders",
                     {{"code", numara("IE", k.sonraki_id("work_orders"), 4)},
                      {"title", metin(kayit, "title").empty() ? "Arıza" : metin(kayit, "title")},
                      {"description", kayit.value("description", json())}, {"category", "ariza"},
                      {"priority", kayit.value("priority", json("orta"))}, {"status", "acik"}, {"source", "ariza"},
                      {"member_id", kayit.value("member_id", json())}, {"boat_id", nullptr}, {"pier_id", nullptr},
                      {"assigned_to", nullptr}, {"due_date", nullptr}, {"cost", nullptr}, {"completed_at", nullptr},
                      {"notes", nullptr}});
    k.guncelle(tablo, kayit, {{"work_order_id", is["id"]}});
  }
  return json::object();
}

// Creates a work order, or edits one when the field "kayit" names it. An edit writes the whole set
// of fields below, so an optional one that was not sent is cleared, not kept. The code, the source
// and the completion time are set only for a new order.
Sonuc<json> is_emri_kaydet(Komut& k) {
  const json* mevcut = nullptr;
  // An empty field means a new order, while a uuid without a record is refused. Without this
  // distinction a mistyped uuid would quietly create a second order.
  if (!metin(k.v(), "kayit").empty()) {
    mevcut = k.kayit("kayit", "work_orders");
    if (mevcut == nullptr) return hata("İş emri bulunamadı.");
  }
  json baslik = metin_ya_da_bos(k.v(), "title");
  if (baslik.is_null()) return hata("Başlık gerekli.");
  json uye = TRY(k.istege_bagli_id("uye", "members", "Üye bulunamadı."));
  json tekne = TRY(k.istege_bagli_id("tekne", "boats", "Tekne bulunamadı."));
  json peron = TRY(k.istege_bagli_id("peron", "piers", "Peron bulunamadı."));
  json sorumlu = TRY(k.istege_bagli_id("sorumlu", "members", "Sorumlu bulunamadı."));
  json alanlar = {{"title", baslik},
                  {"description", metin_ya_da_bos(k.v(), "description")},
                  {"category", metin(k.v(), "category")},
                  {"priority", metin(k.v(), "priority")},
                  {"status", metin(k.v(), "status").empty() ? "acik" : metin(k.v(), "status")},
                  {"member_id", uye},
                  {"boat_id", tekne},
                  {"pier_id", peron},
                  {"assigned_to", sorumlu},
                  {"due_date", k.v().value("due_date", json())},
                  {"cost", sayi(k.v(), "cost") ? json(*sayi(k.v(), "cost")) : json()},
                  {"notes", metin_ya_da_bos(k.v(), "notes")}};
  if (mevcut != nullptr) {
    json is = k.guncelle("work_orders", *mevcut, alanlar);
    return json{{"is_emri_id", is["id"]}, {"kod", is.value("code", json())}};
  }
  alanlar["code"] = numara("IE", k.sonraki_id("work_orders"), 4);
  alanlar["source"] = "ofis";
  alanlar["completed_at"] = nullptr;
  json is = k.ekle("work_orders", alanlar);
  return json{{"is_emri_id", is["id"]}, {"kod", is["code"]}};
}

Sonuc<json> is_emri_durum(Komut& k) {
  const json* r = k.kayit("kayit", "work_orders");
  if (r == nullptr) return hata("İş emri bulunamadı.");
  std::string durum = metin(k.v(), "status");
  if (!icinde(durum, {"acik", "devam", "beklemede", "tamamlandi", "iptal"})) return hata("Geçersiz durum.");
  // The completion time follows the status: it is set to now for "tamamlandi" and cleared for the
  // others, so a reopened order does not keep its old time.
  k.guncelle("work_orders", *r,
             {{"status", durum}, {"completed_at", durum == "tamamlandi" ? json(simdi_metni()) : json()}});
  return json::object();
}

// Records a meter reading, prices the consumption and, if asked, charges the meter's member. The
// due is written before the reading, which stores the due's id, and the meter's last index is
// moved on at the end.
Sonuc<json> sayac_okuma(Komut& k) {
  const json* r = k.kayit("sayac", "meters");
  if (r == nullptr) return hata("Sayaç bulunamadı.");
  json sayac = *r;
  auto yeni = sayi(k.v(), "current_index");
  if (!yeni) return hata("Endeks gerekli.");
  double onceki = sayi(sayac, "last_index").value_or(0);
  // An index equal to the last one is accepted. It gives a consumption and an amount of 0, and so
  // no due.
  if (*yeni < onceki) {
    char t[96];
    std::snprintf(t, sizeof t, "Yeni endeks önceki endeksten (%g) küçük olamaz.", onceki);
    return hata(t);
  }
  double tuketim = yuvarla(*yeni - onceki, 3);
  // Price times consumption, with the tax added as a percentage. From index 100 to 112.5 at a
  // price of 4 and a rate of 20: 12.5 * 4 * 1.2 = 60. A missing price makes the amount 0.
  double tutar = yuvarla(tuketim * sayi(sayac, "unit_price").value_or(0) *
                             (1 + sayi(sayac, "vat_rate").value_or(0) / 100),
                         2);
  std::string tarih = metin(k.v(), "reading_date");
  if (tarih.empty()) tarih = bugun_metni();
  json borc_id = nullptr;
  // A due needs three things: the request, a member on the meter and an amount above zero. If one
  // is missing, the reading is still saved, with due_created false.
  bool borc = k.v().value("borc_olustur", false) && !sayac.value("member_id", json()).is_null() && tutar > 0;
  if (borc) {
    for (auto& u : k.kayitlar("members"))
      if (u["id"] == sayac["member_id"]) {
        std::string ad = metin(sayac, "type") == "su" ? "Su tüketimi" : "Elektrik tüketimi";
        // The due falls 15 days after the reading, not after today: a reading of 2025-03-20 is due
        // on 2025-04-04.
        json b = k.ekle("member_dues",
                        {{"member_id", u["id"]}, {"boat_id", nullptr}, {"due_type", "diger"},
                         {"title", ad + " · " + metin(sayac, "code")}, {"amount", tutar}, {"interest_amount", 0},
                         {"paid_amount", 0}, {"status", "pending"}, {"due_date", gun_ekle(tarih, 15)},
                         {"period_year", nullptr}, {"period_month", nullptr}, {"notes", nullptr},
                         {"paid_at", nullptr}});
        k.bakiye_ekle(u, -tutar);
        borc_id = b["id"];
      }
  }
  json okuma = k.ekle("meter_readings",
                      {{"meter_id", sayac["id"]}, {"reading_date", tarih}, {"previous_index", onceki},
                       {"current_index", *yeni}, {"consumption", tuketim}, {"gross_amount", tutar},
                       {"due_created", !borc_id.is_null()}, {"due_id", borc_id}});
  k.guncelle("meters", sayac, {{"last_index", *yeni}, {"last_reading_date", tarih}});
  return json{{"okuma_id", okuma["id"]}, {"tuketim", tuketim}, {"tutar", tutar}};
}

// The display name used in the title of a contract's due. The last line stands for "baglama",
// since the caller has already refused types outside the four.
const char* sozlesme_adi(const std::string& tur) {
  if (tur == "karapark") return "Karapark";
  if (tur == "kislama") return "Kışlama";
  if (tur == "cekek") return "Çekek";
  return "Bağlama";
}

// Creates a contract, or edits the one named by "kayit". Only a new contract can create a due; an
// edit leaves earlier dues and the balance as they are, even if the amount changes.
Sonuc<json> sozlesme_kaydet(Komut& k) {
  const json* mevcut = nullptr;
  if (!metin(k.v(), "kayit").empty()) {
    mevcut = k.kayit("kayit", "contracts");
    if (mevcut == nullptr) return hata("Sözleşme bulunamadı.");
  }
  const json* uye = k.kayit("uye", "members");
  if (uye == nullptr) return hata("Üye bulunamadı.");
  json u = *uye;
  std::string tur = metin(k.v(), "type");
  if (!icinde(tur, {"baglama", "karapark", "kislama", "cekek"})) return hata("Geçersiz sözleşme türü.");
  std::string bas = metin(k.v(), "start_date");
  if (gun_ekle(bas, 0).empty()) return hata("Başlangıç tarihi gerekli.");
  auto bedel = sayi(k.v(), "amount");
  if (!bedel || *bedel < 0) return hata("Bedel geçersiz.");
  double kdv = sayi(k.v(), "vat_rate").value_or(20), indirim = sayi(k.v(), "discount_pct").value_or(0);
  json tekne = TRY(k.istege_bagli_id("tekne", "boats", "Tekne bulunamadı."));
  json peron = TRY(k.istege_bagli_id("peron", "piers", "Peron bulunamadı."));
  json no = metin_ya_da_bos(k.v(), "contract_no");
  // An edit without a number keeps the contract's own, and a new contract gets a generated one.
  // For a new contract the number is therefore always a text, which the due's title below relies
  // on.
  if (no.is_null()) no = mevcut ? (*mevcut).value("contract_no", json()) : json(numara("SZ", k.sonraki_id("contracts"), 4));
  json alanlar = {{"contract_no", no},
                  {"type", tur},
                  {"member_id", u["id"]},
                  {"boat_id", tekne},
                  {"pier_id", peron},
                  {"start_date", bas},
                  {"end_date", k.v().value("end_date", json())},
                  {"period", metin(k.v(), "period").empty() ? "yillik" : metin(k.v(), "period")},
                  {"amount", *bedel},
                  {"vat_rate", kdv},
                  {"discount_pct", indirim},
                  {"status", metin(k.v(), "status").empty() ? "aktif" : metin(k.v(), "status")},
                  {"notes", metin_ya_da_bos(k.v(), "notes")}};
  if (mevcut != nullptr) {
    json s = k.guncelle("contracts", *mevcut, alanlar);
    return json{{"sozlesme_id", s["id"]}};
  }
  bool borc = k.v().value("borc_olustur", false);
  alanlar["due_created"] = borc;
  json s = k.ekle("contracts", alanlar);
  if (borc) {
    // The discount comes off first and the tax is added to what remains: 1000 with a discount of
    // 10 and a tax rate of 20 gives 1000 * 0.9 * 1.2 = 1080. The contract itself keeps the
    // undiscounted amount.
    double toplam = yuvarla(*bedel * (1 - indirim / 100) * (1 + kdv / 100), 2);
    k.ekle("member_dues", {{"member_id", u["id"]}, {"boat_id", alanlar["boat_id"]}, {"due_type", "ozel"},
                           {"title", std::string(sozlesme_adi(tur)) + " sözleşmesi · " + no.get<std::string>()},
                           {"amount", toplam}, {"interest_amount", 0}, {"paid_amount", 0}, {"status", "pending"},
                           {"due_date", bas}, {"period_year", nullptr}, {"period_month", nullptr},
                           {"notes", nullptr}, {"paid_at", nullptr}});
    k.bakiye_ekle(u, -toplam);
  }
  return json{{"sozlesme_id", s["id"]}};
}

// Closes a contract as "yenilendi" and adds a successor with the same terms. The successor starts
// the day after the old end, or today if the old one had no end, and in that case it has no end
// either. It creates no due.
Sonuc<json> sozlesme_yenile(Komut& k) {
  const json* r = k.kayit("kayit", "contracts");
  if (r == nullptr) return hata("Sözleşme bulunamadı.");
  json eski = *r;
  if (metin(eski, "status") == "iptal") return hata("İptal edilmiş sözleşme yenilenemez.");
  std::string eski_bas = metin(eski, "start_date"), eski_son = metin(eski, "end_date");
  std::string bas = eski_son.empty() ? bugun_metni() : gun_ekle(eski_son, 1);
  json son = nullptr;
  if (!eski_son.empty() && !eski_bas.empty()) {
    // The new period is as long as the old one.
    int gun = 0;
    // Counts the days from the old start to the old end, then adds them to the new start.
    // 2025-01-01 to 2025-12-31 is 364 steps, so the new period runs from 2026-01-01 to 2026-12-31.
    // The loop also stops at an empty date, which would otherwise sort before the end and keep it
    // running until the limit of 3700.
    for (std::string t = eski_bas; !t.empty() && t < eski_son && gun < 3700; t = gun_ekle(t, 1)) ++gun;
    son = gun_ekle(bas, gun);
  }
  k.guncelle("contracts", eski, {{"status", "yenilendi"}});
  // The successor begins as a copy of the old fields. Its identity and time stamps are removed so
  // that it is added as a record of its own and not under the old uuid.
  json yeni = eski;
  yeni.erase("id");
  yeni.erase("uuid");
  yeni.erase("created_at");
  yeni.erase("updated_at");
  yeni["contract_no"] = numara("SZ", k.sonraki_id("contracts"), 4);
  yeni["start_date"] = bas;
  yeni["end_date"] = son;
  yeni["status"] = "aktif";
  yeni["due_created"] = false;
  json s = k.ekle("contracts", yeni);
  return json{{"sozlesme_id", s["id"]}, {"sozlesme_no", s["contract_no"]}};
}

Sonuc<json> sozlesme_iptal(Komut& k) {
  const json* r = k.kayit("kayit", "contracts");
  if (r == nullptr) return hata("Sözleşme bulunamadı.");
  if (metin(*r, "status") == "iptal") return hata("Sözleşme zaten iptal edilmiş.");
  k.guncelle("contracts", *r, {{"status", "iptal"}});
  return json::object();
}

// Works out who would receive a message and answers the counts; no table is changed. `alici`
// counts the selected members, `gonderilen` those among them with a phone number.
Sonuc<json> sms(Komut& k) {
  if (metin_ya_da_bos(k.v(), "mesaj").is_null()) return hata("Mesaj boş olamaz.");
  std::string tur = metin(k.v(), "member_type");
  bool tumu = k.v().value("tumu", json()) == json(true);
  const json& secili = k.v().value("uyeler", json());
  // Exactly one way of choosing is allowed: a member type, everyone, or a list. An empty list
  // still counts as a choice and is refused further down, because it selects nobody.
  int secim = int(!tur.empty()) + int(tumu) + int(secili.is_array());
  if (secim != 1) return hata("Alıcılar belirtilmedi.");
  std::set<std::string> uuidler;
  if (secili.is_array())
    for (auto& u : secili)
      if (u.is_string()) uuidler.insert(u.get<std::string>());
  int alici = 0, gonderilen = 0;
  for (auto& u : k.kayitlar("members")) {
    bool aktif = metin(u, "status") == "active" && u.value("archived_at", json()).is_null();
    // Members listed by uuid are taken whatever their state. The two group choices take only
    // active members who are not archived.
    bool sec = secili.is_array() ? uuidler.contains(metin(u, "uuid"))
                                 : aktif && (tumu || metin(u, "member_type") == tur);
    if (!sec) continue;
    ++alici;
    if (!metin(u, "phone").empty()) ++gonderilen;
  }
  if (alici == 0) return hata("Seçilen grupta alıcı yok.");
  return json{{"alici", alici}, {"gonderilen", gonderilen}};
}

// Reorders and removes a boat's photos. With photos a, b, c, d, a deletion of b and the order c,
// x, c, the result is c, a, d: x is unknown, the second c is a repeat, and the photos not
// mentioned follow in their old order.
Sonuc<json> tekne_foto_duzen(Komut& k) {
  const json* r = k.kayit("tekne", "boats");
  if (r == nullptr) return hata("Tekne bulunamadı.");
  std::vector<std::string> mevcut;
  for (auto& p : r->value("photos", json::array()))
    if (p.is_string()) mevcut.push_back(p.get<std::string>());
  std::set<std::string> silinen;
  for (auto& p : k.v().value("sil", json::array()))
    if (p.is_string()) silinen.insert(p.get<std::string>());
  json yeni = json::array();
  std::set<std::string> konan;
  // Each photo passes through here, from the requested order and from the old list alike. This
  // keeps the result free of deleted, repeated and unknown names, and makes the second pass add
  // only what is left.
  auto koy = [&](const std::string& p) {
    if (silinen.contains(p) || konan.contains(p) || std::find(mevcut.begin(), mevcut.end(), p) == mevcut.end())
      return;
    konan.insert(p);
    yeni.push_back(p);
  };
  for (auto& p : k.v().value("sira", json::array()))
    if (p.is_string()) koy(p.get<std::string>());
  for (auto& p : mevcut) koy(p);
  k.guncelle("boats", *r, {{"photos", yeni}});
  return json::object();
}

Sonuc<json> evrak_guncelle(Komut& k) {
  const json* r = k.kayit("evrak", "member_documents");
  if (r == nullptr) return hata("Evrak bulunamadı.");
  json alanlar = json::object();
  // Only the fields that were sent are changed, with their values copied as they came. A null that
  // was sent overwrites the old value, while a missing field keeps it.
  for (const char* a : {"baslik", "kategori", "gecerlilik_bitis", "uyeye_gorunur", "notlar"})
    if (k.v().contains(a)) alanlar[a] = k.v()[a];
  // The boat is sent as a uuid but stored as an id, so it is handled apart from the fields above.
  // An empty value removes the link.
  if (k.v().contains("tekne")) {
    json tekne = TRY(k.istege_bagli_id("tekne", "boats", "Tekne bulunamadı."));
    alanlar["boat_id"] = tekne;
  }
  k.guncelle("member_documents", *r, alanlar);
  return json::object();
}

Sonuc<json> evrak_incelendi(Komut& k) {
  const json* r = k.kayit("evrak", "member_documents");
  if (r == nullptr) return hata("Evrak bulunamadı.");
  // A missing "deger" counts as true and marks the document as seen now. A value other than true
  // clears the mark.
  bool deger = k.v().value("deger", json(true)) == json(true);
  k.guncelle("member_documents", *r, {{"incelendi_at", deger ? json(simdi_metni()) : json()}});
  return json::object();
}

}  // namespace

Sonuc<json> komut_uygula(MarinaVerisi& veri, const Kaynak& kaynak, const std::string& ad, const json& alanlar) {
  // An object that lives on, not a temporary: Komut keeps a reference to its fields, and with a
  // temporary in the choice below that reference would dangle after the constructor. Fields that
  // are not an object are thus read as empty.
  static const json bos = json::object();
  Komut k(veri, kaynak, alanlar.is_object() ? alanlar : bos);
  if (ad == "tahsilat") return tahsilat(k);
  if (ad == "borc_ode") return json::object();
  if (ad == "borc_ekle") return borc_ekle(k);
  if (ad == "gelir_gider") return gelir_gider(k);
  if (ad == "rezervasyon") return rezervasyon(k);
  if (ad == "rezervasyon_iptal") return rezervasyon_iptal(k);
  // The three status commands share one function and differ in the table, the field that names the
  // record, the allowed states and the note's field. A new state has to be added to the list here,
  // or it is refused.
  if (ad == "talep_durum")
    return durum_degistir(k, "talep", "service_requests", {"pending", "in_progress", "approved", "rejected"},
                          "admin_notes");
  if (ad == "oneri_durum")
    return durum_degistir(k, "kayit", "member_feedback", {"new", "in_progress", "resolved", "closed"}, "note");
  if (ad == "ariza_durum")
    return durum_degistir(k, "kayit", "fault_reports",
                          {"onay_bekliyor", "onaylandi", "islemde", "yapildi", "reddedildi"}, "admin_notes");
  if (ad == "is_emri_kaydet") return is_emri_kaydet(k);
  if (ad == "is_emri_durum") return is_emri_durum(k);
  if (ad == "sayac_okuma") return sayac_okuma(k);
  if (ad == "sozlesme_kaydet") return sozlesme_kaydet(k);
  if (ad == "sozlesme_yenile") return sozlesme_yenile(k);
  if (ad == "sozlesme_iptal") return sozlesme_iptal(k);
  if (ad == "sms") return sms(k);
  if (ad == "tekne_foto_duzen") return tekne_foto_duzen(k);
  if (ad == "evrak_guncelle") return evrak_guncelle(k);
  if (ad == "evrak_incelendi") return evrak_incelendi(k);
  // Handled here with the tables directly, since Komut offers no deletion.
  if (ad == "evrak_sil") {
    const json* r = k.kayit("evrak", "member_documents");
    if (r == nullptr) return hata("Evrak bulunamadı.");
    veri.sil("member_documents", metin(*r, "uuid"), kaynak);
    return json::object();
  }
  return hata("Bilinmeyen komut.");
}

}  // namespace dokvara::test
