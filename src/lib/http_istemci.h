// The program's one HTTP client: fixed settings (user agent, time-outs,
// HTTP/1.1 only, verified certificates, the proxy of the environment) and one
// shared connection cache. Each request gets its own easy handle, so requests
// may run on several threads at once.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/sonuc.h"

namespace dokvara {

struct HttpIstek {
  std::string yontem = "GET";  // GET or POST
  std::string adres;
  std::vector<std::pair<std::string, std::string>> basliklar;
  std::string govde;  // sent as is with POST
  // A request's own total time-out; the client's 25 s when absent.
  std::optional<std::chrono::milliseconds> toplam_sure;
};

struct HttpYanit {
  long durum = 0;
  std::string govde;
  std::vector<std::pair<std::string, std::string>> basliklar;
};

struct HttpAyarlari {
  std::string kullanici_araci;
  std::chrono::milliseconds baglanti_suresi{8000};
  std::chrono::milliseconds toplam_sure{25000};
  // A CA bundle to trust instead of the system's (SSL_CERT_FILE, tests).
  std::optional<std::string> ca_dosyasi;
};

// The settings the program uses: "Dokvara-Masaustu/1.0.10", 8 s, 25 s, and
// SSL_CERT_FILE when it is set.
HttpAyarlari varsayilan_http_ayarlari();

class HttpIstemci {
 public:
  [[nodiscard]] static Sonuc<std::shared_ptr<HttpIstemci>> olustur(HttpAyarlari ayar);
  ~HttpIstemci();

  // Sends the request; redirects are not followed. A transport failure gives
  // libcurl's message; any HTTP status is a reply.
  [[nodiscard]] Sonuc<HttpYanit> gonder(const HttpIstek& istek) const;

  const HttpAyarlari& ayarlar() const { return ayar_; }

 private:
  struct Ortak;
  HttpIstemci(HttpAyarlari ayar, std::unique_ptr<Ortak> ortak);
  HttpAyarlari ayar_;
  std::unique_ptr<Ortak> ortak_;
};

}  // namespace dokvara
