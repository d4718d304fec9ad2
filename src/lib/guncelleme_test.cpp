/*
 * Exercises the updater from its parsers up to a complete install. The first tests give hand-built
 * signatures, keys, versions and manifests to the free functions and compare the answers with the
 * exact user texts. The fixture then runs a local HTTPS server on its own thread: a test publishes
 * an offer, lets a Guncelleyici check it, then installs, in that order because an install accepts
 * only what the last check offered. The published manifest and file are shared with the server
 * under one mutex, which must not be held while calling the updater. The version numbers are
 * chosen around a running version of 1.0.10.
 */
#include "lib/guncelleme.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "lib/guncelleme_test_ortak.h"
#include "platform/surec.h"
#include "test/dosya_surec.h"
#include "test/tls_sertifika.h"

namespace dokvara {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::cocukta;
using test::klasordekiler;
using test::oku;
using test::TestAnahtari;

// Bytes that stand for a release: not text, with a NUL and every byte value.
std::string ornek_dosya() {
  // The literal is split after \x7f because a hex escape takes as many hex digits as follow it,
  // and the E of ELF is one.
  std::string s = "\x7f" "ELF\x02\x01\x01";
  // 7 and 256 have no common factor, so 256 consecutive values of i give 256 different bytes,
  // starting with the NUL at i = 0; 4096 steps repeat that cycle 16 times.
  for (int i = 0; i < 4096; ++i) s += static_cast<char>(i * 7 % 256);
  return s;
}

// The key is decoded before the signature, so an unreadable key is reported even when the
// signature is unreadable too; imza_dogrula runs only when both decode.
Sonuc<void> dogrula(const std::string& anahtar, const std::string& imza, std::string_view dosya) {
  const MinisignAnahtari a = TRY(anahtar_coz(anahtar));
  const MinisignImzasi i = TRY(imza_coz(imza));
  return imza_dogrula(a, i, dosya);
}

// Success becomes the empty text, so one string comparison in a table covers both the accepted and
// the refused cases.
std::string hata_metni(const Sonuc<void>& s) { return s ? std::string() : s.error(); }

// --- the verifier -------------------------------------------------------

TEST(Imza, VerifiesBothFormsAndRefusesEveryAlteration) {
  const TestAnahtari a = TestAnahtari::uret();
  const TestAnahtari b = TestAnahtari::uret();
  const std::string dosya = ornek_dosya();
  std::string degismis = dosya;
  degismis[100] ^= 0x01;

  // With the id copied from a, the key id check passes and the refusal has to come from the
  // signature itself.
  test::ImzaParcalari baska_kimlikle = b.parcalar(dosya);  // b's signature claiming a's id
  baska_kimlikle.kimlik = a.kimlik;
  // The file's own signature stays intact here and in genel_bozuk below, so only the global
  // signature can fail and the two cases reach the trusted comment's error text.
  test::ImzaParcalari aciklama_degismis = a.parcalar(dosya);
  aciklama_degismis.aciklama = "timestamp:1766300000\tfile:dokvara-eski";
  test::ImzaParcalari genel_bozuk = a.parcalar(dosya, false);
  genel_bozuk.genel[0] ^= 0x80;
  test::ImzaParcalari bilinmeyen_tur = a.parcalar(dosya);
  bilinmeyen_tur.tur = "Eb";
  std::string crlf = a.parcalar(dosya).dosya();
  // Inserting the carriage return at i moves the newline to i + 1, so i += 2 steps past it; a
  // smaller step would find the same newline again and never end. In "ab\ncd" the newline is found
  // at 2, moves to 3, and the search goes on from 4.
  for (std::size_t i = 0; (i = crlf.find('\n', i)) != std::string::npos; i += 2) crlf.insert(i, "\r");

  struct Durum {
    const char* ad;
    std::string imza;
    std::string dosya;
    const char* beklenen;  // "" when it verifies
  } durumlar[] = {
      {"prehashed ED", a.imzala(dosya, true), dosya, ""},
      {"plain Ed", a.imzala(dosya, false), dosya, ""},
      {"CRLF lines", test::b64(crlf), dosya, ""},
      {"empty file", a.imzala("", true), "", ""},
      {"changed byte, ED", a.imzala(dosya, true), degismis, IMZA_UYUSMUYOR_METNI},
      {"changed byte, Ed", a.imzala(dosya, false), degismis, IMZA_UYUSMUYOR_METNI},
      {"cut short", a.imzala(dosya), dosya.substr(0, dosya.size() - 1), IMZA_UYUSMUYOR_METNI},
      {"ED signature read as Ed", [&] { auto p = a.parcalar(dosya, true); p.tur = "Ed"; return p.metin(); }(),
       dosya, IMZA_UYUSMUYOR_METNI},
      {"another key id", b.imzala(dosya), dosya, BASKA_ANAHTAR_METNI},
      {"another key with our id", baska_kimlikle.metin(), dosya, IMZA_UYUSMUYOR_METNI},
      {"trusted comment changed", aciklama_degismis.metin(), dosya, ACIKLAMA_DOGRULANAMADI_METNI},
      {"global signature spoilt", genel_bozuk.metin(), dosya, ACIKLAMA_DOGRULANAMADI_METNI},
      {"unknown algorithm", bilinmeyen_tur.metin(), dosya, IMZA_OKUNAMADI_METNI},
      {"outer text not Base64", "bm90IGJhc2U2NA==%%", dosya, IMZA_OKUNAMADI_METNI},
      {"signature line not Base64",
       test::b64("untrusted comment: x\nRUQ*bozuk*\ntrusted comment: t\n" + test::b64(std::string(64, 'g')) + "\n"),
       dosya, IMZA_OKUNAMADI_METNI},
      {"no trusted comment line",
       [&] { auto t = a.parcalar(dosya).dosya(); t.replace(t.find("\ntrusted comment: ") + 1, 17, "comment: "); return test::b64(t); }(),
       dosya, IMZA_OKUNAMADI_METNI},
      {"three lines only", [&] { auto t = a.parcalar(dosya).dosya(); return test::b64(t.substr(0, t.rfind('\n', t.size() - 2) + 1)); }(),
       dosya, IMZA_OKUNAMADI_METNI},
      {"empty", "", dosya, IMZA_OKUNAMADI_METNI},
  };
  // The expected texts also fix the order of the checks. A signature by b under b's own id must
  // report the other key, not a mismatch, so the id comes first; b's signature under a's id fails
  // both signatures and must report the file's, so that one is checked before the global
  // signature.
  for (const auto& d : durumlar) EXPECT_EQ(hata_metni(dogrula(a.acik_metin(), d.imza, d.dosya)), d.beklenen) << d.ad;
}

TEST(Imza, PublicKeyFileIsReadOnlyInItsOwnForm) {
  const TestAnahtari a = TestAnahtari::uret();
  // The shape of the build setting: 152 Base64 characters.
  EXPECT_EQ(a.acik_metin().size(), 152u);
  auto k = anahtar_coz(a.acik_metin());
  ASSERT_TRUE(k) << k.error();
  EXPECT_EQ(k->kimlik, a.kimlik);
  EXPECT_EQ(k->acik, a.acik);

  // The key line holds 2 + 8 + 32 = 42 bytes, which is 56 Base64 characters without padding. The
  // refused variants below each break one thing: the two-letter type, the length (10 bytes without
  // the key), or the Base64 itself, where dropping the first character leaves 55, not a multiple
  // of four.
  const std::string anahtar_satiri = test::b64("Ed" + std::string(test::bayt(a.kimlik)) + std::string(test::bayt(a.acik)));
  const std::string baska_tur = test::b64("Ex" + std::string(test::bayt(a.kimlik)) + std::string(test::bayt(a.acik)));
  const std::string kisa = test::b64("Ed" + std::string(test::bayt(a.kimlik)));
  for (const std::string& metin : {
           std::string("%%%"),
           std::string(),
           test::b64(anahtar_satiri + "\n"),  // no comment line
           test::b64("untrusted comment: k\n" + baska_tur + "\n"),
           test::b64("untrusted comment: k\n" + kisa + "\n"),
           test::b64("untrusted comment: k\n" + anahtar_satiri.substr(1) + "\n"),
       }) {
    auto s = anahtar_coz(metin);
    ASSERT_FALSE(s) << metin;
    EXPECT_EQ(s.error(), ANAHTAR_OKUNAMADI_METNI);
  }
  // Line breaks inside the outer text are allowed, as in a wrapped setting.
  std::string sarili = a.acik_metin();
  // 76 is a common line width for wrapped Base64; here it cuts the 152 characters into two equal
  // lines.
  sarili.insert(76, "\n");
  EXPECT_TRUE(anahtar_coz(sarili));
}

// --- versions and the manifest ------------------------------------------

TEST(Surum, PrecedenceOfSemanticVersions) {
  // Each is below the next.
  const char* sira[] = {"0.9.99", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                        "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.9", "1.0.10-rc.1",
                        "1.0.10", "1.0.11-beta", "1.0.11", "1.1.0", "2.0.0", "10.0.0"};
  // Only neighbours are compared, in both directions, so 17 versions give 16 pairs. The list holds
  // the pairs that a plain text comparison gets wrong: beta.2 before beta.11, 1.0.9 before
  // 1.0.10-rc.1, and 2.0.0 before 10.0.0. A numeric identifier also sorts below a textual one
  // (alpha.1 before alpha.beta), and a pre-release below its release.
  for (std::size_t i = 0; i + 1 < std::size(sira); ++i) {
    auto a = surum_coz(sira[i]), b = surum_coz(sira[i + 1]);
    ASSERT_TRUE(a && b) << sira[i] << " " << sira[i + 1];
    EXPECT_LT(surum_karsilastir(*a, *b), 0) << sira[i] << " < " << sira[i + 1];
    EXPECT_GT(surum_karsilastir(*b, *a), 0) << sira[i + 1] << " > " << sira[i];
  }
  EXPECT_EQ(surum_karsilastir(*surum_coz("1.0.10"), *surum_coz("1.0.10+yapi.5")), 0);

  // Each text breaks a single rule: too few or too many numbers, a prefix, a leading zero (also in
  // a numeric pre-release identifier, as in 1.0.0-01), an empty identifier, empty metadata, a
  // blank, a sign, or a character outside ASCII.
  for (const char* gecersiz : {"", "1.0", "1.0.10.1", "v1.0.11", "01.0.0", "1.00.0", "1.0.0-", "1.0.0-01",
                               "1.0.0-a..b", "1.0.0+", " 1.0.0", "1.0.0 ", "1.0.x", "1.-1.0", "1.0.0-é"})
    EXPECT_FALSE(surum_coz(gecersiz)) << gecersiz;
}

// The signature is a fixed placeholder: bildirim_coz hands it on as text without verifying it, and
// yayinla puts a real one in its place for the server tests.
json bildirim(const std::string& surum, const std::string& adres = "https://indir.example/dokvara-1.0.11",
              const std::string& platform = GUNCELLEME_PLATFORMU) {
  // The JSON library reads a braced list as an object only when each element is a pair that starts
  // with a string. The doubled braces around `platform` are therefore needed; with one pair fewer,
  // `platforms` would become a two-element array.
  return {{"version", surum},
          {"notes", "Hata düzeltmeleri"},
          {"pub_date", "2026-12-01T10:00:00Z"},
          {"platforms", {{platform, {{"signature", "SU1aQQ=="}, {"url", adres}}}}}};
}

TEST(Bildirim, OffersOnlyAStrictlyNewerHttpsReleaseForThisPlatform) {
  // The table also fixes which check wins. An older release with an http address is simply not
  // offered, so versions are compared before the address is judged. A manifest without `platforms`
  // is an error, while one that lists only other platforms is no offer.
  struct Durum {
    const char* ad;
    std::string metin;
    const char* sonuc;  // "teklif", "yok", or the error text
  } durumlar[] = {
      {"newer patch", bildirim("1.0.11").dump(), "teklif"},
      {"newer minor", bildirim("1.1.0").dump(), "teklif"},
      {"newer pre-release", bildirim("1.0.11-beta.1").dump(), "teklif"},
      {"equal", bildirim("1.0.10").dump(), "yok"},
      {"equal with build metadata", bildirim("1.0.10+2").dump(), "yok"},
      {"older", bildirim("1.0.9").dump(), "yok"},
      {"pre-release of ours", bildirim("1.0.10-rc.1").dump(), "yok"},
      {"other platforms only", bildirim("1.0.11", "https://indir.example/x", "windows-x86_64").dump(), "yok"},
      {"http address", bildirim("1.0.11", "http://indir.example/dokvara").dump(), GUVENSIZ_ADRES_METNI},
      {"file address", bildirim("1.0.11", "file:///tmp/dokvara").dump(), GUVENSIZ_ADRES_METNI},
      {"http address of an older one", bildirim("1.0.9", "http://indir.example/dokvara").dump(), "yok"},
      {"version not semantic", bildirim("1.0").dump(), SURUM_OKUNAMADI_METNI},
      {"version a number", R"({"version": 11, "platforms": {}})", SURUM_OKUNAMADI_METNI},
      {"no platforms", R"({"version": "1.0.11"})", BILDIRIM_OKUNAMADI_METNI},
      {"entry without signature",
       R"({"version": "1.0.11", "platforms": {"linux-x86_64": {"url": "https://a.example/x"}}})",
       BILDIRIM_OKUNAMADI_METNI},
      {"not JSON", "<html>bakımda</html>", BILDIRIM_OKUNAMADI_METNI},
      {"an array", "[]", BILDIRIM_OKUNAMADI_METNI},
  };
  for (const auto& d : durumlar) {
    auto s = bildirim_coz(d.metin, GUNCELLEME_PLATFORMU, SURUM);
    // Folds the three outcomes into one word: an error gives its text, a successful result without
    // a value gives "yok", and one with a value gives "teklif".
    const std::string sonuc = !s ? s.error() : (*s ? "teklif" : "yok");
    EXPECT_EQ(sonuc, d.sonuc) << d.ad;
  }

  auto g = bildirim_coz(bildirim("1.0.11").dump(), GUNCELLEME_PLATFORMU, SURUM);
  ASSERT_TRUE(g && *g);
  EXPECT_EQ((*g)->surum, "1.0.11");
  EXPECT_EQ((*g)->notlar, "Hata düzeltmeleri");
  EXPECT_EQ((*g)->tarih, "2026-12-01T10:00:00Z");
  EXPECT_EQ((*g)->adres, "https://indir.example/dokvara-1.0.11");
  EXPECT_EQ((*g)->imza, "SU1aQQ==");
  // Notes and date are optional.
  auto yalin = bildirim_coz(
      R"({"version":"1.0.11","notes":null,"platforms":{"linux-x86_64":{"signature":"x","url":"https://a.example/b"}}})",
      GUNCELLEME_PLATFORMU, SURUM);
  ASSERT_TRUE(yalin && *yalin);
  EXPECT_FALSE((*yalin)->notlar);
  EXPECT_FALSE((*yalin)->tarih);
}

TEST(Bildirim, FeedHostComesFromTheEnvironmentOnlyOverHttps) {
  const char* onceki = std::getenv("DOKVARA_GUNCELLEME_ADRESI");
  // The value is copied because the pointer from getenv may no longer be valid once setenv or
  // unsetenv has changed the environment.
  const std::optional<std::string> geri = onceki ? std::optional<std::string>(onceki) : std::nullopt;
  ::unsetenv("DOKVARA_GUNCELLEME_ADRESI");
  EXPECT_EQ(guncelleme_adresi(), DOKVARA_GUNCELLEME_ADRESI_VARSAYILAN);
  ::setenv("DOKVARA_GUNCELLEME_ADRESI", "https://127.0.0.1:9443/", 1);
  // The trailing slash is dropped because GUNCELLEME_YOLU begins with one; keeping it would double
  // the slash in the manifest's address.
  EXPECT_EQ(guncelleme_adresi(), "https://127.0.0.1:9443");
  EXPECT_EQ(program_guncelleme_ayari().bildirim_adresi, "https://127.0.0.1:9443/indir/masaustu/latest.json");
  ::setenv("DOKVARA_GUNCELLEME_ADRESI", "http://127.0.0.1:9080", 1);
  EXPECT_EQ(guncelleme_adresi(), DOKVARA_GUNCELLEME_ADRESI_VARSAYILAN);
  // The environment belongs to the whole process, so the earlier state is put back for later
  // tests, including the difference between unset and set.
  if (geri) ::setenv("DOKVARA_GUNCELLEME_ADRESI", geri->c_str(), 1);
  else ::unsetenv("DOKVARA_GUNCELLEME_ADRESI");
  // The program to replace is this very executable.
  EXPECT_EQ(program_guncelleme_ayari().program, fs::canonical("/proc/self/exe"));
}

// --- the updater against a local HTTPS feed ------------------------------

class GuncelleyiciTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char sablon[] = "/tmp/dokvara-guncelleme-XXXXXX";
    ASSERT_NE(::mkdtemp(sablon), nullptr);
    klasor_ = sablon;
    tls_ = test::tls_dosyalari_uret(klasor_ / "tls");
    fs::create_directory(klasor_ / "kurulu");
    program_ = klasor_ / "kurulu" / "dokvara";
    std::ofstream(program_, std::ios::binary) << "#!/bin/sh\nexit 1\n" << std::string(200000, '#') << "\n";
    // 0751 is a mode that a newly created file would not get by default, so finding it after an
    // install shows that it was carried over from the old program.
    fs::permissions(program_, fs::perms(0751));
    // kurulum_yeri_denetle takes the program for an installed one only when this list stands
    // beside it; without it each install here would end with KURULU_DEGIL_METNI.
    std::ofstream(klasor_ / "kurulu" / KURULUM_LISTESI) << "dosya " << program_.string() << "\n";

