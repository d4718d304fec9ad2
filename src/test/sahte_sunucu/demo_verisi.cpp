/*
 * Builds the starting records and files of a test marina and writes the small PDFs that go with
 * them. The one entry point reads the marina's full name, fills its data inside a single callback,
 * collects file contents in a local list on the way, and stores these files once the callback has
 * returned. Later records refer to earlier ones by the ids that inserting returned, so the order
 * is berths, members, boats, then money, requests and papers. Values come from loop indices and
 * dates from today, so a run on the same day repeats the same figures.
 */
#include "test/sahte_sunucu/demo_verisi.h"

#include <cstdio>
#include <utility>

#include "test/sahte_sunucu/resim.h"
#include "test/sahte_sunucu/yardimci.h"

namespace dokvara::test {

using nlohmann::json;

namespace {

// Turkish letters folded to ASCII, for the PDF's standard font.
std::string ascii(const std::string& s) {
  // These letters take more than one byte in UTF-8, so they are kept as strings rather than as
  // single chars. The middle dot is listed too because it also lies outside ASCII.
  static const std::pair<const char*, const char*> harfler[] = {
      {"ç", "c"}, {"Ç", "C"}, {"ğ", "g"}, {"Ğ", "G"}, {"ı", "i"}, {"İ", "I"},
      {"ö", "o"}, {"Ö", "O"}, {"ş", "s"}, {"Ş", "S"}, {"ü", "u"}, {"Ü", "U"}, {"·", "-"}};
  std::string c = s;
  // The search resumes at the position just replaced, which is enough because no replacement
  // contains a letter that is being looked for. The length erased is that of the UTF-8 sequence,
  // so "ş" gives up its two bytes for the single "s".
  for (const auto& [tr, en] : harfler)
    for (std::size_t k = c.find(tr); k != std::string::npos; k = c.find(tr, k)) c.replace(k, std::string(tr).size(), en);
  return c;
}

// Prepares text for a PDF literal string, which is delimited by parentheses. Folding comes first,
// then a backslash goes before each parenthesis and backslash: "Ali (12)" becomes "Ali \(12\)". An
// unescaped closing parenthesis could end the string early and spoil the page content.
std::string pdf_metni(const std::string& s) {
  std::string c;
  for (char ch : ascii(s)) {
    if (ch == '(' || ch == ')' || ch == '\\') c += '\\';
    c += ch;
  }
  return c;
}

std::string kucuk(std::string s) {
  // The cast to unsigned char is required because tolower has undefined behaviour for negative
  // char values other than EOF. It works byte by byte, so callers fold Turkish letters with
  // ascii() before coming here.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A valid-looking 11-digit identity number (its two check digits computed
// the way the national scheme defines them) from a seed.
std::string tc_kimlik(int tohum) {
  int d[11];
  // Unsigned arithmetic wraps on overflow by definition, so the mixing below is well defined and
  // the same seed gives the same number. With seed 0, x starts at 104729 * 7 + 7919 = 741022.
  unsigned x = 104729u * unsigned(tohum + 7) + 7919u;
  // The first digit is kept in 1 to 9, so the number does not start with zero. For seed 0, 741022
  // % 9 is 7, which makes the digit 8.
  d[0] = 1 + int(x % 9);
  for (int i = 1; i < 9; ++i) {
    x = x * 1103515245u + 12345u;
    // The digit is taken from the upper half of x, since the low bits of a generator of this kind
    // repeat with short periods.
    d[i] = int((x >> 16) % 10);
  }
  // The difference can be negative, and % keeps the sign in C++, so 10 is added before the second
  // remainder. With an odd-place sum of 1 and an even-place sum of 36, 7 - 36 = -29, whose
  // remainder -9 becomes 1.
  d[9] = (((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10 + 10) % 10;
  int toplam = 0;
  for (int i = 0; i < 10; ++i) toplam += d[i];
  // The last digit depends on the tenth, so d[9] has to be set before this sum is taken.
  d[10] = toplam % 10;
  std::string s;
  for (int v : d) s += char('0' + v);
  return s;
}

// Pads to at least two digits and does not cut longer numbers: 5 gives "05" and 120 gives "120".
// Dates rely on the padding, because they are compared as text further down.
std::string iki(int n) {
  char t[16];
  std::snprintf(t, sizeof t, "%02d", n);
  return t;
}

// A calendar month, with ay counted from 1 to 12 as ay_once() leaves it; subtract 1 to index
// ay_adlari.
struct Ay {
  int yil, ay;
};

// Gives the month that lies kac months before the current one, reading year and month from fixed
// positions of a YYYY-MM-DD text. In January 2025 with kac 2, the month starts as 1 - 2 = -1, and
// one turn of the loop makes it November 2024. The loop also covers spans longer than a year.
Ay ay_once(int kac) {
  std::string b = bugun_metni();
  int y = std::stoi(b.substr(0, 4)), m = std::stoi(b.substr(5, 2)) - kac;
  while (m < 1) {
    m += 12;
    --y;
  }
  return {y, m};
}

// Puts the date together without checking that the month has such a day. The dues below use day
// 10, which exists in each month.
std::string ay_gunu(Ay a, int gun) { return std::to_string(a.yil) + "-" + iki(a.ay) + "-" + iki(gun); }

// Indexed from zero, so month 1 is entry 0.
const char* const ay_adlari[] = {"Ocak", "Şubat", "Mart",  "Nisan", "Mayıs", "Haziran",
                                 "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"};

}  // namespace

// Lays out a heading and one text row per entry, then leaves the file structure to
// tek_sayfa_pdf(). Both heading and rows pass through pdf_metni(), so callers may hand in Turkish
// text and parentheses.
std::string kucuk_pdf(const std::string& baslik, const std::vector<std::string>& satirlar) {
  std::string icerik = "BT /F1 20 Tf 60 770 Td (" + pdf_metni(baslik) + ") Tj ET\n";
  // PDF coordinates grow upwards from the bottom edge, so rows start at 730 and go down by 20.
  // There is no page break: the 37th row sits at 10 and later ones would fall below the page.
  int y = 730;
  for (const auto& s : satirlar) {
    // Each row has its own BT and ET pair. BT resets the text position, which makes the Td values
    // absolute; inside one shared block they would add up.
    icerik += "BT /F1 12 Tf 60 " + std::to_string(y) + " Td (" + pdf_metni(s) + ") Tj ET\n";
    y -= 20;
  }
  return tek_sayfa_pdf(icerik, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
}

// Wraps a content stream and a font dictionary into a complete one-page PDF. The content should
// end in a newline, because endstream is appended directly after it, and it has to select its font
// as /F1, the name the page resources give it.
std::string tek_sayfa_pdf(const std::string& icerik, const std::string& yazi_tipi) {
  // Position in this list is the object number, starting from 1, and the references inside the
  // strings are fixed: the page tree is 2, the page 3, the font 4 and the content 5. Reordering or
  // inserting entries means changing these references too. The stream length is counted in bytes,
  // which is what size() returns.
  std::vector<std::string> nesneler = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
      "/Contents 5 0 R >>",
      yazi_tipi,
      "<< /Length " + std::to_string(icerik.size()) + " >>\nstream\n" + icerik + "endstream"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> yerler;
  for (std::size_t i = 0; i < nesneler.size(); ++i) {
    // The offset is noted before the object is written, since the cross-reference table must point
    // at the first byte of "1 0 obj" and its successors.
    yerler.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + nesneler[i] + "\nendobj\n";
  }
  std::size_t xref = pdf.size();
  // The table has one entry more than there are objects, here 6 for 5, because entry 0 is the head
  // of the free list.
  pdf += "xref\n0 " + std::to_string(nesneler.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t yer : yerler) {
    char t[24];
    // A cross-reference entry is exactly 20 bytes: ten digits, a space, five digits, a space, the
    // letter, a space and a newline. The space before the newline belongs to that count, as
    // readers may step through the table by fixed width.
    std::snprintf(t, sizeof t, "%010zu 00000 n \n", yer);
    pdf += t;
  }
  // startxref carries the byte position of the word xref, which is why it was saved before the
  // table was appended.
  pdf += "trailer\n<< /Size " + std::to_string(nesneler.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// Fills the given marina with the sample set. The callbacks capture local variables by reference,
// so this relies on ayarla() and veri() running them before they return.
void demo_marinasini_kur(SahteMarina& marina) {
  // Pairs of storage key and file. They gather here while records are being added and go to the
  // marina in the last loop.
  std::vector<std::pair<std::string, SahteDosya>> dosyalar;
  std::string tam_ad;
  // The name is copied out first because the PDFs made inside the data callback print it.
  marina.ayarla([&](SunucuAyarlari& a) { tam_ad = metin(a.marina, "tam_ad"); });

  marina.veri([&](MarinaVerisi& v) {
    // The source given with the records written below; the office user right after this is added
    // without it.
    const Kaynak ilk{"ilk", {}};
    // One reading of today's date, shared by the year parts of codes, the birthday and the cap on
    // payment dates.
    const std::string bugun = bugun_metni();

    v.ekle("users", {{"name", "Selin Aydemir"}, {"email", "selin.aydemir@yakamoz-koyu.example"},
                     {"role", "ofis"}, {"member_id", nullptr}});

    // Piers: berths of three jetties and a dry park.
    struct Bolge {
      const char* kod;
      int adet;
    };
    std::vector<json> peronlar;
    // Berths are added jetty by jetty, so a list index maps to a fixed name: A is 0 to 9, B 10 to
    // 19, C 20 to 27 and D, the dry park, 28 to 33. The fixed indices further down depend on these
    // counts and on this order.
    for (Bolge b : {Bolge{"A", 10}, Bolge{"B", 10}, Bolge{"C", 8}, Bolge{"D", 6}}) {
      for (int n = 1; n <= b.adet; ++n)
        peronlar.push_back(v.ekle("piers", {{"name", std::string(b.kod) + "-" + iki(n)},
                                            {"zone", b.kod},
                                            {"number", n},
                                            {"status", "available"},
                                            {"assigned_member_id", nullptr},
                                            {"has_tonoz", std::string(b.kod) != "D"},
                                            {"has_iskele", std::string(b.kod) != "D"},
                                            {"has_vargel", std::string(b.kod) == "A"},
                                            {"notes", nullptr}},
                                       ilk));
    }
    // Indices into peronlar, standing for A-06, B-08 and C-06. They are left out when boats are
    // given berths, so none of the three ends up with a boat.
    const int bakimdaki = 5, rezerve = 17, misafir_peronu = 25;
    v.guncelle("piers", metin(peronlar[bakimdaki], "uuid"),
               {{"status", "maintenance"}, {"notes", "Tonoz halatı yenileniyor."}}, ilk);

    // Members.
    const char* adlar[] = {"Ahmet", "Ayşe",  "Mehmet", "Fatma", "Mustafa", "Zeynep", "Emre",   "Elif",   "Burak",
                           "Derya", "Can",   "Deniz",  "Hakan", "Gülşen",  "Serkan", "Özlem",  "Kemal",  "Şule",
                           "Tolga", "İpek",  "Oğuz",   "Nihan", "Cem",     "Ebru",   "Yusuf",  "Hülya",  "Barış",
                           "Sevgi", "Levent", "Pınar", "Tarık", "Gizem",   "Orhan",  "Nazlı",  "İsmail", "Çiğdem"};
    // Paired with the first names by index; both lists need 36 entries, one for each turn of the
    // member loop.
    const char* soyadlar[] = {"Yılmaz", "Kaya",   "Demir",  "Çelik", "Şahin",  "Yıldız", "Öztürk", "Aydın",
                              "Arslan", "Doğan",  "Kılıç",  "Aslan", "Çetin",  "Kara",   "Koç",    "Kurt",
                              "Özdemir", "Polat", "Güneş",  "Aksoy", "Uçar",   "Bulut",  "Tekin",  "Kaplan",
                              "Ünal",   "Işık",   "Sarı",   "Balcı", "Özkan",  "Duman",  "Erol",   "Keskin",
                              "Turan",  "Sönmez", "Ekinci", "Altun"};
    const char* ilceler[] = {"Kıyıköy", "Vize", "Saray", "Pınarhisar"};
    std::vector<std::string> numaralar;
    std::vector<json> uyeler;
    for (int i = 0; i < 36; ++i) {
      // The special cases are tied to fixed indices that later steps count on: 7 and 20 are the
      // staff who receive work orders, and the dues loop skips staff, guest and non-member types.
      std::string tur = "uye";
      if (i == 2 || i == 11) tur = "yonetim";
      if (i == 7 || i == 20) tur = "calisan";
      if (i == 15 || i == 28) tur = "gecici_uye";
      if (i == 33) tur = "misafir";
      if (i == 35) tur = "uye_degil";
      std::string durum = i == 12 ? "passive" : i == 27 ? "suspended" : i == 31 ? "inactive" : "active";
      // The numbers handed out so far are an input here, so each new one must be appended before
      // the next member is numbered.
      const std::string no = sonraki_uye_no(tur, numaralar);
      numaralar.push_back(no);
      char tel[32];
      // The parts stay within their widths: 30 to 55 after the leading 05, then 100 to 999, then
      // two values from 0 to 99.
      std::snprintf(tel, sizeof tel, "05%02d %03d %02d %02d", 30 + i % 26, 100 + (i * 37) % 900, (i * 13) % 100,
                    (i * 29) % 100);
      // Days run from 1 to 28 so that the date exists in whichever month the other formula picks.
      // For i = 1 the result is 1959-06-12.
      std::string dogum = std::to_string(1952 + (i * 7) % 45) + "-" + iki(1 + (i * 5) % 12) + "-" + iki(1 + (i * 11) % 28);
      if (i == 5) dogum = "1979-" + bugun.substr(5);  // a birthday today
      // The balance starts at 0 and is corrected after the dues are written. Member 31 is inactive
      // and carries an archive time, and is passed over by the dues loop for that reason. The
      // e-mail folds letters before lowering them, because kucuk() handles single bytes.
      uyeler.push_back(v.ekle(
          "members",
          {{"member_no", no},
           {"first_name", adlar[i]},
           {"last_name", soyadlar[i]},
           {"title", i == 2 ? json("Yönetim Kurulu Başkanı") : i == 11 ? json("Sayman") : json()},
           {"member_type", tur},
           {"status", durum},
           {"balance", 0},
           {"phone", i == 19 ? json() : json(tel)},
           {"phone2", i % 5 == 0 ? json("0266 555 " + iki(10 + i) + " " + iki(40 + i)) : json()},
           {"email", kucuk(ascii(adlar[i])) + "." + kucuk(ascii(soyadlar[i])) + "@ornek.example"},
           {"tc_kimlik", tc_kimlik(i)},
           {"address", "Liman Sokak No: " + std::to_string(i + 1)},
           {"district", ilceler[i % 4]},
           {"city", "Kırklareli"},
           {"birth_date", dogum},
           {"membership_start", std::to_string(2001 + i % 24) + "-" + iki(1 + i % 9) + "-15"},
           {"membership_end", nullptr},
           {"notes", i == 4 ? json("Kışın tekneyi çekek sahasına alıyor.") : json()},
           {"photo_path", nullptr},
           {"archived_at", i == 31 ? json(gun_sonra(-40) + " 10:00:00") : json()}},
          ilk));
    }
    // Returns a copy of the id. The list is captured by reference, so the refresh of uyeler
    // further down is seen by these helpers as well.
    auto uye_id = [&](int i) { return uyeler[i]["id"]; };
    // Name followed by the member number in parentheses. Receipts and cash book rows store this
    // text as a snapshot beside the member id.
    auto etiket = [&](int i) {
      return metin(uyeler[i], "first_name") + " " + metin(uyeler[i], "last_name") + " (" +
             metin(uyeler[i], "member_no") + ")";
    };
    // Gives six members a login of their own, tied to the member record by member_id and using the
    // same e-mail address.
    for (int i : {0, 2, 4, 6, 8, 10})
      v.ekle("users", {{"name", metin(uyeler[i], "first_name") + " " + metin(uyeler[i], "last_name")},
                       {"email", metin(uyeler[i], "email")}, {"role", "uye"}, {"member_id", uye_id(i)}},
             ilk);

    // Boats, most of them on a berth.
    const char* tekne_adlari[] = {"Poyraz", "Lodos",     "Yakamoz",   "Martı",  "Deniz Kızı", "Mavi Rüya",
                                  "Rüzgar Gülü", "Karayel", "Kumru",   "Yunus",  "Gün Işığı",  "Beyaz Yelken",
                                  "Kaptan", "Fırtına",   "Umut",      "Sirius", "Lal",        "Derin Mavi",
                                  "Akıntı", "Pruva",     "Meltem",    "Kuzey Yıldızı", "Kuğu", "Mehtap",
                                  "Sahil",  "Albatros",  "Bora",      "Dalga",  "Pupa",       "Halat"};
    const char* turler[] = {"Yelkenli", "Motoryat", "Sürat teknesi", "Bot", "Balıkçı teknesi", "Gulet", "Katamaran"};
    // Berth indices a boat may take. Of the first 28, five are held back: the three named above,
    // and C-07 and C-08. That leaves 23.
    std::vector<int> bos_peronlar;
    for (int p = 0; p < 28; ++p)
      if (p != bakimdaki && p != rezerve && p != misafir_peronu && p != 26 && p != 27) bos_peronlar.push_back(p);
    std::vector<json> tekneler;
    for (int j = 0; j < 30; ++j) {
      // The first 26 boats belong to the member with the same index; boats 26 to 29 go to members
      // 0, 3, 6 and 9, who thus own two. Meters, contracts and requests below rely on boat n
      // belonging to member n for small n.
      int sahip = j < 26 ? j : (j - 26) * 3;
      json peron = nullptr;
      int peron_sirasi = -1;
      // Boats 0 to 22 fill the free berths in order and boats 23 and 24 go to D-01 and D-02. Boats
      // 25 to 29 keep -1, which leaves their pier_id null.
      if (j < static_cast<int>(bos_peronlar.size())) peron_sirasi = bos_peronlar[j];
      else if (j < static_cast<int>(bos_peronlar.size()) + 2) peron_sirasi = 28 + (j - static_cast<int>(bos_peronlar.size()));
      if (peron_sirasi >= 0) peron = peronlar[peron_sirasi]["id"];
      char ruhsat[24];
      std::snprintf(ruhsat, sizeof ruhsat, "KRK-%04d", 1200 + j * 17);
      // Dividing by 10.0 rather than 10 keeps the decimals: boat 1 has length 6.5 + 3.7 = 10.2. A
      // few boats get special dates: the insurance of boat 3 ran out 12 days ago, that of boat 8
      // ends in 20 days, and the inspection of boat 6 is due in 14.
      tekneler.push_back(v.ekle(
          "boats",
          {{"name", tekne_adlari[j]},
           {"boat_type", turler[j % 7]},
           {"length_m", 6.5 + (j * 37 % 90) / 10.0},
           {"width_m", 2.4 + (j * 13 % 20) / 10.0},
           {"draft_m", 0.8 + (j * 7 % 12) / 10.0},
           {"registration_no", ruhsat},
           {"mooring_registry", "Kıyıköy"},
           {"mooring_number", std::to_string(300 + j)},
           {"engine_brand", j % 3 == 0 ? "Yamaha" : j % 3 == 1 ? "Volvo Penta" : "Suzuki"},
           {"engine_power_hp", 40 + (j * 23) % 260},
           {"insurance_company", j % 2 == 0 ? "Anadolu Deniz Sigorta" : "Karadeniz Sigorta"},
           {"insurance_expiry", gun_sonra(j == 3 ? -12 : j == 8 ? 20 : 60 + j * 9)},
           {"inspection_expiry", gun_sonra(j == 6 ? 14 : 120 + j * 5)},
           {"max_persons", 4 + j % 8},
           {"status", j == 29 ? "inactive" : "active"},
           {"notes", nullptr},
           {"member_id", uye_id(sahip)},
           {"pier_id", peron},
           {"photos", j < 3 ? json::array({"tekneler/" + std::to_string(j + 1) + "/kapak.png"}) : json::array()}},
          ilk));
      // The link is stored on both sides, as pier_id on the boat and as status and assigned member
      // on the berth, so the two have to be written together.
      if (peron_sirasi >= 0)
        v.guncelle("piers", metin(peronlar[peron_sirasi], "uuid"),
                   {{"status", "occupied"}, {"assigned_member_id", uye_id(sahip)}}, ilk);
      // The storage key is the path from the boat's photos field with "tekne:" in front. Both are
      // built from j + 1 and must stay equal for the picture to match its record.
      if (j < 3)
        dosyalar.push_back({"tekne:tekneler/" + std::to_string(j + 1) + "/kapak.png", {"image/png", tekne_png(j)}});
    }

    // Monthly dues of the last three months; some paid, some not.
    std::vector<double> acik(36, 0.0);
    // Runs on across members and months without restarting when the year changes, so the counter
    // part of a receipt number does not repeat in this loop.
    int makbuz_no = 0;
    for (int i = 0; i < 36; ++i) {
      std::string tur = metin(uyeler[i], "member_type");
      // Leaves out members 7, 20, 31, 33 and 35. Their open amount stays 0, so their balance is
      // not touched afterwards.
      if (tur == "misafir" || tur == "uye_degil" || tur == "calisan" || i == 31) continue;
      // Goes from two months ago to the current month, so the oldest due is entered first and gets
      // paid first.
      for (int k = 2; k >= 0; --k) {
        Ay a = ay_once(k);
        double tutar = 1500;
        int desen = i % 4;  // 0 all paid, 1 two paid, 2 one paid and one partial, 3 none
        int sira = 2 - k;   // 0 oldest
        // For pattern 2 the payments are 1500, 700 and 0, which leaves 0 + 800 + 1500 = 2300 open.
        // Pattern 1 leaves 1500 open and pattern 3 leaves 4500.
        double odenen = desen == 0 || (desen == 1 && sira < 2) || (desen == 2 && sira == 0) ? tutar
                        : desen == 2 && sira == 1                                           ? 700
                                                                                            : 0;
        std::string vade = ay_gunu(a, 10);
        // Payment falls two days after the due date but not later than today, so early in a month
        // no future payment appears. Comparing the texts works because YYYY-MM-DD sorts in date
        // order.
        std::string odeme = std::min(gun_ekle(vade, 2), bugun);
        // The status follows from the amounts: paid when the whole sum is covered, partial for
        // anything above zero, otherwise pending. A payment time is set for fully paid dues, so
        // the 700 case has none.
        json borc = v.ekle("member_dues",
                           {{"member_id", uye_id(i)},
                            {"boat_id", nullptr},
                            {"due_type", "aidat"},
                            {"title", std::string(ay_adlari[a.ay - 1]) + " " + std::to_string(a.yil) + " aidatı"},
                            {"amount", tutar},
                            {"interest_amount", 0},
                            {"paid_amount", odenen},
                            {"status", odenen >= tutar ? "paid" : odenen > 0 ? "partial" : "pending"},
                            {"due_date", vade},
                            {"period_year", a.yil},
                            {"period_month", a.ay},
                            {"notes", nullptr},
                            {"paid_at", odenen >= tutar ? json(odeme) : json()}},
                           ilk);
        acik[i] += tutar - odenen;
        // An unpaid due ends here. For a paid one, collection, receipt and cash book entry follow
        // in this order, because each stores the ids of records made before it.
        if (odenen <= 0) continue;
        const char* sekil = i % 3 == 0 ? "nakit" : i % 3 == 1 ? "havale" : "kredi_karti";
        // The whole payment is applied to the one due, so the amount inside applied_to_dues equals
        // the collection's amount and no credit remains.
        json tahsilat = v.ekle("member_collections",
                               {{"member_id", uye_id(i)}, {"payment_date", odeme}, {"payment_method", sekil},
                                {"notes", nullptr}, {"amount", odenen},
                                {"applied_to_dues", json::array({{{"due_id", borc["id"]}, {"amount", odenen}}})},
                                {"credit_amount", 0}},
                               ilk);
        char no[32];
        // The year is that of the due's period, and the counter goes up within this call. The
        // third receipt of a 2025 period reads MKB-2025-000003.
        std::snprintf(no, sizeof no, "MKB-%d-%06d", a.yil, ++makbuz_no);
        json makbuz = v.ekle("payment_receipts",
                             {{"receipt_no", no}, {"issued_at", odeme + " 11:" + iki(10 + i) + ":00"},
                              {"member_id", uye_id(i)}, {"member_label_snapshot", etiket(i)},
                              {"title", "Borç tahsilatı"}, {"description", borc["title"]}, {"amount", odenen},
                              {"payment_method", sekil}, {"collection_id", tahsilat["id"]}},
                             ilk);
        // The cash book row repeats the receipt number and points to collection, receipt and due,
        // so one payment can be followed from any of the four records.
        v.ekle("financial_transactions",
               {{"direction", "income"}, {"category", "aidat"}, {"amount", odenen}, {"transaction_date", odeme},
                {"description", "Tahsilat · " + metin(uyeler[i], "first_name") + " " + metin(uyeler[i], "last_name")},
                {"payment_method", sekil}, {"reference_no", no}, {"member_id", uye_id(i)},
                {"member_label_snapshot", etiket(i)}, {"collection_id", tahsilat["id"]},
                {"receipt_id", makbuz["id"]}, {"due_id", borc["id"]}},
               ilk);
      }
    }
    for (int i = 0; i < 36; ++i)
      if (acik[i] > 0) v.guncelle("members", metin(uyeler[i], "uuid"), {{"balance", -acik[i]}}, ilk);
    // The copies in uyeler still show the balance 0 from insertion, so they are read again from
    // the data before being passed on. The result of bul() is dereferenced unchecked, which relies
    // on these uuids having been added above.
    for (json& u : uyeler) u = *v.bul("members", metin(u, "uuid"));
    // Receives the last receipt number used, so it has to come after the dues loop.
    demo_gunun_parasini_ekle(v, uyeler, makbuz_no);

    // The cash book's other movements.
    struct Gider {
      const char* kategori;
      // Entered as a positive sum; the direction field says that the money went out.
      double tutar;
      const char* aciklama;
      // Days from today, negative for the past.
      int gun;
    };
    for (Gider g : {Gider{"maas", 42000, "Personel maaşları", -25}, Gider{"fatura", 6840.5, "Elektrik faturası", -18},
                    Gider{"bakim", 3250, "Tonoz halatı ve zincir", -9}, Gider{"yakit", 2100, "Römorkör yakıtı", -6},
                    Gider{"sigorta", 12500, "Tesis sigortası yenileme", -40},
                    Gider{"fatura", 1420.75, "Su faturası", -3}})
      v.ekle("financial_transactions",
             {{"direction", "expense"}, {"category", g.kategori}, {"amount", g.tutar},
              {"transaction_date", gun_sonra(g.gun)}, {"description", g.aciklama}, {"payment_method", "havale"},
              {"reference_no", nullptr}, {"member_id", nullptr}, {"member_label_snapshot", nullptr},
              {"collection_id", nullptr}, {"receipt_id", nullptr}, {"due_id", nullptr}},
             ilk);
    // Income from a guest with no member behind it, so the member, collection, receipt and due
    // fields are null.
    v.ekle("financial_transactions",
           {{"direction", "income"}, {"category", "hizmet"}, {"amount", 1800}, {"transaction_date", gun_sonra(-4)},
            {"description", "Misafir tekne bağlama ücreti"}, {"payment_method", "nakit"}, {"reference_no", nullptr},
            {"member_id", nullptr}, {"member_label_snapshot", nullptr}, {"collection_id", nullptr},
            {"receipt_id", nullptr}, {"due_id", nullptr}},
           ilk);

    // What members sent through the portal and the mobile application.
    v.ekle("service_requests",
           {{"service_type", "gecici_baglama"}, {"tracking_code", "HT-" + bugun.substr(0, 4) + "-0012"},
            {"status", "pending"}, {"member_id", uye_id(3)}, {"boat_id", tekneler[3]["id"]},
            {"form_data", {{"boat_name", "Martı"}, {"start_date", gun_sonra(6)}, {"end_date", gun_sonra(9)}}},
            {"message", "Bayram tatilinde üç gün geçici bağlama istiyorum."}, {"description", nullptr},
            {"member_notes", nullptr}, {"admin_notes", nullptr}, {"attachments", json::array()},
            {"created_at", gun_sonra(-1) + " 09:12:00"}},
           ilk);
    // Boat and member share index 9 here, which makes the boat the member's own by the ownership
    // rule above. The other two requests do the same with 3 and 14.
    v.ekle("service_requests",
           {{"service_type", "rampa_kullanimi"}, {"tracking_code", "HT-" + bugun.substr(0, 4) + "-0011"},
            {"status", "in_progress"}, {"member_id", uye_id(9)}, {"boat_id", tekneler[9]["id"]},
            {"form_data", {{"date", gun_sonra(2)}, {"notes", "Sabah erken"}}},
            {"message", "Tekneyi bakım için rampadan çıkarmak istiyorum."}, {"description", nullptr},
            {"member_notes", nullptr}, {"admin_notes", "Cuma sabahı uygun."}, {"attachments", json::array()},
            {"created_at", gun_sonra(-3) + " 14:40:00"}},
           ilk);
    v.ekle("service_requests",
           {{"service_type", "ozel_tekne_bakimi"}, {"tracking_code", "HT-" + bugun.substr(0, 4) + "-0007"},
            {"status", "approved"}, {"member_id", uye_id(14)}, {"boat_id", tekneler[14]["id"]},
            {"form_data", json::object()}, {"message", "Zehirli boya yapılması."}, {"description", nullptr},
            {"member_notes", nullptr}, {"admin_notes", nullptr}, {"attachments", json::array()},
            {"created_at", gun_sonra(-16) + " 10:05:00"}},
           ilk);
    // The record is kept because the update below needs its id. That update carries the same
    // status and is dated one day later, so the history and the current state agree.
    json sikayet = v.ekle(
        "member_feedback",
        {{"type", "sikayet"}, {"subject", "Gece aydınlatması"}, {"status", "in_progress"}, {"member_id", uye_id(6)},
         {"message", "B iskelesinin sonundaki lamba iki haftadır yanmıyor."}, {"description", nullptr},
         {"member_notes", nullptr}, {"attachments", json::array()}, {"created_at", gun_sonra(-5) + " 21:30:00"}},
        ilk);
    v.ekle("member_feedback_updates",
           {{"member_feedback_id", sikayet["id"]}, {"status", "in_progress"},
            {"note", "Elektrikçiye iş emri açıldı."}, {"created_at", gun_sonra(-4) + " 09:00:00"}},
           ilk);
    v.ekle("member_feedback",
           {{"type", "oneri"}, {"subject", "Bisiklet park yeri"}, {"status", "new"}, {"member_id", uye_id(21)},
            {"message", "Ofis önüne bisiklet park demiri konabilir mi?"}, {"description", nullptr},
            {"member_notes", nullptr}, {"attachments", json::array()}, {"created_at", gun_sonra(-2) + " 17:45:00"}},
           ilk);
    v.ekle("member_feedback",
           {{"type", "talep"}, {"subject", "Su basıncı"}, {"status", "resolved"}, {"member_id", uye_id(10)},
            {"message", "C iskelesinde su basıncı düşük."}, {"description", nullptr}, {"member_notes", nullptr},
            {"attachments", json::array()}, {"created_at", gun_sonra(-30) + " 08:20:00"}},
           ilk);
    // Waiting for approval, hence no work order yet. The approved report further down shows the
    // other state and carries a work order id.
    v.ekle("fault_reports",
           {{"title", "Kırık iskele tahtası"}, {"subject", "peron"}, {"priority", "yuksek"},
            {"status", "onay_bekliyor"}, {"member_id", uye_id(1)}, {"work_order_id", nullptr},
            {"message", "A-04 önünde bir tahta kırık, ayak takılıyor."}, {"description", nullptr},
            {"member_notes", nullptr}, {"admin_notes", nullptr}, {"attachments", json::array()},
            {"created_at", gun_sonra(-1) + " 18:02:00"}},
           ilk);
    // One of the two members of staff type; the other, index 7, is assigned the remaining work
    // orders.
    json elektrikci = uyeler[20];
    // Added before the fault report that led to it, because the report stores this order's id.
    // Both name member 13.
    json yakit_isi = v.ekle(
        "work_orders",
        {{"code", "IE-" + bugun.substr(0, 4) + "-0004"}, {"title", "Yakıt iskelesi hortum sızıntısı"},
         {"description", "Üyenin bildirdiği sızıntı; hortum ve kelepçe değişecek."}, {"category", "ariza"},
         {"priority", "yuksek"}, {"status", "acik"}, {"source", "ariza"}, {"member_id", uye_id(13)},
         {"boat_id", nullptr}, {"pier_id", nullptr}, {"assigned_to", uyeler[7]["id"]}, {"due_date", gun_sonra(2)},
         {"cost", nullptr}, {"completed_at", nullptr}, {"notes", nullptr}},
        ilk);
    v.ekle("fault_reports",
           {{"title", "Yakıt iskelesinde sızıntı"}, {"subject", "genel"}, {"priority", "yuksek"},
            {"status", "onaylandi"}, {"member_id", uye_id(13)}, {"work_order_id", yakit_isi["id"]},
            {"message", "Pompanın yanındaki hortumdan mazot damlıyor."}, {"description", nullptr},
            {"member_notes", nullptr}, {"admin_notes", "İş emri açıldı."}, {"attachments", json::array()},
            {"created_at", gun_sonra(-2) + " 08:40:00"}},
           ilk);
    // Belongs to the lighting complaint above: same member 6, and berth index 19 is B-10, the last
    // one on that jetty.
    v.ekle("work_orders",
           {{"code", "IE-" + bugun.substr(0, 4) + "-0003"}, {"title", "B iskelesi aydınlatma onarımı"},
            {"description", "Son iki direğin lambaları değişecek."}, {"category", "ariza"}, {"priority", "orta"},
            {"status", "devam"}, {"source", "oneri"}, {"member_id", uye_id(6)}, {"boat_id", nullptr},
            {"pier_id", peronlar[19]["id"]}, {"assigned_to", elektrikci["id"]}, {"due_date", gun_sonra(3)},
            {"cost", 850}, {"completed_at", nullptr}, {"notes", nullptr}},
           ilk);
    v.ekle("work_orders",
           {{"code", "IE-" + bugun.substr(0, 4) + "-0002"}, {"title", "Yakıt iskelesi hortum değişimi"},
            {"description", nullptr}, {"category", "bakim"}, {"priority", "acil"}, {"status", "acik"},
            {"source", "ofis"}, {"member_id", nullptr}, {"boat_id", nullptr}, {"pier_id", nullptr},
            {"assigned_to", uyeler[7]["id"]}, {"due_date", gun_sonra(1)}, {"cost", nullptr},
            {"completed_at", nullptr}, {"notes", nullptr}},
           ilk);
    // The finished order among these four: it alone has a completion time, set one day before its
    // due date.
    v.ekle("work_orders",
           {{"code", "IE-" + bugun.substr(0, 4) + "-0001"}, {"title", "Çekek vinci periyodik bakım"},
            {"description", nullptr}, {"category", "periyodik"}, {"priority", "dusuk"}, {"status", "tamamlandi"},
            {"source", "ofis"}, {"member_id", nullptr}, {"boat_id", nullptr}, {"pier_id", nullptr},
            {"assigned_to", uyeler[7]["id"]}, {"due_date", gun_sonra(-10)}, {"cost", 4200},
            {"completed_at", gun_sonra(-11) + " 16:00:00"}, {"notes", nullptr}},
           ilk);

    // Reservations: a member's coming stay, a guest boat now, one cancelled.
    v.ekle("pier_reservations",
           {{"pier_id", peronlar[rezerve]["id"]}, {"reservation_kind", "member"}, {"member_id", uye_id(0)},
            {"boat_id", tekneler[26]["id"]}, {"guest_name", nullptr}, {"guest_phone", nullptr},
            {"guest_boat_name", nullptr}, {"start_date", gun_sonra(5)}, {"end_date", gun_sonra(20)},
            {"status", "active"}, {"notes", "Yaz dönemi"}},
           ilk);
    // The stay runs from two days ago to three days from now, so it covers today; its berth is
    // marked as reserved below.
    v.ekle("pier_reservations",
           {{"pier_id", peronlar[misafir_peronu]["id"]}, {"reservation_kind", "guest"}, {"member_id", nullptr},
            {"boat_id", nullptr}, {"guest_name", "Kerem Aktaş"}, {"guest_phone", "0533 420 11 90"},
            {"guest_boat_name", "Serenat"}, {"start_date", gun_sonra(-2)}, {"end_date", gun_sonra(3)},
            {"status", "active"}, {"notes", nullptr}},
           ilk);
    // Cancelled and already past, so berth C-07 keeps the status it was created with.
    v.ekle("pier_reservations",
           {{"pier_id", peronlar[26]["id"]}, {"reservation_kind", "guest"}, {"member_id", nullptr},
            {"boat_id", nullptr}, {"guest_name", "Dilek Sezer"}, {"guest_phone", nullptr},
            {"guest_boat_name", "Rota"}, {"start_date", gun_sonra(-14)}, {"end_date", gun_sonra(-10)},
            {"status", "cancelled"}, {"notes", nullptr}},
           ilk);
    // Applies to the guest's berth alone. The member's stay on B-08 starts in five days, and that
    // berth is left available until then.
    v.guncelle("piers", metin(peronlar[misafir_peronu], "uuid"), {{"status", "reserved"}}, ilk);

    // Meters on the first berths, with their last reading.
    for (int m = 0; m < 6; ++m) {
      // The first four meters are for electricity and the last two for water.
      bool su = m >= 4;
      // Boat m was placed on this same berth and belongs to member m, so meter, berth and member
      // match. The sixth meter lands on index 6, A-07, because A-06 is under maintenance, and its
      // code becomes S-A-07.
      int peron = bos_peronlar[m];
      double son = su ? 120.5 + m * 14 : 4310 + m * 517.25;
      json sayac = v.ekle("meters",
                          {{"code", std::string(su ? "S-" : "E-") + metin(peronlar[peron], "name")},
                           {"type", su ? "su" : "elektrik"}, {"member_id", uye_id(m)},
                           {"pier_id", peronlar[peron]["id"]}, {"last_index", son},
                           {"unit_price", su ? 45.0 : 3.2}, {"vat_rate", 20}, {"active", true},
                           {"last_reading_date", gun_sonra(-30)}},
                          ilk);
      // The gross amount is consumption times unit price plus 20 percent: 180 * 3.2 * 1.2 = 691.2
      // for electricity. Price and tax are written out again here, so a change to unit_price or
      // vat_rate on the meter must be repeated in this formula.
      v.ekle("meter_readings",
             {{"meter_id", sayac["id"]}, {"reading_date", gun_sonra(-30)}, {"previous_index", son - 180},
              {"current_index", son}, {"consumption", 180}, {"gross_amount", 180 * (su ? 45.0 : 3.2) * 1.2},
              {"due_created", false}, {"due_id", nullptr}},
             ilk);
    }

    // Yearly berthing contracts.
    for (int c = 0; c < 8; ++c) {
      std::string yil = bugun.substr(0, 4);
      // The berth is taken from the boat's own record, and the first eight boats do have one.
      // Contract 3 is the exception to the calendar year: it began 340 days ago and ends in 25
      // days, which gives one that is about to expire. Contracts 0 and 4 carry the 10 percent
      // discount.
      v.ekle("contracts",
             {{"contract_no", "SZ-" + yil + "-" + iki(c + 1)},
              {"type", c == 6 ? "kislama" : "baglama"},
              {"member_id", uye_id(c)},
              {"boat_id", tekneler[c]["id"]},
              {"pier_id", tekneler[c]["pier_id"]},
              {"start_date", c == 3 ? gun_sonra(-340) : yil + "-01-01"},
              {"end_date", c == 3 ? gun_sonra(25) : yil + "-12-31"},
              {"period", "yillik"},
              {"amount", 24000 + c * 1500},
              {"vat_rate", 20},
              {"discount_pct", c % 4 == 0 ? 10 : 0},
              {"status", "aktif"},
              {"notes", nullptr},
              {"due_created", false}},
             ilk);
    }

    // News of the web panel.
    struct Haber {
      const char* baslik;
      const char* ozet;
      int gun;
      bool yayinda;
    };
    // The unpublished entry has a null publishing time, and its day offset then matters for
    // created_at alone, which is one day before that offset.
    for (Haber h : {Haber{"Sezon açılış töreni", "1 Nisan'da iskele başında kahvaltı.", -6, true},
                    Haber{"Çekek fiyatları", "Yeni dönem çekek ücretleri panelde.", -20, true},
                    Haber{"Genel kurul", "Olağan genel kurul taslak gündemi.", 0, false}})
      v.ekle("news_posts",
             {{"title", h.baslik}, {"excerpt", h.ozet}, {"content", h.ozet}, {"is_published", h.yayinda},
              {"published_at", h.yayinda ? json(gun_sonra(h.gun) + " 10:00:00") : json()},
              {"created_at", gun_sonra(h.gun - 1) + " 15:00:00"}},
             ilk);

    // Member documents with their files.
    struct Evrak {
      // Index into uyeler, and into tekneler as well when it is below 3.
      int uye;
      const char* kategori;
      const char* baslik;
      const char* dosya;
      const char* yukleyen;
      int bitis;  // days from today, 0 for none
      bool incelendi;
    };
    for (Evrak e : {Evrak{0, "sozlesme", "Bağlama sözleşmesi", "baglama-sozlesmesi.pdf", "ofis", 0, true},
                    Evrak{0, "ruhsat", "Tekne ruhsatı", "ruhsat.pdf", "uye", 400, true},
                    Evrak{1, "sigorta", "Sigorta poliçesi", "police.pdf", "uye", -12, false},
                    Evrak{2, "kimlik", "Kimlik kopyası", "kimlik.pdf", "ofis", 0, true},
                    Evrak{3, "baglama_kutugu", "Bağlama kütüğü kaydı", "kutuk.pdf", "uye", 20, false},
                    Evrak{4, "giris_formu", "İmzalı giriş formu", "giris-formu.pdf", "ofis", 0, true}}) {
      std::string ad = metin(uyeler[e.uye], "first_name") + " " + metin(uyeler[e.uye], "last_name");
      // Made before the record, which stores its size in bytes. Names may hold Turkish letters
      // here, as kucuk_pdf() folds them.
      std::string pdf = kucuk_pdf(e.baslik, {tam_ad, "Uye: " + ad + " (" + metin(uyeler[e.uye], "member_no") + ")",
                                             "Tarih: " + gun_sonra(-60), "Bu belge ornek veridir."});
      // The boat is filled in for members 0 to 2, whose boat has the same index. Identity copies
      // are the one category hidden from the member. Documents not yet looked at get a null
      // incelendi_at.
      json evrak = v.ekle("member_documents",
                          {{"member_id", uye_id(e.uye)},
                           {"boat_id", e.uye < 3 ? tekneler[e.uye]["id"] : json()},
                           {"kategori", e.kategori},
                           {"baslik", e.baslik},
                           {"orijinal_ad", e.dosya},
                           {"mime", "application/pdf"},
                           {"boyut", pdf.size()},
                           {"yukleyen_tur", e.yukleyen},
                           {"uyeye_gorunur", std::string(e.kategori) != "kimlik"},
                           {"gecerlilik_bitis", e.bitis != 0 ? json(gun_sonra(e.bitis)) : json()},
                           {"notlar", nullptr},
                           {"incelendi_at", e.incelendi ? json(gun_sonra(-50) + " 12:00:00") : json()}},
                          ilk);
      // The key contains the uuid assigned on insertion, so the file can be queued only after its
      // record exists.
      dosyalar.push_back({"evrak:" + metin(evrak, "uuid"), {"application/pdf", pdf}});
    }

    // The custodian depot: one record still held, one handed over.
    json tekne_urun = v.ekle("yediemin_urunler", {{"ad", "Ahşap balıkçı teknesi"}, {"varsayilan_birim", "adet"}}, ilk);
    json motor = v.ekle("yediemin_urunler", {{"ad", "Dıştan takma motor"}, {"varsayilan_birim", "adet"}}, ilk);
    json halat = v.ekle("yediemin_urunler", {{"ad", "Halat"}, {"varsayilan_birim", "metre"}}, ilk);
    std::string yil = bugun.substr(0, 4);
    // An open record has null for both closing fields, while the closed one below fills in date
    // and institution. Items refer to a record and a product by id, so both kinds are added before
    // the items.
    json acik_evrak = v.ekle("yediemin_evraklar",
                             {{"evrak_no", "YE-" + yil + "-0001"}, {"tur", "acik"},
                              {"evrak_tarihi", gun_sonra(-21) + " 10:30:00"}, {"kapanis_tarihi", nullptr},
                              {"baslik", "Sahil Güvenlik el koyma tutanağı"}, {"kurum", "Sahil Güvenlik Komutanlığı"},
                              {"kapanis_kurum", nullptr}, {"not", "Tekne çekek sahasında, D-05 yanında."},
                              {"islem_yapan", "Murat Tunç"}, {"islem_yapan_gorev", "Depo Sorumlusu"},
                              {"deleted_at", nullptr}},
                             ilk);
    json kapali_evrak = v.ekle("yediemin_evraklar",
                               {{"evrak_no", "YE-" + yil + "-0002"}, {"tur", "kapali"},
                                {"evrak_tarihi", gun_sonra(-60) + " 14:00:00"},
                                {"kapanis_tarihi", gun_sonra(-8) + " 11:15:00"},
                                {"baslik", "İcra dairesi muhafaza kararı"}, {"kurum", "İcra Dairesi"},
                                {"kapanis_kurum", "İcra Dairesi"}, {"not", nullptr},
                                {"islem_yapan", "Hüseyin Korkmaz"},
                                {"islem_yapan_gorev", "Liman Başkanlığı Temsilcisi"}, {"deleted_at", nullptr}},
                               ilk);
    v.ekle("yediemin_kalemler", {{"evrak_id", acik_evrak["id"]}, {"urun_id", tekne_urun["id"]}, {"miktar", 1},
                                 {"birim", "adet"}}, ilk);
    v.ekle("yediemin_kalemler", {{"evrak_id", acik_evrak["id"]}, {"urun_id", motor["id"]}, {"miktar", 1},
                                 {"birim", "adet"}}, ilk);
    // The unit repeats the product's default, here metres, which is why the quantity can be a
    // fraction.
    v.ekle("yediemin_kalemler", {{"evrak_id", kapali_evrak["id"]}, {"urun_id", halat["id"]}, {"miktar", 45.5},
                                 {"birim", "metre"}}, ilk);
    std::string tutanak = kucuk_pdf("El koyma tutanagi", {tam_ad, "Evrak no: YE-" + yil + "-0001",
                                                          "Bu belge ornek veridir."});
    // Follows the same order as the member documents: PDF first for its size, then the record,
    // then the queued file keyed by the record's uuid, this time under "yediemin:".
    json dosya = v.ekle("yediemin_dosyalar",
                        {{"evrak_id", acik_evrak["id"]}, {"sira", 1}, {"orijinal_ad", "tutanak.pdf"},
                         {"mime", "application/pdf"}, {"boyut", tutanak.size()}, {"deleted_at", nullptr}},
                        ilk);
    dosyalar.push_back({"yediemin:" + metin(dosya, "uuid"), {"application/pdf", tutanak}});

    // These four calls take the lists filled above, so they come after the base records. Two of
    // them also receive dosyalar and must therefore run before the final loop reads it.
    demo_uyelerini_genislet(v, uyeler, tekneler, tam_ad, dosyalar);
    demo_limanini_genislet(v, peronlar, uyeler, tekneler);
    demo_isletmeyi_genislet(v, uyeler, tekneler);
    demo_belgelerini_ekle(v, uyeler, tekneler, tam_ad, dosyalar);

    // The sample is the marina's initial data: one change per record.
    v.veri_setini_yenile();
  });

  // Runs after the data callback has finished, when the list of files is complete, and passes key,
  // type and content of each to the marina.
  for (auto& [anahtar, d] : dosyalar) marina.dosya_koy(anahtar, d.mime, d.icerik);
}

}  // namespace dokvara::test
