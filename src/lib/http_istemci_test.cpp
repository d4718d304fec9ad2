/*
 * Checks the HTTP client against a live HTTPS server on the loopback address, from certificate
 * trust and time-outs to body limits and streaming. The fixture makes the certificates, registers
 * one route per behaviour and runs the server on its own thread; each test then builds a fresh
 * client, sends to a route and compares the reply or the failure. The sizes and delays in the
 * routes are matched by numbers in the tests, so they must change together.
 */
#include "lib/http_istemci.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "test/tls_sertifika.h"

namespace dokvara {
namespace {

namespace fs = std::filesystem;

// A loopback HTTPS server with a certificate from a CA made for the test.
class HttpIstemciTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's
    // certificate folder.
    klasor_ = fs::temp_directory_path() / ("dokvara-http-" + std::to_string(::getpid()));
    tls_ = test::tls_dosyalari_uret(klasor_);
    sunucu_ = std::make_unique<httplib::SSLServer>(tls_.sertifika.c_str(), tls_.anahtar.c_str());
    sunucu_->Get("/yankı", [](const httplib::Request& r, httplib::Response& y) {
      y.set_content(r.get_header_value("User-Agent") + "|" + r.get_header_value("Accept") + "|" + r.version,
                    "text/plain");
    });
    sunucu_->Post("/govde", [](const httplib::Request& r, httplib::Response& y) {
      y.status = 201;
      y.set_content(r.get_header_value("Content-Type") + "|" + r.body, "text/plain");
    });
    sunucu_->Get("/yonlendir", [](const httplib::Request&, httplib::Response& y) {
      y.set_redirect("/yankı");
    });
    sunucu_->Get("/buyuk", [](const httplib::Request&, httplib::Response& y) {
      y.set_content(std::string(200000, 'b'), "application/octet-stream");
    });
    sunucu_->Get("/bos", [](const httplib::Request&, httplib::Response& y) { y.status = 204; });
    // 200,000 bytes without an announced length.
    sunucu_->Get("/parcali", [](const httplib::Request&, httplib::Response& y) {
      // `konum` is the offset reached so far, so twenty pieces of 10000 bytes go out before done()
      // ends the body at 200000.
      y.set_chunked_content_provider("application/json", [](std::size_t konum, httplib::DataSink& hedef) {
        if (konum >= 200000) {
          hedef.done();
          return true;
        }
        return hedef.write(std::string(10000, ' ').data(), 10000);
      });
    });
    sunucu_->Get("/yavas", [](const httplib::Request&, httplib::Response& y) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      y.set_content("geç", "text/plain");
    });
    port_ = sunucu_->bind_to_any_port("127.0.0.1");
    // The port is bound before the thread starts, so `port_` is known to the tests; the wait below
    // keeps them from connecting before the server listens.
    is_ = std::thread([this] { sunucu_->listen_after_bind(); });
    while (!sunucu_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  void TearDown() override {
    // stop() makes the listening call return; without it join() would wait for good. The thread
    // must be joined before the fixture goes, as destroying a joinable std::thread ends the
    // program.
    sunucu_->stop();
    is_.join();
    fs::remove_all(klasor_);
  }
  // A client that trusts the test's own CA, or with false a second CA that did not sign the
  // server's certificate. Either way the bundle replaces one taken from SSL_CERT_FILE.
  std::shared_ptr<HttpIstemci> istemci(bool guvenilir = true) {
    HttpAyarlari a = varsayilan_http_ayarlari();
    if (guvenilir) a.ca_dosyasi = tls_.ca.string();
    else a.ca_dosyasi = test::tls_dosyalari_uret(klasor_, "yabanci").ca.string();
    auto i = HttpIstemci::olustur(a);
    EXPECT_TRUE(i.has_value());
    return *i;
  }
  std::string adres(const std::string& yol) { return "https://127.0.0.1:" + std::to_string(port_) + yol; }

  fs::path klasor_;
  test::TlsDosyalari tls_;
  std::unique_ptr<httplib::SSLServer> sunucu_;
  int port_ = 0;
  std::thread is_;
};

TEST_F(HttpIstemciTest, SendsTheProgramsUserAgentAcceptAndHttp11) {
  auto y = istemci()->gonder({.adres = adres("/yankı")});
  ASSERT_TRUE(y.has_value()) << y.error();
  EXPECT_EQ(y->durum, 200);
  EXPECT_EQ(y->govde, "Dokvara-Masaustu/1.0.10|*/*|HTTP/1.1");
}

// The body holds characters that form encoding would alter (a blank, &, =, +, %) and a non-ASCII
// letter, so an equal echo shows that the bytes were sent untouched. The given Content-Type takes
// the place of libcurl's form default.
TEST_F(HttpIstemciTest, PostsTheBodyAsGiven) {
  HttpIstek i{.yontem = "POST", .adres = adres("/govde"),
              .basliklar = {{"Content-Type", "application/json"}}, .govde = R"({"a":"ğ &=+%"})"};
  auto y = istemci()->gonder(i);
  ASSERT_TRUE(y.has_value()) << y.error();
  EXPECT_EQ(y->durum, 201);
  EXPECT_EQ(y->govde, R"(application/json|{"a":"ğ &=+%"})");
}

TEST_F(HttpIstemciTest, RefusesACertificateFromAnotherAuthority) {
  auto y = istemci(false)->gonder({.adres = adres("/yankı")});
  ASSERT_FALSE(y.has_value());
  EXPECT_FALSE(y.error().empty());
}

// Had the redirect been followed, the status would be the 200 of the target route.
TEST_F(HttpIstemciTest, DoesNotFollowRedirects) {
  auto y = istemci()->gonder({.adres = adres("/yonlendir")});
  ASSERT_TRUE(y.has_value()) << y.error();
  EXPECT_EQ(y->durum, 302);
}

// The route waits 1500 ms, well within the client's default of 25 s, so just the request's own 300
// ms can end it.
TEST_F(HttpIstemciTest, ARequestsOwnTimeOutEndsASlowReply) {
  auto y = istemci()->gonder({.adres = adres("/yavas"), .toplam_sure = std::chrono::milliseconds(300)});
  ASSERT_FALSE(y.has_value());
}

// A body past the request's limit fails with its own text, whether the
// length was announced or the body only grew, and also where a cut body
// would otherwise count as an empty one.
TEST_F(HttpIstemciTest, ABodyPastTheLimitIsRefused) {
  for (const char* yol : {"/buyuk", "/parcali"}) {
    for (bool yarim : {false, true}) {
      SCOPED_TRACE(std::string(yol) + (yarim ? " yarim" : ""));
      // One byte below the body's 200000, then exactly 200000, to pin the limit as inclusive.
      // "/buyuk" announces its length and "/parcali" has to be counted as it grows, so both ways
      // of refusing are reached.
      HttpIstek i{.adres = adres(yol), .yarim_govde_yanittir = yarim, .en_fazla_govde = 199999};
      auto y = istemci()->gonder(i);
      ASSERT_FALSE(y.has_value());
      EXPECT_EQ(y.error(), YANIT_COK_BUYUK_METNI);
      i.en_fazla_govde = 200000;
      auto tam = istemci()->gonder(i);
      ASSERT_TRUE(tam.has_value()) << tam.error();
      EXPECT_EQ(tam->govde.size(), 200000u);
    }
  }
}

TEST_F(HttpIstemciTest, AClosedPortIsATransportError) {
  auto y = istemci()->gonder({.adres = "https://127.0.0.1:1/"});
  ASSERT_FALSE(y.has_value());
}

TEST_F(HttpIstemciTest, OnlyHttpAndHttpsAreSpoken) {
  auto y = istemci()->gonder({.adres = "file:///etc/passwd"});
  ASSERT_FALSE(y.has_value());
}

// The streaming form: the start (status, announced length) once before the
// pieces, also for an empty body; the body only in pieces; a stop is an error.
TEST_F(HttpIstemciTest, StreamsTheBodyInPiecesAfterItsStart) {
  struct Durum {
    const char* yol;
    bool durdur;
    long durum;
    std::optional<std::uint64_t> uzunluk;
    // Bytes expected through `parca`: 0 for the stopped case, since a refused start keeps the
    // first piece from being delivered.
    std::size_t boyut;
  } durumlar[] = {
      {"/buyuk", false, 200, 200000, 200000},
      {"/bos", false, 204, 0, 0},
      {"/buyuk", true, 200, 200000, 0},
  };
  for (const auto& d : durumlar) {
    std::vector<std::string> sira;
    std::string gelen;
    HttpAkisi akis;
    akis.basladi = [&](long durum, std::optional<std::uint64_t> uzunluk) {
      sira.push_back("başladı");
      EXPECT_EQ(durum, d.durum) << d.yol;
      EXPECT_EQ(uzunluk, d.uzunluk) << d.yol;
      return !d.durdur;
    };
    akis.parca = [&](std::string_view parca) {
      // Pieces in a row are logged as one entry, since how libcurl cuts the body is not fixed. A
      // start that came twice or after a piece would still show up as an extra or misplaced entry.
      if (sira.empty() || sira.back() != "parça") sira.push_back("parça");
      gelen.append(parca);
      return true;
    };
    auto y = istemci()->akit({.adres = adres(d.yol)}, akis);
    EXPECT_EQ(y.has_value(), !d.durdur) << d.yol;
    if (y) {
      EXPECT_EQ(y->durum, d.durum) << d.yol;
      EXPECT_TRUE(y->govde.empty()) << d.yol;
    }
    EXPECT_EQ(gelen.size(), d.boyut) << d.yol;
    ASSERT_FALSE(sira.empty()) << d.yol;
    EXPECT_EQ(sira.front(), "başladı") << d.yol;
    EXPECT_LE(sira.size(), 2u) << d.yol;  // one start, then only pieces
  }
}

}  // namespace
}  // namespace dokvara
