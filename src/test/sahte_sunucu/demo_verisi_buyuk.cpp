// The large demo marina: the small sample plus generated members, each with
// a boat (or more), monthly dues (a year of them by default), collections
// with their receipts and cash-book lines, and a meter reading, until the
// marina holds about the number of records asked for, or the numbers of
// members, boats and dues asked for. The records have exactly the fields of the small
// sample's records of the same tables, and Turkish names drawn from the
// same lists, so every page shows them as it shows the sample.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "test/sahte_sunucu/demo_verisi.h"
#include "test/sahte_sunucu/yardimci.h"

namespace dokvara::test {

using nlohmann::json;

namespace {

// The generator picks names by arithmetic on the member's index, not at random, so the same sizes
// give the same names on each run.
const char* const ADLAR[] = {"Ahmet", "Ayşe",   "Mehmet", "Fatma",  "Mustafa", "Zeynep", "Emre",  "Elif",
                             "Burak", "Derya",  "Can",    "Deniz",  "Hakan",   "Gülşen", "Serkan", "Özlem",
                             "Kemal", "Şule",   "Tolga",  "İpek",   "Oğuz",    "Nihan",  "Cem",   "Ebru",
                             "Yusuf", "Hülya",  "Barış",  "Sevgi",  "Levent",  "Pınar",  "Tarık", "Gizem",
                             "Orhan", "Nazlı",  "İsmail", "Çiğdem", "Selim",   "Aslı",   "Volkan", "Merve",
                             "Erdem", "Büşra",  "Uğur",   "Esra",   "Kaan",    "Gökçe",  "Onur",  "Sibel"};
const char* const SOYADLAR[] = {"Yılmaz", "Kaya",    "Demir",  "Çelik",   "Şahin",  "Yıldız", "Öztürk", "Aydın",
                                "Arslan", "Doğan",   "Kılıç",  "Aslan",   "Çetin",  "Kara",   "Koç",    "Kurt",
                                "Özdemir", "Polat",  "Güneş",  "Aksoy",   "Uçar",   "Bulut",  "Tekin",  "Kaplan",
                                "Ünal",   "Işık",    "Sarı",   "Balcı",   "Özkan",  "Duman",  "Erol",   "Keskin",
                                "Turan",  "Sönmez",  "Ekinci", "Altun",   "Karaca", "Avcı",   "Tunç",   "Bozkurt",
                                "Erdoğan", "Korkmaz", "Güler", "Ateş",    "Akın",   "Bayram", "Kocabaş", "Yavuz"};
// The boat loop indexes this list with a literal 20 and the two lists below it with a literal 7
// and 6. Change those numbers together with the entries: a shorter list would be read past its
// end, and added entries would never be used.
const char* const TEKNE_ADLARI[] = {"Poyraz", "Lodos", "Yakamoz", "Martı",  "Deniz Kızı", "Mavi Rüya", "Karayel",
                                    "Kumru",  "Yunus", "Umut",    "Sirius", "Meltem",     "Mehtap",    "Albatros",
                                    "Bora",   "Dalga", "Pupa",    "Halat",  "Pruva",      "Akıntı"};
const char* const TEKNE_TURLERI[] = {"Yelkenli", "Motoryat", "Sürat teknesi", "Bot", "Balıkçı teknesi", "Gulet",
                                     "Katamaran"};
const char* const ILCELER[] = {"Kıyıköy", "Vize", "Saray", "Pınarhisar", "Demirköy", "Lüleburgaz"};
const char* const AY_ADLARI[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                 "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
const char* const ODEME_SEKILLERI[] = {"nakit", "havale", "kredi_karti"};

// Taken from the array itself, so names can be added without touching the index arithmetic, though
// the pairing of first names and surnames then changes.
constexpr int ADLAR_SAYISI = sizeof ADLAR / sizeof *ADLAR;
constexpr int SOYADLAR_SAYISI = sizeof SOYADLAR / sizeof *SOYADLAR;

// Records one generated member brings (member, boat, 12 dues, 3 collections
// with a receipt and a cash-book line each, a meter reading).
constexpr int UYE_BASINA_KAYIT = 1 + 1 + 12 + 3 * 3 + 1;

// Pads to two digits for dates and times: 7 gives "07". The remainder keeps a larger number to its
// last two digits, so 123 gives "23". Callers pass values that are not negative.
std::string iki(int n) {
  char t[8];
  std::snprintf(t, sizeof t, "%02d", n % 100);
  return t;
}

// Turns a name into the local part of an e-mail address: "Ayşe Elif" becomes "ayse.elif". The
// Turkish letters must be replaced before the lowercase step, because each takes several bytes in
// UTF-8 and tolower works on one byte at a time.
std::string ascii_kucuk(std::string s) {
  static const std::pair<const char*, const char*> harfler[] = {
      {"ç", "c"}, {"Ç", "c"}, {"ğ", "g"}, {"Ğ", "g"}, {"ı", "i"}, {"İ", "i"},
      {"ö", "o"}, {"Ö", "o"}, {"ş", "s"}, {"Ş", "s"}, {"ü", "u"}, {"Ü", "u"}};
  // The search resumes at the place just replaced. It still ends, because the replacement is plain
  // ASCII and can never match the letter searched for.
  for (const auto& [tr, en] : harfler)
    for (std::size_t k = s.find(tr); k != std::string::npos; k = s.find(tr, k)) s.replace(k, std::string(tr).size(), en);
  // The cast matters: tolower is undefined for a negative char, which bytes above 127 are where
  // char is signed.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : s)
    if (c == ' ') c = '.';
  return s;
}


// Adds `uye_sayisi` generated members with `tekne_sayisi` boats and
// `borc_sayisi` dues between them (each member at least one boat; the extra
// boats and dues spread evenly), then makes the whole marina its initial
// data.
void uyeleri_uret(MarinaVerisi& v, int uye_sayisi, int tekne_sayisi, int borc_sayisi) {
  const Kaynak ilk{"ilk", {}};
  const std::string bugun = bugun_metni();
  const int yil = std::stoi(bugun.substr(0, 4));
  // Read once before the loop, since the generated records add readings but no meters.
  std::vector<json> sayaclar = v.kayitlar("meters");
  // Incremented before each use, so the first generated receipt ends in 100001 and the number runs
  // on across all the generated members.
  int makbuz_no = 100000;

  for (int i = 0; i < uye_sayisi; ++i) {
    // A second given name for every third member, so that names repeat
    // rarely even among thousands.
    std::string ad = ADLAR[i % ADLAR_SAYISI];
    // The second name moves on by one only after each full round of 48 first names. Member 1
    // becomes "Ayşe Elif", and member 49, with the same first name, gets the next name in the list
    // as the second.
    if (i % 3 == 1) ad += std::string(" ") + ADLAR[(i / ADLAR_SAYISI + 7) % ADLAR_SAYISI];
    // 7 shares no factor with 48, so each block of 48 members meets every surname once. The added
    // i / 48 shifts the pairing by one per block: member 0 is Ahmet Yılmaz and member 48 is Ahmet
    // Kaya, not a second Ahmet Yılmaz.
    const std::string soyad = SOYADLAR[(i * 7 + i / SOYADLAR_SAYISI) % SOYADLAR_SAYISI];
    // The first match wins, so member 0, which divides by both 40 and 97, is a "gecici_uye";
    // member 97 is the first "yonetim". The status below works in the same way, with member 0
    // "passive".
    const std::string tur = i % 40 == 0 ? "gecici_uye" : i % 97 == 0 ? "yonetim" : "uye";
    const std::string durum = i % 53 == 0 ? "passive" : i % 89 == 0 ? "suspended" : "active";
    char no[16];
    // The prefix follows the member type and the number follows the index: member 0 gets G01000,
    // member 1 U01001 and member 97 Y01097. The index alone keeps the numbers distinct among
    // generated members.
    std::snprintf(no, sizeof no, "%s%05d", tur == "uye" ? "U" : tur == "yonetim" ? "Y" : "G", 1000 + i);
    char tel[32];
    // Each part is held to its width: the prefix runs from 0530 to 0555 and the next group from
    // 100 to 999. Member 1 gets "0531 137 13 29".
    std::snprintf(tel, sizeof tel, "05%02d %03d %02d %02d", 30 + i % 26, 100 + (i * 37) % 900, (i * 13) % 100,
                  (i * 29) % 100);
    const std::string etiket = ad + " " + soyad + " (" + no + ")";
    // The balance starts at 0 and is lowered once the dues are known. The index in the e-mail
    // address keeps it unique when names repeat, and birth days stay within 1 to 28 so that the
    // date exists in every month.
    json uye = v.ekle("members",
                      {{"member_no", no},
                       {"first_name", ad},
                       {"last_name", soyad},
                       {"title", json()},
                       {"member_type", tur},
                       {"status", durum},
                       {"balance", 0},
                       {"phone", tel},
                       {"phone2", i % 5 == 0 ? json("0288 555 " + iki(10 + i % 90) + " " + iki(40 + i % 60)) : json()},
                       {"email", ascii_kucuk(ad) + "." + ascii_kucuk(soyad) + "." + std::to_string(i) + "@ornek.example"},
                       {"tc_kimlik", std::to_string(10000000000LL + 7919LL * i)},
                       {"address", "Liman Sokak No: " + std::to_string(i % 400 + 1)},
                       {"district", ILCELER[i % 6]},
                       {"city", "Kırklareli"},
                       {"birth_date", std::to_string(1950 + (i * 7) % 50) + "-" + iki(1 + (i * 5) % 12) + "-" +
                                          iki(1 + (i * 11) % 28)},
                       {"membership_start", std::to_string(1995 + i % 30) + "-" + iki(1 + i % 9) + "-15"},
                       {"membership_end", nullptr},
                       {"notes", nullptr},
                       {"photo_path", nullptr},
                       {"archived_at", json()}},
                      ilk);
    const json uye_id = uye["id"];

    // Member i owns the boats from ilk_tekne(i) up to ilk_tekne(i + 1).
    const auto ilk_tekne = [&](int64_t u) { return u + (u * (tekne_sayisi - uye_sayisi)) / uye_sayisi; };
    json tekne;
    // With 10 members and 14 boats, ilk_tekne gives 2 for member 2 and 4 for member 3, so member 2
    // owns boats 2 and 3. The ranges meet without gaps and end at tekne_sayisi. This needs at
    // least as many boats as members, which both callers ensure; the 64-bit index keeps the
    // product from overflowing.
    for (int64_t j = ilk_tekne(i); j < ilk_tekne(i + 1); ++j) {
      char ruhsat[24];
      // Numbered by the boat's index j, not the member's, so that two boats of one member get
      // different registrations.
      std::snprintf(ruhsat, sizeof ruhsat, "KRK-%05d", static_cast<int>(10000 + j));
      // From the 21st boat on, the name carries the round number: boat 23 is "Martı 1". The
      // measures come from the member's index, so boats of one owner are alike; the length stays
      // between 6.5 and 15.4 metres.
      const json bu = v.ekle("boats",
                             {{"name", std::string(TEKNE_ADLARI[j % 20]) + (j >= 20 ? " " + std::to_string(j / 20) : "")},
                              {"boat_type", TEKNE_TURLERI[i % 7]},
                              {"length_m", 6.5 + (i * 37 % 90) / 10.0},
                              {"width_m", 2.4 + (i * 13 % 20) / 10.0},
                              {"draft_m", 0.8 + (i * 7 % 12) / 10.0},
                              {"registration_no", ruhsat},
                              {"mooring_registry", "Kıyıköy"},
                              {"mooring_number", std::to_string(1000 + i)},
                              {"engine_brand", i % 3 == 0 ? "Yamaha" : i % 3 == 1 ? "Volvo Penta" : "Suzuki"},
                              {"engine_power_hp", 40 + (i * 23) % 260},
                              {"insurance_company", i % 2 == 0 ? "Anadolu Deniz Sigorta" : "Karadeniz Sigorta"},
                              {"insurance_expiry", gun_sonra(30 + i % 300)},
                              {"inspection_expiry", gun_sonra(60 + i % 400)},
                              {"max_persons", 4 + i % 8},
                              {"status", "active"},
                              {"notes", nullptr},
                              {"member_id", uye_id},
                              {"pier_id", nullptr},
                              {"photos", json::array()}},
                             ilk);
      // Keeps the member's first boat, the one the newest due refers to.
      if (tekne.is_null()) tekne = bu;
    }

    // Monthly dues up to this month (a year of them by default); all but
    // the last two or three paid.
    const auto ilk_borc = [&](int64_t u) { return (u * borc_sayisi) / uye_sayisi; };
    // Differences of a running total spread the dues without losing any to rounding: 12 dues over
    // 5 members give 2, 2, 3, 2 and 3. With 12 per member everyone gets exactly 12, and a count of
    // 0 leaves the member without dues or collections.
    const int aylar = static_cast<int>(ilk_borc(i + 1) - ilk_borc(i));
    double acik = 0;
    std::vector<json> odenenler;
    // k is the age of the due in months, so the dues are added from the oldest to the current
    // month's.
    for (int k = aylar - 1; k >= 0; --k) {
      int y = yil, m = std::stoi(bugun.substr(5, 2)) - k;
      // A loop rather than one step, because more than a year of dues can be asked for: 14 months
      // before February first gives -12, then 0, then December two years back.
      while (m < 1) {
        m += 12;
        --y;
      }
      // Members with an even index owe the last two months and the others three, as far as they
      // have that many dues.
      const bool odendi = k >= 3 || (k == 2 && i % 2 == 0);
      const std::string vade = std::to_string(y) + "-" + iki(m) + "-10";
      json borc = v.ekle("member_dues",
                         {{"member_id", uye_id},
                          {"boat_id", k == 0 ? tekne["id"] : json()},
                          {"due_type", "aidat"},
                          {"title", std::string(AY_ADLARI[m - 1]) + " " + std::to_string(y) + " aidatı"},
                          {"amount", 1500},
                          {"interest_amount", 0},
                          {"paid_amount", odendi ? 1500 : 0},
                          {"status", odendi ? "paid" : "pending"},
                          {"due_date", vade},
                          {"period_year", y},
                          {"period_month", m},
                          {"notes", nullptr},
                          {"paid_at", odendi ? json(gun_ekle(vade, 2)) : json()}},
                         ilk);
      // Of the paid dues only those aged 3, 6, 9 and so on months go on to a collection. For a
      // year of dues that makes three, the number UYE_BASINA_KAYIT counts on.
      if (!odendi) acik += 1500;
      else if (k % 3 == 0) odenenler.push_back(borc);
    }
    // A debt is a negative balance: two open dues give -3000. It equals the sum of the unpaid
    // dues, so a change to the amounts above must reach acik as well.
    if (acik > 0) v.guncelle("members", metin(uye, "uuid"), {{"balance", -acik}}, ilk);

    // Three collections (one per paid quarter) with receipts and cash-book lines.
    for (const json& borc : odenenler) {
      // The collection, receipt and cash-book line all take the day the due was paid, which keeps
      // the four records in agreement.
      const std::string odeme = metin(borc, "paid_at");
      const char* sekil = ODEME_SEKILLERI[i % 3];
      // Added first, because the receipt needs its id, and the cash-book line needs the ids of
      // both. The extra braces in applied_to_dues make an array holding one object; with one level
      // fewer, the JSON library would build an array of two pairs.
      json tahsilat = v.ekle("member_collections",
                             {{"member_id", uye_id}, {"payment_date", odeme}, {"payment_method", sekil},
                              {"notes", nullptr}, {"amount", 1500},
                              {"applied_to_dues", json::array({{{"due_id", borc["id"]}, {"amount", 1500}}})},
                              {"credit_amount", 0}},
                             ilk);
      char mno[32];
      std::snprintf(mno, sizeof mno, "MKB-%s-%06d", odeme.substr(0, 4).c_str(), ++makbuz_no);
      json makbuz = v.ekle("payment_receipts",
                           {{"receipt_no", mno}, {"issued_at", odeme + " 11:" + iki(10 + i % 50) + ":00"},
                            {"member_id", uye_id}, {"member_label_snapshot", etiket},
                            {"title", "Borç tahsilatı"}, {"description", borc["title"]}, {"amount", 1500},
                            {"payment_method", sekil}, {"collection_id", tahsilat["id"]}},
                           ilk);
      v.ekle("financial_transactions",
             {{"direction", "income"}, {"category", "aidat"}, {"amount", 1500}, {"transaction_date", odeme},
              {"description", "Tahsilat · " + ad + " " + soyad}, {"payment_method", sekil},
              {"reference_no", mno}, {"member_id", uye_id}, {"member_label_snapshot", etiket},
              {"collection_id", tahsilat["id"]}, {"receipt_id", makbuz["id"]}, {"due_id", borc["id"]}},
             ilk);
    }

    // Without meters there is nothing to read, and the remainder below would divide by zero.
    if (!sayaclar.empty()) {
      const json& sayac = sayaclar[static_cast<std::size_t>(i) % sayaclar.size()];
      const double son = 1000 + i;
      // The figures agree with each other: the indexes differ by the consumption of 40, and the
      // amount is 40 * 3.2 * 1.2 = 153.6. Dates fall between 1 and 300 days ago.
      v.ekle("meter_readings",
             {{"meter_id", sayac["id"]}, {"reading_date", gun_sonra(-(i % 300) - 1)}, {"previous_index", son - 40},
              {"current_index", son}, {"consumption", 40}, {"gross_amount", 40 * 3.2 * 1.2},
              {"due_created", false}, {"due_id", nullptr}},
             ilk);
    }
  }
  // The whole marina as its initial data: one change per record.
  v.veri_setini_yenile();
}

int uye_sayisi(MarinaVerisi& v) { return static_cast<int>(v.kayitlar("members").size()); }

}  // namespace

// Builds the small sample first, counts the records of all its tables and generates only the
// shortfall. A target at or below the sample's own size leaves the sample as it is.
void buyuk_marinayi_kur(SahteMarina& marina, int hedef_kayit) {
  demo_marinasini_kur(marina);
  marina.veri([&](MarinaVerisi& v) {
    int64_t mevcut = 0;
    for (const auto& t : MarinaVerisi::tablo_adlari()) mevcut += static_cast<int64_t>(v.kayitlar(t).size());
    const int64_t eksik = hedef_kayit - mevcut;
    if (eksik <= 0) return;
    // Rounds up to whole members of 24 records each: a shortfall of 100 gives 5 members and 120
    // records, so the target can be passed by up to 23.
    const int n = static_cast<int>((eksik + UYE_BASINA_KAYIT - 1) / UYE_BASINA_KAYIT);
    uyeleri_uret(v, n, n, 12 * n);
  });
}

// The sizes asked for are totals that include the small sample, so its records are subtracted
// first. When the sample already has enough members nothing is generated, whatever the numbers of
// boats and dues.
void buyuk_marinayi_kur(SahteMarina& marina, const BuyukMarinaOlcusu& olcu) {
  demo_marinasini_kur(marina);
  marina.veri([&](MarinaVerisi& v) {
    const int n = olcu.uye - uye_sayisi(v);
    if (n <= 0) return;
    // Never fewer boats than new members, as uyeleri_uret requires: 100 new members with 60 boats
    // still to add get 100 boats.
    const int tekne = std::max(n, olcu.tekne - static_cast<int>(v.kayitlar("boats").size()));
    // Held at 0 when the sample already has more dues than asked for; a negative count would break
    // the spreading.
    const int borc = std::max(0, olcu.borc - static_cast<int>(v.kayitlar("member_dues").size()));
    uyeleri_uret(v, n, tekne, borc);
  });
}

}  // namespace dokvara::test
