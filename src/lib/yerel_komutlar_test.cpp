// The local commands through the dispatcher, on a real encrypted database:
// the unlock table (also under a Turkish locale), lock and exit with the
// camera closer, the sync information's lists and limits, dismissing a
// refusal and a manual backup.
#include "lib/yerel_komutlar.h"

#include "lib/dagitici.h"

#include <chrono>
#include <clocale>
#include <fstream>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "lib/ayar.h"
#include "lib/gunluk.h"
#include "lib/kayit_test_ortak.h"
#include "lib/parola.h"
#include "lib/yedek.h"
#include "platform/sahte/sahte_kabuk.h"

namespace dokvara {
namespace {

using nlohmann::json;
using platform::sahte_cagri;

// The table's password rows differ from this by one detail each: "liman 2026!" only in the case of
// the first letter, another only by a trailing space. Both must fail, so the password is compared
// exactly as typed, unlike the user name.
constexpr const char* SIFRE = "Liman 2026!";

// The members are public because giris_tablosunu_calistir, a free function, works on the fixture
// from outside the class.
class YerelKomutlar : public ::testing::Test {
 public:
  // Hashing is slow on purpose, so the suite does it once and each test that needs a login stores
  // this same text as its `sifre_ozeti`.
  static void SetUpTestSuite() {
    auto ozet = sifre_ozeti_olustur(SIFRE);
    ASSERT_TRUE(ozet.has_value()) << ozet.error();
    ozet_ = *ozet;
  }

  // The ASSERT leaves only the lambda when it fails: the failure is recorded, but the calling test
  // carries on.
  void ayar(const std::string& k, const std::string& v) {
    o_.ile([&](vt::Baglanti& b) { ASSERT_TRUE(ayar_yaz(b, k, v)); });
  }
  // The key is joined into the statement as it stands, so it must not contain a single quote.
  // Deleting the row gives the "no stored value" case, which differs from storing an empty text.
  void ayar_sil(const std::string& k) { o_.sql("DELETE FROM ayar WHERE k = '" + k + "'"); }

  // What a command answered. With an error text only `hata` is filled; otherwise `hata` stays
  // empty, so a test can compare the one member it cares about. A JSON null in `deger` is an
  // answer too, as programi_kapat shows.
  struct Cevap {
    std::optional<json> deger;
    std::optional<std::string> hata;
  };
  // Sends the command through the dispatcher, as the page would, and waits for the reply before
  // reading it. The wait is needed even for commands that answer inline, because the helper treats
  // both kinds alike. The checks are EXPECTs, so a failing one still lets the calling test go on.
  Cevap cagir(const char* ad, json argumanlar = json::object()) {
    auto c = sahte_cagri(ad, std::move(argumanlar));
    EXPECT_TRUE(komut_dagitici(tablo_, kabuk_, o_.u, c.cagri)) << ad;
    EXPECT_TRUE(c.kanal->bekle(std::chrono::seconds(10))) << ad;  // yerel_giris runs as a task
    // Catches a body that answers a second time, which reading the value alone would not show.
    EXPECT_EQ(c.kanal->yanit_sayisi(), 1) << ad;
    if (auto h = c.kanal->hata_metni()) return {std::nullopt, *h};
    return {c.kanal->deger_json(), std::nullopt};
  }
  Cevap giris(const std::string& kullanici, const std::string& sifre) {
    return cagir("yerel_giris", {{"kullanici", kullanici}, {"sifre", sifre}});
  }
  // Counts all `durum` events since the fixture was built, so a test with several steps has to
  // compare against an earlier count or know the running total.
  std::size_t durum_olaylari() const { return kabuk_.olay_yukleri("durum").size(); }