    sunucu_ = std::make_unique<httplib::SSLServer>(tls_.sertifika.c_str(), tls_.anahtar.c_str());
    sunucu_->Get(GUNCELLEME_YOLU, [this](const httplib::Request&, httplib::Response& y) {
      // Counted on a server thread before the lock is taken and read by the test without it, hence
      // the atomic.
      ++bildirim_istekleri_;
      std::lock_guard k(kilit_);
      y.set_content(bildirim_, "application/json");
    });
    sunucu_->Get("/dosya/dokvara", [this](const httplib::Request&, httplib::Response& y) {
      std::lock_guard k(kilit_);
      if (parcali_) {
        // The provider runs after this handler has returned and released the lock, so it owns a
        // copy that a later yayinla cannot change under it.
        auto veri = std::make_shared<std::string>(sunulan_);
        y.set_chunked_content_provider("application/octet-stream", [veri](std::size_t konum, httplib::DataSink& hedef) {
          // `konum` is the number of bytes already sent. The 300020 bytes of yeni_ go out as 36
          // pieces of 8192 and a last one of 5108; the next call finds the end and closes the
          // body.
          if (konum < veri->size()) hedef.write(veri->data() + konum, std::min<std::size_t>(8192, veri->size() - konum));
          else hedef.done();
          return true;
        });
      } else {
        // The size is known here, so the response announces its length and the updater can pass it
        // on in the basladi event.
        y.set_content(sunulan_, "application/octet-stream");
      }
    });
    // The system picks a free port, so parallel runs do not collide. Binding comes before the
    // thread starts because adres() needs the number.
    port_ = sunucu_->bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop() is called, so it needs a thread of its own.
    is_ = std::thread([this] { sunucu_->listen_after_bind(); });
    while (!sunucu_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    HttpAyarlari h = varsayilan_http_ayarlari();
    // The server's certificate comes from the authority generated above, which the system does not
    // know; the client must be told to trust it or the TLS handshake fails.
    h.ca_dosyasi = tls_.ca.string();
    auto istemci = HttpIstemci::olustur(h);
    ASSERT_TRUE(istemci);
    istemci_ = *istemci;
  }
  void TearDown() override {
    // This drops the last reference only because the updaters are locals of the test bodies and
    // are already destroyed; one kept in the fixture would hold the connections open.
    istemci_.reset();  // closes the kept-alive connections the server would wait out
    sunucu_->stop();
    // stop() has to come first, since it makes the listening call return; destroying a thread that
    // was not joined would end the program.
    is_.join();
    fs::remove_all(klasor_);
  }

