// The program killed in the middle of its exchange with the server, at
// chosen points: a child process (senk_cocuk) runs one step of the work on a
// real encrypted data folder against the fake marina server over HTTPS, and
// the server itself kills it while it handles the child's push. Afterwards
// the next children carry on on the same folder, and the test checks the
// server's change log and stored results, and the database.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/ayar.h"
#include "lib/saat.h"
#include "senk/cokme_ortak.h"
#include "temel/rastgele.h"
#include "test/sahte_sunucu/sahte_marina.h"

namespace dokvara::senk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::SahteYanit;

// How the child ends.
struct Cikis {
  bool olduruldu = false;  // by SIGKILL
  int durum = -1;          // exit status otherwise
  std::string cikti;       // what it printed, without the last line break
};

// Where the server kills the child that pushes a record creation.
enum class Nokta {
  hic,               // nowhere: the push goes through
  islemeden,         // the request arrived; nothing applied
  uyguladiktan_sonra,  // applied and stored, the answer never sent
  sayfalar_arasi,      // the pull asks for its second page
};

class CokmeTest : public ::testing::Test {
 protected:
  // The database of the folder, opened in this process for one look.
  template <class F>
  decltype(auto) vt_ile(F&& f) {
    auto u = deneme::uygulama_kur(klasor_.string(), sir_);
    auto tutucu = vt_al(*u);
    if (!tutucu) throw std::runtime_error(tutucu.error());
    return f(***tutucu);
  }