  // Static because SetUpTestSuite fills it before any fixture object exists.
  static inline std::string ozet_;
  deneme::VtOrtami o_;
  platform::SahteKabuk kabuk_;
  // Only this module's commands are registered, so a name that resolves here comes from
  // yerel_komutlar.
  KomutTablosu tablo_ = KomutTablosu::olustur({yerel_komutlar()}).value();
};

// ---- yerel_giris -------------------------------------------------------------

struct GirisDurumu {
  // Names the row in the failure output through SCOPED_TRACE, since all rows run inside one test.
  const char* ad;
  std::optional<std::string> kullanici_ayari;  // the stored `kullanici`
  std::optional<std::string> ozet_ayari;       // the stored `sifre_ozeti`; "<ozet>": the real one
  std::string kullanici, sifre;
  std::optional<std::string> hata;  // nothing: unlocked
};

// The rows run in order on one fixture, but each one sets or deletes both settings, so none
// depends on the row before it. In the first, two spaces, "ADMIN", a space and a no-break space
// are trimmed and lowered to "admin", which equals the stored `giris`. In
// CorruptHashBeforeAWrongName both the hash and the name are bad; the hash's text is expected
// because yerel_giris_yap decodes the hash before it uses the name's verdict.
const std::vector<GirisDurumu>& giris_durumlari() {
  static const std::vector<GirisDurumu> d = {
      {"CapitalsAndSpacesMatchTheStoredName", R"({"giris":"admin","ad":"Ayşe"})", "<ozet>", "  ADMIN \u00a0",
       SIFRE, std::nullopt},
      {"StoredNameIsLoweredButNotTrimmed", R"({"giris":" admin"})", "<ozet>", " admin", SIFRE, GIRIS_HATALI},
      {"PasswordIsNotTrimmed", R"({"giris":"admin"})", "<ozet>", "admin", std::string(SIFRE) + " ", GIRIS_HATALI},
      {"WrongPassword", R"({"giris":"admin"})", "<ozet>", "admin", "liman 2026!", GIRIS_HATALI},
      {"ByKullaniciAdiAlone", R"({"kullanici_adi":"Ofis.Sefi"})", "<ozet>", "ofis.sefi", SIFRE, std::nullopt},
      {"BothPresentGirisMatches", R"({"giris":"ofis","kullanici_adi":"ayse@marina"})", "<ozet>", "OFIS", SIFRE,
       std::nullopt},
      {"BothPresentKullaniciAdiMatches", R"({"giris":"ofis","kullanici_adi":"ayse@marina"})", "<ozet>",
       "Ayse@Marina", SIFRE, std::nullopt},
      {"NeitherMatches", R"({"giris":"ofis","kullanici_adi":"ayse@marina"})", "<ozet>", "ayse", SIFRE,
       GIRIS_HATALI},
      {"NameThatIsNotAText", R"({"giris":7,"kullanici_adi":null})", "<ozet>", "7", SIFRE, GIRIS_HATALI},
      {"StoredUserNotAnObject", R"("admin")", "<ozet>", "admin", SIFRE, GIRIS_HATALI},
      {"StoredUserNotJson", "{admin", "<ozet>", "admin", SIFRE, GIRIS_HATALI},
      {"NoStoredUser", std::nullopt, "<ozet>", "admin", SIFRE, GIRIS_HATALI},
      {"NoStoredHash", R"({"giris":"admin"})", std::nullopt, "admin", SIFRE, KAYITLI_KULLANICI_YOK},
      {"CorruptHashBeforeAWrongName", R"({"giris":"admin"})", "$argon2id$v=19$m=19456,t=2,p=1$eA$eA", "baska",
       SIFRE, KAYITLI_SIFRE_BOZUK},
      {"CorruptHashWithTheRightLogin", R"({"giris":"admin"})", "düz metin", "admin", SIFRE, KAYITLI_SIFRE_BOZUK},
  };
  return d;
}

// Runs every row through the dispatcher. It is a plain function so that the same table can be run
// again under another locale.
void giris_tablosunu_calistir(YerelKomutlar& t) {
  for (const GirisDurumu& d : giris_durumlari()) {
    SCOPED_TRACE(d.ad);
    // A row that unlocked leaves the program open and a wake-up pending. Both are cleared here,
    // the wake-up by a wait of zero length, or the next failing row would see them as its own.
    t.o_.u.acik = false;
    (void)t.o_.u.uyandirma.bekle(std::chrono::milliseconds(0));
    if (d.kullanici_ayari) t.ayar("kullanici", *d.kullanici_ayari);
    else t.ayar_sil("kullanici");
    // "<ozet>" is swapped for the suite's hash; any other text, such as "düz metin", is stored
    // unchanged to act as a damaged one.
    if (d.ozet_ayari) t.ayar("sifre_ozeti", *d.ozet_ayari == "<ozet>" ? YerelKomutlar::ozet_ : *d.ozet_ayari);
    else t.ayar_sil("sifre_ozeti");
    // Taken after the settings are written and before the login, so the difference belongs to this
    // row alone: 0 for a refusal, 1 for an unlock.
    const std::size_t olaylar = t.durum_olaylari();

    auto c = t.giris(d.kullanici, d.sifre);

    if (d.hata) {
      EXPECT_EQ(c.hata, *d.hata);
      // A refusal must have no side effect at all: still locked, no wake-up for the background
      // loop and no event for the page.
      EXPECT_FALSE(t.o_.u.acik.load());
      EXPECT_FALSE(t.o_.u.uyandirma.bekleyen_var());
      EXPECT_EQ(t.durum_olaylari(), olaylar);
    } else {
      EXPECT_EQ(c.deger, json({{"ok", true}})) << c.hata.value_or("");
      EXPECT_TRUE(t.o_.u.acik.load());
      EXPECT_TRUE(t.o_.u.uyandirma.bekleyen_var());
      // An ASSERT, since the next line reads the last event and needs at least one to be there.
      ASSERT_EQ(t.durum_olaylari(), olaylar + 1);
      EXPECT_EQ(t.kabuk_.olay_yukleri("durum").back()["acik"], true);
    }
  }
}

TEST_F(YerelKomutlar, GirisTablosu) { giris_tablosunu_calistir(*this); }

// GTK sets the process locale from the environment; a Turkish one must not
// turn "ADMIN" into "admın".
TEST_F(YerelKomutlar, GirisTablosuTurkceYerelAyarAltinda) {
  // With a null locale setlocale only reports the current one. The text it points to may be
  // overwritten by the next setlocale call, so it is copied before the locale is changed.
  const char* onceki = std::setlocale(LC_ALL, nullptr);
  const std::string geri = onceki ? onceki : "C";
  // A failed setlocale changes nothing, and ICU's default has not been touched yet, so the skip
  // has nothing to restore.
  if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr)
    GTEST_SKIP() << "the locale tr_TR.UTF-8 is not generated here (scripts/bootstrap makes it)";
  // ICU keeps its own default locale, separate from the C library's. Both are set to Turkish,
  // since lower-casing that followed either one could turn "I" into a dotless "ı" and break the
  // match with "admin".
  UErrorCode durum = U_ZERO_ERROR;
  const icu::Locale icu_onceki = icu::Locale::getDefault();
  icu::Locale::setDefault(icu::Locale("tr", "TR"), durum);