  std::string adres(const std::string& yol) const { return "https://127.0.0.1:" + std::to_string(port_) + yol; }

  // The feed offers `surum` at /dosya/dokvara with `imza`, and serves `dosya` there.
  void yayinla(const std::string& surum, const std::string& dosya, const std::string& imza,
               const std::string& yol = "/dosya/dokvara") {
    std::lock_guard k(kilit_);
    bildirim_ = bildirim(surum, adres(yol)).dump();
    json j = json::parse(bildirim_);
    // bildirim() fills in its placeholder signature, so the real one is set in the parsed document
    // before it is published. A `yol` without a handler makes the download answer 404.
    j["platforms"][GUNCELLEME_PLATFORMU]["signature"] = imza;
    bildirim_ = j.dump();
    sunulan_ = dosya;
  }

  // Guncelleyici holds a mutex and an atomic and can be neither copied nor moved; returning it
  // works only because the object is built directly in the caller's variable. The version and
  // platform keep their defaults.
  Guncelleyici guncelleyici(std::string anahtar, std::uint64_t en_buyuk = GUNCELLEME_EN_BUYUK) {
    GuncellemeAyari a;
    a.bildirim_adresi = adres(GUNCELLEME_YOLU);
    a.anahtar = std::move(anahtar);
    a.program = program_;
    a.en_buyuk_dosya = en_buyuk;
    a.neden_yaz = [this](std::string_view neden) {
      // The updater calls this from inside denetle or indir_ve_kur, so a test that held kilit_
      // around those calls would deadlock.
      std::lock_guard k(kilit_);
      nedenler_.emplace_back(neden);
    };
    return Guncelleyici(a, istemci_);
  }

