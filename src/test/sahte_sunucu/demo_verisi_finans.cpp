// The demo marina's money of today: two members paid at the office this
// morning (their collections, receipts and cash-book lines, so that the
// cashbox and its end-of-day report have work to show), and one member owes
// an overdue fine with late interest. Every payment settles the member's
// oldest open due and every new debt lowers the member's balance, so the
// balances stay what the dues add up to.
#include <algorithm>
#include <cstdio>

#include "test/sahte_sunucu/demo_verisi.h"
#include "test/sahte_sunucu/yardimci.h"

namespace dokvara::test {

using nlohmann::json;

namespace {

// A missing field, a null or a text counts as 0, so that sums over dues need no checks of their
// own.
double sayi(const json& j, const char* alan) {
  auto it = j.find(alan);
  return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Null reads as empty text, which is how a member with a null archived_at passes as not archived
// below.
std::string yazi(const json& j, const char* alan) {
  auto it = j.find(alan);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// The member's oldest due with something open, or null.
json en_eski_acik(const MarinaVerisi& v, const json& uye) {
  json secilen;
  for (const json& d : v.kayitlar("member_dues")) {
    // The status is tested as well as the sum, so a due marked paid is passed over even if its
    // amounts would leave something open.
    if (d["member_id"] != uye["id"] || yazi(d, "status") == "paid") continue;
    if (sayi(d, "amount") + sayi(d, "interest_amount") - sayi(d, "paid_amount") <= 0) continue;
    // Dates are written year first, so comparing them as text orders them in time. A due without a
    // date reads as empty and counts as the oldest; of two with the same date the first found
    // stays.
    if (secilen.is_null() || yazi(d, "due_date") < yazi(secilen, "due_date")) secilen = d;
  }
  return secilen;
}

std::string etiket(const json& uye) {
  return yazi(uye, "first_name") + " " + yazi(uye, "last_name") + " (" + yazi(uye, "member_no") + ")";
}

}  // namespace

// Takes the debtors in the order of uyeler: the first two pay and the third is fined. makbuz_no is
// the caller's counter, raised for each receipt written here, so that numbering continues across
// calls.
void demo_gunun_parasini_ekle(MarinaVerisi& v, const std::vector<json>& uyeler, int& makbuz_no) {
  const Kaynak ilk{"ilk", {}};
  const std::string bugun = bugun_metni();
  std::vector<json> borclular;
  // The caller's records decide who is a debtor, but the stored record is what gets kept, so that
  // the sums below start from the balance in the data. Every uuid given must therefore exist in
  // the members table.
  for (const json& u : uyeler)
    if (sayi(u, "balance") < 0 && yazi(u, "archived_at").empty()) borclular.push_back(*v.bul("members", yazi(u, "uuid")));

  struct Odeme {
    double tutar;
    const char* sekil;
    const char* saat;
  };
  const Odeme odemeler[] = {{600, "nakit", "09:40:00"}, {1500, "kredi_karti", "10:25:00"}};
  // With fewer than two debtors there are simply fewer payments.
  for (std::size_t k = 0; k < 2 && k < borclular.size(); ++k) {
    json uye = borclular[k];
    json borc = en_eski_acik(v, uye);
    // A debtor without an open due is skipped before anything is written, so no receipt number is
    // used up, and the payment is not passed on to another member.
    if (borc.is_null()) continue;
    const double acik = sayi(borc, "amount") + sayi(borc, "interest_amount") - sayi(borc, "paid_amount");
    // Capped at what is open, so a due is never overpaid and the collection's credit can stay 0.
    // On an unpaid due of 1500 the payment of 600 leaves it "partial"; with only 400 open, 400 is
    // taken and the due is "paid".
    const double tutar = std::min(odemeler[k].tutar, acik);
    const double odenen = sayi(borc, "paid_amount") + tutar;
    const bool bitti = odenen >= sayi(borc, "amount") + sayi(borc, "interest_amount");
    v.guncelle("member_dues", yazi(borc, "uuid"),
               {{"paid_amount", odenen}, {"status", bitti ? "paid" : "partial"},
                {"paid_at", bitti ? json(bugun) : json()}},
               ilk);
    // The collection, receipt and cash-book line are added in this order because each one stores
    // ids of those before it. All three carry the capped amount, not the one in the table.
    json tahsilat = v.ekle("member_collections",
                           {{"member_id", uye["id"]}, {"payment_date", bugun}, {"payment_method", odemeler[k].sekil},
                            {"notes", k == 0 ? json("Ofiste elden ödendi") : json()}, {"amount", tutar},
                            {"applied_to_dues", json::array({{{"due_id", borc["id"]}, {"amount", tutar}}})},
                            {"credit_amount", 0}},
                           ilk);
    char no[32];
    std::snprintf(no, sizeof no, "MKB-%s-%06d", bugun.substr(0, 4).c_str(), ++makbuz_no);
    json makbuz = v.ekle("payment_receipts",
                         {{"receipt_no", no}, {"issued_at", bugun + " " + odemeler[k].saat},
                          {"member_id", uye["id"]}, {"member_label_snapshot", etiket(uye)},
                          {"title", "Borç tahsilatı"}, {"description", borc["title"]}, {"amount", tutar},
                          {"payment_method", odemeler[k].sekil}, {"collection_id", tahsilat["id"]}},
                         ilk);
    v.ekle("financial_transactions",
           {{"direction", "income"}, {"category", "aidat"}, {"amount", tutar}, {"transaction_date", bugun},
            {"description", "Tahsilat · " + yazi(uye, "first_name") + " " + yazi(uye, "last_name")},
            {"payment_method", odemeler[k].sekil}, {"reference_no", no}, {"member_id", uye["id"]},
            {"member_label_snapshot", etiket(uye)}, {"collection_id", tahsilat["id"]},
            {"receipt_id", makbuz["id"]}, {"due_id", borc["id"]}},
           ilk);
    // Raised by the amount that reached the due: -1500 becomes -900 after a payment of 600.
    v.guncelle("members", yazi(uye, "uuid"), {{"balance", sayi(uye, "balance") + tutar}}, ilk);
  }

  // An overdue fine with late interest.
  if (borclular.size() > 2) {
    // The third debtor is not among those who paid above, so this balance still lacks today's fine
    // only.
    const json& uye = *v.bul("members", yazi(borclular[2], "uuid"));
    const double tutar = 750, faiz = 45;
    // A fine belongs to no month, so both period fields are null, unlike those of monthly dues.
    v.ekle("member_dues",
           {{"member_id", uye["id"]}, {"boat_id", nullptr}, {"due_type", "ceza"},
            {"title", "Yakıt iskelesinde izinsiz bağlama cezası"}, {"amount", tutar}, {"interest_amount", faiz},
            {"paid_amount", 0}, {"status", "pending"}, {"due_date", gun_sonra(-20)}, {"period_year", nullptr},
            {"period_month", nullptr}, {"notes", nullptr}, {"paid_at", nullptr}},
           ilk);
    // The interest is owed too, so both parts lower the balance: -1500 becomes -2295.
    v.guncelle("members", yazi(uye, "uuid"), {{"balance", sayi(uye, "balance") - tutar - faiz}}, ilk);
  }
}

}  // namespace dokvara::test