  giris_tablosunu_calistir(*this);

  // Both locales belong to the whole process and would leak into later tests. These lines are
  // reached even when an ASSERT in the table fails, because it returns only from
  // giris_tablosunu_calistir.
  icu::Locale::setDefault(icu_onceki, durum);
  std::setlocale(LC_ALL, geri.c_str());
}

TEST_F(YerelKomutlar, AcikkenGirisYenidenDenetlerVeDonguyuYineUyandirir) {
  ayar("kullanici", R"({"giris":"admin"})");
  ayar("sifre_ozeti", ozet_);
  ASSERT_TRUE(giris("admin", SIFRE).deger);
  // Uses up the first login's wake-up. Without this the last expectation would hold even if the
  // second login woke nothing.
  ASSERT_TRUE(o_.u.uyandirma.bekle(std::chrono::milliseconds(0)));

  EXPECT_EQ(giris("admin", "yanlis").hata, GIRIS_HATALI);
  EXPECT_TRUE(o_.u.acik.load());  // a failed check changes nothing
  EXPECT_TRUE(giris("admin", SIFRE).deger);
  EXPECT_TRUE(o_.u.uyandirma.bekleyen_var());
}

TEST_F(YerelKomutlar, GirisVeritabaniKorumalari) {
  ayar("kullanici", R"({"giris":"admin"})");
  ayar("sifre_ozeti", ozet_);
  {
    // Calls the dispatcher by hand because cagir is tied to the fixture's own Uygulama, which has
    // an open database.
    Uygulama bos;  // no database open
    auto c = sahte_cagri("yerel_giris", {{"kullanici", "admin"}, {"sifre", SIFRE}});
    ASSERT_TRUE(komut_dagitici(tablo_, kabuk_, bos, c.cagri));
    ASSERT_TRUE(c.kanal->bekle(std::chrono::seconds(10)));
    EXPECT_EQ(c.kanal->hata_metni(), ETKIN_DEGIL);
    EXPECT_FALSE(bos.acik.load());
  }
  // From here each command that takes Uygulama::vt must answer the lock's text. The login fails
  // while reading the stored hash, so a correct password does not help.
  o_.u.vt.test_icin_kir();
  EXPECT_EQ(giris("admin", SIFRE).hata, KILIT_BOZUK);
  EXPECT_FALSE(o_.u.acik.load());
  EXPECT_EQ(cagir("senk_bilgi").hata, KILIT_BOZUK);
  EXPECT_EQ(cagir("reddedileni_kapat", {{"id", "x"}}).hata, KILIT_BOZUK);
}

// ---- kilitle, programi_kapat -------------------------------------------------

TEST_F(YerelKomutlar, KilitleVeKapatKameralariKapatir) {
  // Holds the `oturumu_kapat` argument of each call in order, which tells the lock (false) from
  // the exit (true).
  std::vector<bool> cagrilar;
  o_.u.ust.kamera_kapatici = [&](platform::Kabuk&, bool oturum) -> Sonuc<void> {
    cagrilar.push_back(oturum);
    return hata("kayıt cihazı yanıt vermiyor");  // ignored by both
  };
  // Starts unlocked, so that the locked state checked below can only come from the command.
  o_.u.acik = true;

  EXPECT_EQ(cagir("kilitle").deger, json({{"ok", true}}));
  EXPECT_FALSE(o_.u.acik.load());
  ASSERT_EQ(durum_olaylari(), 1u);
  EXPECT_EQ(kabuk_.olay_yukleri("durum")[0]["acik"], false);
  EXPECT_EQ(cagrilar, std::vector<bool>{false});  // the recorder login stays

  EXPECT_EQ(cagir("programi_kapat").deger, json(nullptr));
  EXPECT_EQ(cagrilar, (std::vector<bool>{false, true}));  // windows closed and logged out
  EXPECT_EQ(kabuk_.cikis_kodlari(), std::vector<int>{0});
  // Still the one event from kilitle: programi_kapat sends no `durum`.
  EXPECT_EQ(durum_olaylari(), 1u);
}

// With no closer registered, kameralari_kapat reports success at once, and both commands must
// still do the rest of their work.
TEST_F(YerelKomutlar, KameraKapaticisiYokkenDeKilitlerVeKapatir) {
  o_.u.acik = true;
  EXPECT_TRUE(cagir("kilitle").deger);
  EXPECT_FALSE(o_.u.acik.load());
  EXPECT_EQ(cagir("programi_kapat").deger, json(nullptr));
  EXPECT_EQ(kabuk_.cikis_kodlari(), std::vector<int>{0});
}

// ---- senk_bilgi --------------------------------------------------------------

TEST_F(YerelKomutlar, SenkBilgisiListeleriVeSinirlari) {
  // One transaction around the inserts spares SQLite a commit for each of the 250 rows.
  o_.sql("BEGIN");
  for (int i = 1; i <= 250; ++i)
    o_.giden("sms", "k" + std::to_string(i), "komut", R"({"mesaj":"m)" + std::to_string(i) + R"("})");
  o_.sql("COMMIT");
  // Leaves 249 commands waiting and makes the newest a finished one, so `komutlar` has to draw on
  // both halves of its condition.
  o_.sql("UPDATE giden SET sonuc = '{\"gonderilen\":3,\"alici\":4}', durum = 'gonderildi' WHERE id = 'op-250'");
  const std::string bekleyen = o_.giden("members", "u1", "guncelle", R"({"phone":"1"})");
  const std::string reddedilen = o_.giden("boats", "u2", "ekle", "{}", "reddedildi");
  const std::string gorulen = o_.giden("boats", "u3", "ekle", "{}", "reddedildi");
  const std::string giden = o_.giden("boats", "u4", "sil", std::nullopt, "gonderildi");
  // Refused but already dismissed, so `giden` must leave it out although its state matches.
  o_.sql("UPDATE giden SET goruldu = 1 WHERE id = '" + gorulen + "'");
  o_.sql("UPDATE giden SET hata = 'Sunucu kabul etmedi.', gonderim = '2026-05-04T10:00:00+03:00' WHERE id = '" +
         reddedilen + "'");
  // Ten rows more than each limit: 130 against 120 for `gunluk` and 70 against 60 for `akis`, so
  // the oldest ten of each must drop out.
  o_.ile([](vt::Baglanti& b) {
    for (int i = 1; i <= 130; ++i) gunluk_yaz(b, GUNLUK_ALINDI, "satır " + std::to_string(i));
    for (int i = 1; i <= 70; ++i) akis_ekle(b, "members", "u" + std::to_string(i), "U", "web", std::nullopt);
  });
  // The middle row is marked solved and must not be listed. The NULL server value checks that it
  // arrives as a JSON null and not as an empty text.
  o_.sql(
      "INSERT INTO cakisma (zaman, tablo, uuid, alan, cihaz_degeri, sunucu_degeri, kazanan, ozet, cozuldu) VALUES "
      "('z1', 'members', 'u1', 'phone', '1', NULL, 'cihaz', 'Üye', 0),"
      "('z2', 'members', 'u1', 'email', 'a', 'b', 'sunucu', NULL, 1),"
      "('z3', 'boats', 'u2', 'name', 'x', 'y', 'cihaz', 'Tekne', 0)");
  std::filesystem::create_directories(o_.klasor / "yedek");
  // The temporary stream closes at the end of the statement, so the three bytes are on disk before
  // the folder is listed; they are the `boyut` of 3 expected below.
  std::ofstream(o_.klasor / "yedek" / "yedek-20260504-091530-elle.db") << "abc";

  ASSERT_FALSE(o_.u.acik.load());  // works while locked
  auto c = cagir("senk_bilgi");
  ASSERT_TRUE(c.deger) << c.hata.value_or("");
  const json& b = *c.deger;
  std::vector<std::string> anahtarlar;
  for (const auto& [k, v] : b.items()) anahtarlar.push_back(k);
  // nlohmann::json keeps object keys sorted, so this is alphabetical order and not the order in
  // which senk_bilgisi adds the lists.
  EXPECT_EQ(anahtarlar, (std::vector<std::string>{"akis", "cakismalar", "giden", "gunluk", "komutlar", "yedekler"}));

  // Waiting operations of every kind, and the refusal not yet dismissed, in
  // queue order: 249 commands, then the two record rows.
  ASSERT_EQ(b["giden"].size(), 251u);
  EXPECT_EQ(b["giden"][0]["id"], "op-1");
  EXPECT_EQ(b["giden"][249]["id"], bekleyen);
  EXPECT_EQ(b["giden"][250],
            json({{"id", reddedilen}, {"tablo", "boats"}, {"tur", "ekle"}, {"uuid", "u2"}, {"zaman", "z"},
                  {"ozet", nullptr}, {"durum", "reddedildi"}, {"hata", "Sunucu kabul etmedi."},
                  {"gonderim", "2026-05-04T10:00:00+03:00"}, {"alanlar", "{}"}}));
  for (const json& g : b["giden"]) EXPECT_NE(g["id"], giden);

  // Every waiting command and the newest sent one, newest first.
  ASSERT_EQ(b["komutlar"].size(), 250u);
  // The whole object is compared, so an extra or missing key fails too. The `tablo` column comes
  // out as `komut`, and `alanlar` and `sonuc` stay texts that hold JSON.
  EXPECT_EQ(b["komutlar"][0],
            json({{"id", "op-250"}, {"komut", "sms"}, {"zaman", "z"}, {"ozet", nullptr}, {"durum", "gonderildi"},
                  {"hata", nullptr}, {"alanlar", R"({"mesaj":"m250"})"}, {"sonuc", R"({"gonderilen":3,"alici":4})"}}));
  // The newest 200 alone would end at op-51; op-1 to op-50 are here only because they are still
  // waiting.
  EXPECT_EQ(b["komutlar"][249]["id"], "op-1");

  ASSERT_EQ(b["gunluk"].size(), 120u);
  EXPECT_EQ(b["gunluk"][0]["metin"], "satır 130");
  EXPECT_EQ(b["gunluk"][0]["tur"], GUNLUK_ALINDI);
  EXPECT_EQ(b["gunluk"][119]["metin"], "satır 11");
  EXPECT_TRUE(b["gunluk"][0]["id"].is_number_integer());

  ASSERT_EQ(b["akis"].size(), 60u);
  EXPECT_EQ(b["akis"][0]["uuid"], "u70");
  EXPECT_EQ(b["akis"][0]["kaynak"], "web");
  EXPECT_TRUE(b["akis"][0]["ozet"].is_null());

  ASSERT_EQ(b["cakismalar"].size(), 2u);
  EXPECT_EQ(b["cakismalar"][0]["ozet"], "Tekne");
  EXPECT_EQ(b["cakismalar"][1],
            json({{"id", 1}, {"zaman", "z1"}, {"tablo", "members"}, {"uuid", "u1"}, {"alan", "phone"},
                  {"cihaz_degeri", "1"}, {"sunucu_degeri", nullptr}, {"kazanan", "cihaz"}, {"ozet", "Üye"}}));

  EXPECT_EQ(b["yedekler"], json::parse(R"([{"ad":"yedek-20260504-091530-elle.db","boyut":3}])"));
}

// Finished commands stop at the newest 200; a waiting one is listed however
// old it is, so that its page still shows it as queued.
TEST_F(YerelKomutlar, SenkBilgisiEskiBekleyenKomutlariDaVerir) {
  o_.sql("BEGIN");
  for (int i = 1; i <= 300; ++i) o_.giden("tahsilat", "k" + std::to_string(i), "komut", "{}", "gonderildi");
  o_.sql("COMMIT");
  // Both lie below op-101, the oldest of the newest 200, so only their waiting state can bring
  // them in.
  o_.sql("UPDATE giden SET durum = 'bekliyor' WHERE id IN ('op-3', 'op-40')");
  // As old as those two but refused, which is not waiting, so it stays out: 200 + 2 = 202 rows.
  o_.sql("UPDATE giden SET durum = 'reddedildi' WHERE id = 'op-5'");
  auto c = cagir("senk_bilgi");
  ASSERT_TRUE(c.deger) << c.hata.value_or("");
  const json& k = (*c.deger)["komutlar"];
  ASSERT_EQ(k.size(), 202u);
  EXPECT_EQ(k[0]["id"], "op-300");
  EXPECT_EQ(k[199]["id"], "op-101");
  EXPECT_EQ(k[200]["id"], "op-40");
  EXPECT_EQ(k[201]["id"], "op-3");
  EXPECT_EQ(k[201]["durum"], "bekliyor");
}

TEST_F(YerelKomutlar, SenkBilgisiBosVeritabanindaBosListeler) {
  auto c = cagir("senk_bilgi");
  ASSERT_TRUE(c.deger) << c.hata.value_or("");
  for (const char* l : {"giden", "komutlar", "gunluk", "akis", "cakismalar", "yedekler"})
    EXPECT_EQ((*c.deger)[l], json::array()) << l;
}

TEST_F(YerelKomutlar, SenkBilgisiIlkBasarisizDeyimdeVeritabaniMetniyleDurur) {
  // The lists before `akis` are read without trouble, yet the answer is the error alone: the first
  // failure leaves senk_bilgisi and drops what was gathered.
  o_.sql("DROP TABLE akis");
  EXPECT_EQ(cagir("senk_bilgi").hata, "no such table: akis");
}

// ---- reddedileni_kapat -------------------------------------------------------

TEST_F(YerelKomutlar, ReddedileniKapatYalnizcaReddedileniGorulduYapar) {
  ayar("anahtar", "belirtec");  // enrolled, so the status counts refusals
  const std::string red = o_.giden("members", "u1", "guncelle", "{}", "reddedildi");
  const std::string bekleyen = o_.giden("members", "u2", "guncelle", "{}");
  // A refused row, a waiting one and an id that does not exist. The answer is the same for all
  // three; only the table shows which one changed.
  for (const std::string& id : {red, bekleyen, std::string("yok-boyle")})
    EXPECT_EQ(cagir("reddedileni_kapat", {{"id", id}}).deger, json({{"ok", true}})) << id;

  EXPECT_EQ(o_.metin("SELECT goruldu FROM giden WHERE id = '" + red + "'"), "1");
  // Joins the two columns into one text, so a single comparison shows that neither the flag nor
  // the state of the waiting row moved.
  EXPECT_EQ(o_.metin("SELECT goruldu || durum FROM giden WHERE id = '" + bekleyen + "'"), "0bekliyor");
  // One event for each call, including the two that changed nothing.
  EXPECT_EQ(durum_olaylari(), 3u);
  EXPECT_EQ(kabuk_.olay_yukleri("durum").back()["reddedilen"], 0);
}

// ---- yedek_al ----------------------------------------------------------------

TEST_F(YerelKomutlar, YedekAlBasarildigindaDaBasarisizOldugundaDaDurumGonderir) {
  ayar("anahtar", "belirtec");
  auto c = cagir("yedek_al");
  ASSERT_TRUE(c.deger) << c.hata.value_or("");
  const std::string ad = (*c.deger)["ad"];
  EXPECT_TRUE(yedek_adi_mi(ad)) << ad;
  EXPECT_TRUE(ad.ends_with("-elle.db")) << ad;
  // `klasor` is the folder without the file name; the next line joins the two to find the file.
  EXPECT_EQ((*c.deger)["klasor"], (o_.klasor / "yedek").string());
  EXPECT_TRUE(std::filesystem::exists(o_.klasor / "yedek" / ad));
  ASSERT_EQ(durum_olaylari(), 1u);

  // A file where the folder must be: the backup fails, `durum` still goes.
  std::filesystem::remove_all(o_.klasor / "yedek");
  // A plain file now holds the folder's name, so the folder cannot be created and the backup has
  // nowhere to go.
  std::ofstream(o_.klasor / "yedek") << "x";
  auto d = cagir("yedek_al");
  ASSERT_TRUE(d.hata);
  EXPECT_FALSE(d.hata->empty());
  EXPECT_EQ(durum_olaylari(), 2u);
}

}  // namespace
}  // namespace dokvara