  fs::path klasor_, program_;
  test::TlsDosyalari tls_;
  std::unique_ptr<httplib::SSLServer> sunucu_;
  int port_ = 0;
  std::thread is_;
  std::shared_ptr<HttpIstemci> istemci_;
  std::mutex kilit_;
  std::string bildirim_ = "{}", sunulan_;
  bool parcali_ = false;
  std::atomic<int> bildirim_istekleri_{0};
  std::vector<std::string> nedenler_;  // under kilit_
  const TestAnahtari anahtar_ = TestAnahtari::uret();
  // The exit code tells the programs apart: the old script ends with 1, this one with 42, which
  // the restart test expects from its child process. The filler makes the file large enough to
  // arrive in several pieces.
  const std::string yeni_ = "#!/bin/sh\nexit 42\n#" + std::string(300000, 'x') + "\n";
};

TEST_F(GuncelleyiciTest, CheckFindsANewerReleaseAndRefusesAnOlderOrEqualOne) {
  Guncelleyici g = guncelleyici(anahtar_.acik_metin());
  yayinla("1.0.11", yeni_, anahtar_.imzala(yeni_));
  auto s = g.denetle();
  ASSERT_TRUE(s) << s.error();
  ASSERT_TRUE(*s);
  EXPECT_EQ((*s)->surum, "1.0.11");
  EXPECT_EQ((*s)->adres, adres("/dosya/dokvara"));

  for (const char* surum : {"1.0.9", "1.0.10"}) {
    yayinla(surum, yeni_, anahtar_.imzala(yeni_));
    auto eski = g.denetle();
    ASSERT_TRUE(eski) << eski.error();
    EXPECT_FALSE(*eski) << surum;
  }
  // Three checks, three requests: an answer is not reused for the next check.
  EXPECT_EQ(bildirim_istekleri_.load(), 3);
}