  CokmeTest() : marina_(test::SahteMarina::baslat()) {
    std::string sablon = (fs::temp_directory_path() / "dokvara-cokme-XXXXXX").string();
    if (::mkdtemp(sablon.data()) == nullptr) throw std::runtime_error("mkdtemp");
    klasor_ = sablon;
    std::array<uint8_t, 32> sir{};
    if (!rastgele_doldur(sir)) throw std::runtime_error("rastgele");
    static constexpr char HEX[] = "0123456789abcdef";
    for (uint8_t b : sir) (sir_ += HEX[b >> 4]) += HEX[b & 15];

    const test::Cihaz cihaz = marina_->cihaz_kaydet();
    vt_ile([&](vt::Baglanti& b) {
      for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
               {"base", marina_->adres()},
               {"anahtar", cihaz.anahtar},
               {"cihaz", json_yaz({{"id", cihaz.id}, {"ad", cihaz.ad}})},
               {"ilk_tamam", "1"},
               {"imlec", "0"},
               {"ayar_zamani", std::to_string(unix_simdi())}})
        if (!ayar_yaz(b, k, v)) throw std::runtime_error("ayar " + k);
      return 0;
    });

    marina_->yanit_kurali_koy([this](const test::GelenIstek& g) -> std::optional<SahteYanit> {
      const bool itme = g.yol == "/api/sync/gonder" || g.yol == "/api/sync/komut";
      const bool ikinci_sayfa = g.yol == "/api/sync/degisiklikler" && g.sorgu_degeri("sonra") != "0";
      if ((itme && nokta_.load() == Nokta::islemeden) || (ikinci_sayfa && nokta_.load() == Nokta::sayfalar_arasi)) {
        oldur();
        return SahteYanit::kopar();
      }
      return std::nullopt;
    });
    marina_->islem_karari_koy([this](std::string_view, const json& islem) -> std::optional<json> {
      if (karar_) return karar_(islem);
      // The model applies and stores the result after this: the child is
      // dead before its answer leaves.
      if (nokta_.load() == Nokta::uyguladiktan_sonra) oldur();
      return std::nullopt;
    });
  }
  ~CokmeTest() override {
    marina_.reset();
    std::error_code e;
    fs::remove_all(klasor_, e);
  }

  std::string metin(const std::string& sql) {
    return vt_ile([&](vt::Baglanti& b) {
      auto d = b.hazirla(sql);
      if (!d) throw std::runtime_error(sql + ": " + d.error());
      std::string s;
      while (d->adim().value_or(false)) {
        if (!s.empty()) s += ",";
        s += d->metin(0).value_or(std::nullopt).value_or("NULL");
      }
      return s;
    });
  }

  // Runs one step in a child process and waits for its end.
  Cikis cocuk(std::vector<std::string> argumanlar) {
    argumanlar.insert(argumanlar.begin(), {SENK_COCUK, klasor_.string(), sir_, marina_->ca_dosyasi().string()});
    std::vector<char*> argv;
    for (auto& a : argumanlar) argv.push_back(a.data());
    argv.push_back(nullptr);
    int boru[2];
    if (::pipe(boru) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(boru[1], STDOUT_FILENO);
      ::close(boru[0]);
      ::close(boru[1]);
      ::execv(SENK_COCUK, argv.data());
      ::_exit(127);
    }
    cocuk_.store(pid);
    ::close(boru[1]);
    Cikis c;
    char tampon[256];
    for (ssize_t n; (n = ::read(boru[0], tampon, sizeof tampon)) > 0;) c.cikti.append(tampon, static_cast<std::size_t>(n));
    ::close(boru[0]);
    int durum = 0;
    ::waitpid(pid, &durum, 0);
    cocuk_.store(0);
    while (!c.cikti.empty() && c.cikti.back() == '\n') c.cikti.pop_back();
    c.olduruldu = WIFSIGNALED(durum) && WTERMSIG(durum) == SIGKILL;
    c.durum = WIFEXITED(durum) ? WEXITSTATUS(durum) : -1;
    return c;
  }

  void oldur() {
    if (const pid_t p = cocuk_.load(); p > 0) ::kill(p, SIGKILL);
    nokta_.store(Nokta::hic);
  }

  // The server's change log of one record: "U" and "D" in order.
  std::string sunucu_gunlugu(const std::string& uuid) {
    return marina_->veri([&](test::MarinaVerisi& v) {
      std::string s;
      for (const auto& d : v.gunluk())
        if (d.u == uuid) s += d.i;
      return s;
    });
  }

  void butunluk_denetle() {
    EXPECT_EQ(metin("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(metin("PRAGMA cipher_integrity_check"), "");
  }

  std::unique_ptr<test::SahteMarina> marina_;
  fs::path klasor_;
  std::string sir_;
  std::atomic<pid_t> cocuk_{0};
  std::atomic<Nokta> nokta_{Nokta::hic};
  std::function<std::optional<json>(const json&)> karar_;
};

// A creation whose push was cut short by the program's death, then the
// record deleted after a restart: the deletion goes to the server, whether
// the server had applied the creation or never saw it. Nothing is applied
// twice, nothing is lost, and the database is whole.
TEST_F(CokmeTest, ADeletionAfterAPushCutByAKillReachesTheServer) {
  for (Nokta nokta : {Nokta::uyguladiktan_sonra, Nokta::islemeden}) {
    SCOPED_TRACE(nokta == Nokta::islemeden ? "killed before the server applied it" : "killed after it applied it");
    const Cikis ekle = cocuk({"ekle", "members", R"({"first_name":"Ali"})"});
    ASSERT_EQ(ekle.durum, 0);
    const std::string uuid = ekle.cikti;
    const std::string ekle_id = metin("SELECT id FROM giden WHERE uuid = '" + uuid + "' AND tur = 'ekle'");

    nokta_.store(nokta);
    ASSERT_TRUE(cocuk({"tur"}).olduruldu);
    // The mark was on the row before the request left, and it outlived the kill.
    EXPECT_EQ(metin("SELECT durum || ':' || denendi FROM giden WHERE id = '" + ekle_id + "'"), "bekliyor:1");
    EXPECT_EQ(sunucu_gunlugu(uuid), nokta == Nokta::islemeden ? "" : "U");

    ASSERT_EQ(cocuk({"sil", "members", uuid}).durum, 0);
    EXPECT_EQ(metin("SELECT group_concat(tur || ':' || durum) FROM (SELECT * FROM giden WHERE uuid = '" + uuid +
                    "' ORDER BY sira)"),
              "ekle:bekliyor,sil:bekliyor");

    const Cikis tur = cocuk({"tur"});
    EXPECT_EQ(tur.durum, 0);
    EXPECT_EQ(metin("SELECT group_concat(tur || ':' || durum) FROM (SELECT * FROM giden WHERE uuid = '" + uuid +
                    "' ORDER BY sira)"),
              "ekle:gonderildi,sil:gonderildi");
    // Created once, deleted once; the creation's id has one stored result.
    EXPECT_EQ(sunucu_gunlugu(uuid), "UD");
    EXPECT_TRUE(marina_->islem_sonucu(ekle_id).has_value());
    EXPECT_EQ(marina_->veri([&](test::MarinaVerisi& v) { return v.bul("members", uuid) != nullptr; }), false);
    // The pull brought the deletion: the record does not come back.
    EXPECT_EQ(metin("SELECT count(*) FROM kayit WHERE uuid = '" + uuid + "'"), "0");
    butunluk_denetle();
  }
}

// The server never got the creation and then refuses it; the deletion
// queued after the kill asks to remove what the server never had, and is
// settled as done rather than shown to the user as refused.
TEST_F(CokmeTest, ADeletionOfARecordTheServerNeverHadIsSettledAsDone) {
  const std::string uuid = cocuk({"ekle", "members", R"({"first_name":"Ali"})"}).cikti;
  nokta_.store(Nokta::islemeden);
  ASSERT_TRUE(cocuk({"tur"}).olduruldu);
  ASSERT_EQ(cocuk({"sil", "members", uuid}).durum, 0);

  karar_ = [](const json& islem) -> std::optional<json> {
    if (islem.value("tur", "") == "ekle") return json{{"durum", "reddedildi"}, {"hata", "Üye numarası eksik."}};
    return json{{"durum", "reddedildi"}, {"hata", "Kayıt sunucuda bulunamadı."}};
  };
  EXPECT_EQ(cocuk({"tur"}).durum, 0);
  EXPECT_EQ(metin("SELECT group_concat(tur || ':' || durum) FROM (SELECT * FROM giden WHERE uuid = '" + uuid +
                  "' ORDER BY sira)"),
            "ekle:reddedildi,sil:gonderildi");
  EXPECT_EQ(metin("SELECT count(*) FROM kayit WHERE uuid = '" + uuid + "'"), "0");
  EXPECT_EQ(sunucu_gunlugu(uuid), "");
  butunluk_denetle();
}

// A collection (money) whose command the server applied before the kill:
// the next run sends the same operation id and the server answers with the
// stored result, so the payment exists once, and the receipt number reaches
// this computer.
TEST_F(CokmeTest, ACommandAppliedBeforeAKillIsAppliedOnce) {
  const std::string uye = marina_->kayit_ekle("members", {{"first_name", "Ayşe"}})["uuid"];
  ASSERT_EQ(cocuk({"tur"}).durum, 0);
  const Cikis komut = cocuk({"komut", "tahsilat", json({{"uye", uye}, {"tutar", 250}, {"odeme_sekli", "nakit"}}).dump()});
  ASSERT_EQ(komut.durum, 0);

  nokta_.store(Nokta::uyguladiktan_sonra);
  ASSERT_TRUE(cocuk({"tur"}).olduruldu);
  EXPECT_EQ(metin("SELECT durum || ':' || denendi FROM giden WHERE id = '" + komut.cikti + "'"), "bekliyor:1");
  ASSERT_EQ(cocuk({"tur"}).durum, 0);

  EXPECT_EQ(marina_->veri([](test::MarinaVerisi& v) { return v.kayitlar("member_collections").size(); }), 1u);
  EXPECT_EQ(metin("SELECT durum FROM giden WHERE id = '" + komut.cikti + "'"), "gonderildi");
  EXPECT_EQ(metin("SELECT count(*) FROM kayit WHERE tablo = 'member_collections'"), "1");
  EXPECT_EQ(metin("SELECT count(*) FROM gunluk WHERE metin LIKE '% · makbuz %'"), "1");
  butunluk_denetle();
}

// Killed as the pull asks for its second page (which it does while the
// first is still being written): the store and the cursor agree, page by
// page, whatever the moment; the next run goes on from the cursor and the
// store ends as the server is.
TEST_F(CokmeTest, APullKilledBetweenPagesGoesOnFromItsCursor) {
  marina_->veri([](test::MarinaVerisi& v) {
    for (int i = 0; i < 1500; ++i) v.ekle("members", {{"first_name", "Üye " + std::to_string(i)}}, {"web", {}});
    return 0;
  });
  nokta_.store(Nokta::sayfalar_arasi);
  ASSERT_TRUE(cocuk({"tur"}).olduruldu);
  const std::string imlec = metin("SELECT v FROM ayar WHERE k = 'imlec'");
  EXPECT_TRUE(imlec == "0" || imlec == "1000") << imlec;
  EXPECT_EQ(metin("SELECT count(*) FROM kayit"), imlec);
  EXPECT_EQ(metin("SELECT count(*) FROM ayar WHERE k = 'son_eslesme'"), "0");

  ASSERT_EQ(cocuk({"tur"}).durum, 0);
  EXPECT_EQ(metin("SELECT count(*) FROM kayit"), "1500");
  EXPECT_EQ(metin("SELECT v FROM ayar WHERE k = 'imlec'"), "1500");
  butunluk_denetle();
}

}  // namespace
}  // namespace dokvara::senk
