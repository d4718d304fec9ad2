// The settings of the fake marina when a test or the demo does not change
// them: a small marina with its login, the settings block the client
// stores, the recorder, the web panel and the welcome feeds.
#include "test/sahte_sunucu/sahte_marina.h"
#include "test/sahte_sunucu/kamera_ayarlari.h"
#include "test/sahte_sunucu/yardimci.h"

namespace dokvara::test {

using nlohmann::json;

// Builds on a default-constructed object, whose marina code and login name are already set and are
// copied into the blocks below. The result is returned by value, so a test can change its own
// settings without touching another's.
SunucuAyarlari SunucuAyarlari::varsayilan() {
  SunucuAyarlari a;
  // One marina, one name and one short name wherever it calls itself
  // (discovery, enrolment, the panel settings, the weather's place).
  a.marina = {{"id", 1},
              {"kod", a.marina_kodu},
              {"ad", "Yakamoz Koyu Yat Limanı"},
              {"tam_ad", "Yakamoz Koyu Yat Limanı"},
              {"kisa_ad", "Yakamoz Koyu"},
              {"adres", "Liman Mahallesi, Rıhtım Caddesi No: 12, Kıyıköy"},
              {"telefon", "0 (266) 555 48 21"},
              {"eposta", "ofis@yakamoz-koyu.example"},
              {"web", "yakamoz-koyu.example"},
              {"vergi_dairesi", "Kıyıköy"},
              {"vergi_no", "9990004821"}};
  // The user name is taken from the login setting, so the name a client signs in with and the name
  // it gets back agree.
  a.kullanici_bilgisi = {{"id", 1},
                         {"ad", "Selin Aydemir"},
                         {"kullanici_adi", a.kullanici},
                         {"rol", "ofis"},
                         {"eposta", "selin.aydemir@yakamoz-koyu.example"}};
  a.logo = nullptr;
  // Maps a table name of the data model to a list of its field names. For piers only the status
  // and the notes are listed, so a pier's name is not among them, while boats also list the member
  // and pier they refer to.
  a.yazilir = {
      {"members",
       {"first_name", "last_name", "title", "tc_kimlik", "phone", "phone2", "email", "birth_date", "member_type",
        "membership_start", "membership_end", "city", "district", "address", "notes", "status"}},
      {"boats",
       {"name", "boat_type", "length_m", "width_m", "draft_m", "registration_no", "mooring_registry",
        "mooring_number", "engine_brand", "engine_power_hp", "insurance_company", "insurance_expiry",
        "inspection_expiry", "max_persons", "status", "notes", "member_id", "pier_id"}},
      {"piers", {"status", "notes"}}};
  // The short name is written out here, and again in the panel's location label and the weather's
  // place, instead of being read from a.marina. Whoever renames the marina has to change these
  // places too.
  a.genel = {{"para_birimi", "TRY"},
             {"saat_dilimi", "Europe/Istanbul"},
             {"aidat_gunu", 10},
             {"gecikme_faizi_yuzde", 2},
             {"sms_imza", "Yakamoz Koyu"}};
  a.kamera = kamera_ayari(KameraBicimi::sabit_ip);
  // Must come after a.marina, whose names, phone, e-mail and address are copied into the general,
  // contact and footer blocks. Read earlier, those keys would give null. Being copies, they do not
  // follow a later change of a.marina, so a test that renames the marina has to set the panel as
  // well. The brace depth matters: a list with a single entry, such as services or pages, needs
  // the extra pair, or it becomes an object instead of an array of one.
  a.panel = {
      {"general",
       {{"name", a.marina["tam_ad"]}, {"short_name", a.marina["kisa_ad"]}, {"tagline", "Karadeniz'in sakin limanı"},
        {"founded", "1998"}, {"description", "Kooperatif üyelerinin tekneleri için bağlama, çekek ve kışlama."}}},
      {"contact",
       {{"phone", a.marina["telefon"]}, {"email", a.marina["eposta"]}, {"address", a.marina["adres"]},
        {"hours", "Hafta içi 08:30 – 18:00"}}},
      {"location", {{"lat", "41.6330"}, {"lon", "28.0920"}, {"label", "Yakamoz Koyu"}}},
      {"prefixes",
       {{"uye", "U"}, {"yonetim", "Y"}, {"uye_degil", "D"}, {"gecici_uye", "G"}, {"misafir", "M"},
        {"calisan", "C"}, {"web_uye", "W"}}},
      {"site", {{"published", true}, {"construction_message", ""}}},
      {"branding",
       {{"logo_navbar_size", 72}, {"logo_sidebar_size", 72}, {"logo_footer_size", 48}, {"logo_login_size", 100},
        {"show_wordmark", true}}},
      {"homepage",
       {{"hero_title", "Yakamoz Koyu'na hoş geldiniz"},
        {"hero_subtitle", "Teknenize güvenli bir liman"},
        {"hero_badges", {"7/24 güvenlik", "Elektrik ve su", "Çekek hizmeti"}},
        {"portal_cards",
         {{{"title", "Üye portalı"}, {"text", "Aidat ve borçlarınızı görün"}, {"button", "Giriş"},
           {"route", "services"}}}},
        {"services_title", "Barınak Hizmetlerimiz"},
        {"services", {{{"title", "Bağlama"}, {"text", "Yıllık ve sezonluk bağlama"}}}},
        {"news_title", "Duyuru / Haberler"},
        {"news_subtitle", ""}}},
      {"topbar", {{"text", "Sezon açılışı 1 Nisan'da"}}},
      {"footer", {{"line1", a.marina["tam_ad"]}, {"line2", a.marina["adres"]}, {"copyright", "© Yakamoz Koyu Yat Limanı"}}},
      {"urgent_notice", {{"enabled", false}, {"text", ""}, {"link", ""}, {"link_label", "Detay"}}},
      {"birthday_notice", {{"enabled", true}}},
      {"pages",
       {{{"id", 1}, {"title", "Hakkımızda"}, {"slug", "hakkimizda"},
         {"content", "Kooperatifimiz 1998'de kuruldu."}, {"is_published", true}}}},
      {"pier_zones",
       {{{"code", "A"}, {"name", "A İskelesi"}, {"count", 10}},
        {{"code", "B"}, {"name", "B İskelesi"}, {"count", 10}},
        {{"code", "C"}, {"name", "C İskelesi"}, {"count", 8}},
        {{"code", "D"}, {"name", "Çekek Sahası"}, {"count", 6}}}},
      {"admin_theme", "marina"}};
  // The people are objects with a name and a duty, while the institutions are plain strings.
  a.yediemin = {{"islem_yapanlar",
                 {{{"ad", "Hüseyin Korkmaz"}, {"gorev", "Liman Başkanlığı Temsilcisi"}},
                  {{"ad", "Selin Aydemir"}, {"gorev", "Ofis Sorumlusu"}},
                  {{"ad", "Murat Tunç"}, {"gorev", "Depo Sorumlusu"}}}},
                {"kurumlar", {"Liman Başkanlığı", "Sahil Güvenlik Komutanlığı", "İcra Dairesi", "Gümrük Müdürlüğü"}}};
  // The forecast days are offsets 0 to 3 from the day this function runs, so the feed doesn't age
  // with the source, but a server left running keeps the dates it started with. Today's values fit
  // together: the first day has the same kod as the current weather, and 17.4 degrees lies between
  // its 11 and 19.
  a.hava = {{"konum", "Yakamoz Koyu"},
            {"kod", 2},
            {"sicaklik", 17.4},
            {"durum", "Parçalı bulutlu"},
            {"hissedilen", 16.1},
            {"ruzgar", 18.0},
            {"ruzgar_yon", "KD"},
            {"bofor", 4},
            {"dalga", 0.8},
            {"dalga_yon", "K"},
            {"dalga_periyot", 5.2},
            {"deniz_sicaklik", 14.9},
            {"nem", 72},
            {"hamle", 31.0},
            {"gunler",
             {{{"tarih", gun_sonra(0)}, {"kod", 2}, {"en_yuksek", 19}, {"en_dusuk", 11}},
              {{"tarih", gun_sonra(1)}, {"kod", 61}, {"en_yuksek", 16}, {"en_dusuk", 10}},
              {{"tarih", gun_sonra(2)}, {"kod", 3}, {"en_yuksek", 17}, {"en_dusuk", 9}},
              {{"tarih", gun_sonra(3)}, {"kod", 0}, {"en_yuksek", 21}, {"en_dusuk", 12}}}}};
  // The selling rate is above the buying rate in each of the three currencies, and the rates are
  // numbers, not text. The date is the day on which the settings are built.
  a.doviz = {{"kurlar",
              {{{"kod", "USD"}, {"ad", "ABD Doları"}, {"alis", 38.4215}, {"satis", 38.4907}},
               {{"kod", "EUR"}, {"ad", "Euro"}, {"alis", 41.7032}, {"satis", 41.7783}},
               {{"kod", "GBP"}, {"ad", "İngiliz Sterlini"}, {"alis", 49.6120}, {"satis", 49.8706}}}},
             {"kaynak", "Merkez Bankası"},
             {"tarih", bugun_metni()}};
  // The ids fall from 3 to 1 but the dates don't follow them: 2 days ago, 3 days ahead and 20 days
  // ago. Sorting by id and sorting by date therefore give different lists, and one notice lies in
  // the future.
  a.duyurular = {{{"id", 3}, {"tur", "guncelleme"}, {"tarih", gun_sonra(-2)}, {"baslik", "Yeni sürüm yayında"},
                  {"metin", "Kasa gün sonu raporu artık ödeme şekline göre toplam veriyor."}},
                 {{"id", 2}, {"tur", "bakim"}, {"tarih", gun_sonra(3)}, {"baslik", "Planlı bakım"},
                  {"metin", "Pazar gecesi 02:00 – 03:00 arasında eşitleme kısa süre duraklayabilir."}},
                 {{"id", 1}, {"tur", "bilgi"}, {"tarih", gun_sonra(-20)}, {"baslik", "SMS paketleri"},
                  {"metin", "Toplu SMS kotanızı web panelindeki Mesajlaşma sayfasından görebilirsiniz."}}};
  return a;
}

}  // namespace dokvara::test