TEST_F(GuncelleyiciTest, WithoutAKeyNothingIsOfferedAndNothingInstalled) {
  Guncelleyici g = guncelleyici("");
  yayinla("1.0.11", yeni_, anahtar_.imzala(yeni_));
  auto s = g.denetle();
  ASSERT_TRUE(s) << s.error();
  EXPECT_FALSE(*s);
  EXPECT_EQ(bildirim_istekleri_.load(), 0);  // not even asked
  // Nothing was offered either, yet the missing key is what gets reported, so the key is examined
  // before the remembered offer.
  auto k = g.indir_ve_kur("1.0.11", nullptr);
  ASSERT_FALSE(k);
  EXPECT_EQ(k.error(), ANAHTAR_YOK_METNI);
  EXPECT_EQ(oku(program_).substr(0, 18), "#!/bin/sh\nexit 1\n#");
}

TEST_F(GuncelleyiciTest, InstallReplacesTheProgramWholeKeepsItsModeAndRestartsIntoIt) {
  Guncelleyici g = guncelleyici(anahtar_.acik_metin());
  EXPECT_EQ(hata_metni(g.indir_ve_kur("1.0.11", nullptr)), DENETLENMEDI_METNI);  // nothing checked yet

  yayinla("1.0.11", yeni_, anahtar_.imzala(yeni_));
  ASSERT_TRUE(g.denetle());
  std::vector<IndirmeOlayi> olaylar;
  auto k = g.indir_ve_kur("1.0.11", [&](const IndirmeOlayi& o) { olaylar.push_back(o); });
  ASSERT_TRUE(k) << k.error();

  ASSERT_GE(olaylar.size(), 3u);
  EXPECT_EQ(olaylar.front().tur, IndirmeOlayi::Tur::basladi);
  EXPECT_EQ(olaylar.front().uzunluk, yeni_.size());
  EXPECT_EQ(olaylar.back().tur, IndirmeOlayi::Tur::bitti);
  std::uint64_t toplam = 0;
  // Skips the first and last events, which are the start and the end, and requires progress for
  // all between them.
  for (std::size_t i = 1; i + 1 < olaylar.size(); ++i) {
    EXPECT_EQ(olaylar[i].tur, IndirmeOlayi::Tur::ilerleme);
    toplam += olaylar[i].parca;
  }
  EXPECT_EQ(toplam, yeni_.size());
  EXPECT_GT(olaylar.size(), 4u);  // several pieces, not one

  EXPECT_EQ(oku(program_), yeni_);  // the shorter new file, nothing of the old left
  EXPECT_EQ(fs::status(program_).permissions(), fs::perms(0751));
  EXPECT_EQ(klasordekiler(program_.parent_path()), (std::vector<std::string>{"dokvara", KURULUM_LISTESI}));

  // The restart runs the replaced file, not the old one.
  EXPECT_EQ(cocukta([&] { return platform::surec_yeniden_baslat(program_, {program_.string()}) ? 0 : 99; }), 42);
}

// A program run where it was built, or from a folder this user cannot write,
// is told so before anything is downloaded, and stays as it was.
TEST_F(GuncelleyiciTest, OnlyAnInstalledProgramInAWritableFolderIsReplaced) {
  yayinla("1.0.11", yeni_, anahtar_.imzala(yeni_));
  const std::string eski = oku(program_);

  fs::remove(klasor_ / "kurulu" / KURULUM_LISTESI);
  Guncelleyici g = guncelleyici(anahtar_.acik_metin());
  // The check succeeds even though the program is not an installed one; only the install looks at
  // the folder.
  ASSERT_TRUE(g.denetle());
  EXPECT_EQ(hata_metni(g.indir_ve_kur("1.0.11", nullptr)), KURULU_DEGIL_METNI);
  EXPECT_EQ(oku(program_), eski);

  // A folder that cannot be written: as root (the tests' usual user), the
  // check runs as an unprivileged user in a child, since root writes anywhere.
  std::ofstream(klasor_ / "kurulu" / KURULUM_LISTESI) << "dosya " << program_.string() << "\n";
  fs::permissions(klasor_ / "kurulu", fs::perms(0555));
  // mkdtemp creates the folder for its owner alone, so the unprivileged child could not even enter
  // it, and the check would fail for a reason other than the one tested.
  fs::permissions(klasor_, fs::perms(0755));
  const int kod = cocukta([&] {
    // Dropping root cannot be undone, which is why this runs in a child. Its exit code tells the
    // outcomes apart: 98 when the user could not be changed, 97 for a wrong answer, 0 for the
    // expected refusal.
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 98;
    auto d = kurulum_yeri_denetle(program_);
    return !d && d.error() == KLASOR_YAZILAMAZ_METNI + (klasor_ / "kurulu").string() ? 0 : 97;
  });
  // Restored before the results are examined, so that the last check finds a writable folder and
  // TearDown can delete its contents when the tests do not run as root.
  fs::permissions(klasor_ / "kurulu", fs::perms(0755));
  EXPECT_EQ(kod, 0);
  EXPECT_EQ(oku(program_), eski);
  EXPECT_TRUE(kurulum_yeri_denetle(program_));
}

TEST_F(GuncelleyiciTest, UnannouncedLengthStartsWithoutOne) {
  parcali_ = true;
  Guncelleyici g = guncelleyici(anahtar_.acik_metin());
  yayinla("1.0.11", yeni_, anahtar_.imzala(yeni_, false));
  ASSERT_TRUE(g.denetle());
  std::optional<IndirmeOlayi> ilk;
  std::uint64_t toplam = 0;
  auto k = g.indir_ve_kur("1.0.11", [&](const IndirmeOlayi& o) {
    if (!ilk) ilk = o;
    // Adds up all events, the start and the end included, so the total matches only if those two
    // carry no bytes.
    toplam += o.parca;
  });
  ASSERT_TRUE(k) << k.error();
  ASSERT_TRUE(ilk);
  EXPECT_EQ(ilk->tur, IndirmeOlayi::Tur::basladi);
  EXPECT_FALSE(ilk->uzunluk);
  EXPECT_EQ(toplam, yeni_.size());
  EXPECT_EQ(oku(program_), yeni_);
}

TEST_F(GuncelleyiciTest, NothingIsWrittenWhenTheDownloadDoesNotVerify) {
  const TestAnahtari baska = TestAnahtari::uret();
  std::string degismis = yeni_;
  // Replaces an x of the filler, so the length stays the same and only the signature can reveal
  // the change.
  degismis[5000] = 'y';
  const std::string eski = oku(program_);
  struct Durum {
    const char* ad;
    std::string dosya, imza, yol;
    std::string beklenen;
  } durumlar[] = {
      {"one byte changed on the way", degismis, anahtar_.imzala(yeni_), "/dosya/dokvara", IMZA_UYUSMUYOR_METNI},
      {"signed with another key", yeni_, baska.imzala(yeni_), "/dosya/dokvara", BASKA_ANAHTAR_METNI},
      {"signature unreadable", yeni_, "QUFBQQ==", "/dosya/dokvara", IMZA_OKUNAMADI_METNI},
      {"file missing", yeni_, anahtar_.imzala(yeni_), "/dosya/yok", "Güncelleme sunucusu 404 yanıtı verdi."},
      // The manifest is not signed: an older release, correctly signed,
      // offered under a newer number is refused.
      {"older release under a newer number", yeni_, anahtar_.imzala(yeni_, true, "1.0.9"), "/dosya/dokvara",
       SURUM_BAGLI_DEGIL_METNI},
      {"signed for another platform", yeni_, anahtar_.imzala(yeni_, true, "1.0.11", "windows-x86_64"),
       "/dosya/dokvara", SURUM_BAGLI_DEGIL_METNI},
      {"signed name without a version", yeni_, anahtar_.parcalar(yeni_).metin(), "/dosya/dokvara",
       SURUM_BAGLI_DEGIL_METNI},
  };
  for (const auto& d : durumlar) {
    Guncelleyici g = guncelleyici(anahtar_.acik_metin());
    yayinla("1.0.11", d.dosya, d.imza, d.yol);
    // The check must succeed in these cases too: it does not verify the signature, so the refusals
    // below come from the install.
    ASSERT_TRUE(g.denetle()) << d.ad;
    EXPECT_EQ(hata_metni(g.indir_ve_kur("1.0.11", nullptr)), d.beklenen) << d.ad;
    EXPECT_EQ(oku(program_), eski) << d.ad;
    EXPECT_EQ(fs::status(program_).permissions(), fs::perms(0751)) << d.ad;
    EXPECT_EQ(klasordekiler(program_.parent_path()), (std::vector<std::string>{"dokvara", KURULUM_LISTESI})) << d.ad;
  }
}

// A download past the largest installer is stopped, whether its length is
// announced (and never reserved: a claimed terabyte must not end the
// program) or it only grows; a download that finds no server tells the user
// in Turkish and the journal why.
TEST_F(GuncelleyiciTest, OversizedOrFailedDownloadsInstallNothing) {
  const std::string eski = oku(program_);
  for (bool parcali : {false, true}) {
    parcali_ = parcali;
    // The limit is one byte below the file's size, 300019 against 300020, the smallest excess that
    // must be refused.
    Guncelleyici g = guncelleyici(anahtar_.acik_metin(), yeni_.size() - 1);
    yayinla("1.0.11", yeni_, anahtar_.imzala(yeni_));
    ASSERT_TRUE(g.denetle());
    EXPECT_EQ(hata_metni(g.indir_ve_kur("1.0.11", nullptr)), DOSYA_COK_BUYUK_METNI) << parcali;
    EXPECT_EQ(oku(program_), eski);
  }

  Guncelleyici g = guncelleyici(anahtar_.acik_metin());
  yayinla("1.0.11", yeni_, anahtar_.imzala(yeni_));
  {
    // The braces release the lock before denetle, whose request is answered by a handler that
    // takes the same mutex.
    std::lock_guard k(kilit_);
    json j = json::parse(bildirim_);
    // Only the download's address is moved to a port where no server is expected; the manifest
    // still comes from the running one, so the check succeeds and the install fails to connect.
    j["platforms"][GUNCELLEME_PLATFORMU]["url"] = "https://127.0.0.1:1/dosya/dokvara";
    bildirim_ = j.dump();
  }
  ASSERT_TRUE(g.denetle());
  EXPECT_EQ(hata_metni(g.indir_ve_kur("1.0.11", nullptr)), INDIRME_BASARISIZ_METNI);
  EXPECT_EQ(oku(program_), eski);

  // A check that finds no server: the same, for the manifest.
  GuncellemeAyari ayar = g.ayar();
  ayar.bildirim_adresi = "https://127.0.0.1:1" + std::string(GUNCELLEME_YOLU);
  Guncelleyici bulamayan(ayar, istemci_);
  auto d = bulamayan.denetle();
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), BILDIRIM_ALINAMADI_METNI);

  std::lock_guard k(kilit_);
  // One cause from the failed download and one from the failed check; the two oversized downloads
  // add none, because there the server was reached.
  ASSERT_EQ(nedenler_.size(), 2u);
  for (const std::string& neden : nedenler_) {
    EXPECT_TRUE(neden.starts_with(GUNCELLEME_NEDENI_ONEKI)) << neden;
    EXPECT_GT(neden.size(), std::string_view(GUNCELLEME_NEDENI_ONEKI).size());
  }
}

// --- the executable ------------------------------------------------------

TEST(ProgramDegistir, LeavesNothingBehindWhenTheTargetIsNotAFile) {
  char sablon[] = "/tmp/dokvara-degistir-XXXXXX";
  ASSERT_NE(::mkdtemp(sablon), nullptr);
  const fs::path k = sablon;
  fs::create_directory(k / "klasor");
  // A rename onto a name that does not exist would succeed and create the file, so the missing
  // target has to be refused explicitly, like the folder.
  for (const fs::path& hedef : {k / "yok", k / "klasor"}) {
    auto s = program_degistir(hedef, "yeni");
    ASSERT_FALSE(s) << hedef;
    EXPECT_TRUE(s.error().starts_with("Program dosyası değiştirilemedi: ")) << s.error();
  }
  // Neither attempt may leave a temporary file or create the missing target.
  EXPECT_EQ(klasordekiler(k), std::vector<std::string>{"klasor"});
  EXPECT_TRUE(fs::is_empty(k / "klasor"));
  fs::remove_all(k);
}

}  // namespace
}  // namespace dokvara
