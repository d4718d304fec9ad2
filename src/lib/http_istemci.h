// The program's one HTTP client: fixed settings (user agent, time-outs,
// HTTP/1.1 only, verified certificates, the proxy of the environment) and one
// shared connection cache. Each request gets its own easy handle, so requests
// may run on several threads at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "temel/json_oku.h"
#include "temel/sonuc.h"

namespace dokvara {

struct CokParcaliGovde;  // lib/http_cok_parcali.h

struct HttpIstek {
  std::string yontem = "GET";  // GET or POST
  std::string adres;
  std::vector<std::pair<std::string, std::string>> basliklar;
  std::string govde;  // sent as is with POST
  // A request's own total time-out; the client's 25 s when absent.
  std::optional<std::chrono::milliseconds> toplam_sure;
  // When set, a transfer that fails after the reply's status arrived (the
  // body cut short) answers that status with an empty body instead of a
  // transport failure; for callers that read a broken body as no body.
  bool yarim_govde_yanittir = false;
  // With POST: this multipart form is the body instead of `govde` (libcurl
  // sets the Content-Type with its boundary). Not owned; it must live until
  // the request returns.
  const CokParcaliGovde* cok_parcali = nullptr;
  // The longest body collected (gonder): a reply announced or grown past it
  // fails with YANIT_COK_BUYUK_METNI, whatever `yarim_govde_yanittir` says,
  // so a hostile or broken server cannot fill the memory. Streaming callers
  // (akit) count for themselves.
  std::size_t en_fazla_govde = JSON_EN_BUYUK;
};

// The failure of a reply longer than the request's `en_fazla_govde`.
inline constexpr const char* YANIT_COK_BUYUK_METNI = "Sunucunun yanıtı izin verilen boyutu aşıyor.";

struct HttpYanit {
  long durum = 0;
  std::string govde;
  // With `yarim_govde_yanittir`: the status arrived but the body did not
  // come whole (`govde` is then empty).
  bool govde_kesildi = false;
  std::vector<std::pair<std::string, std::string>> basliklar;
};

// The body of a long download as it arrives (HttpIstemci::akit).
struct HttpAkisi {
  // Once, before the first piece (for an empty body: when the transfer
  // ends): the reply's status and the length it announced, if any. False
  // stops the transfer.
  std::function<bool(long durum, std::optional<std::uint64_t> uzunluk)> basladi;
  // Each piece of the body, in order. False stops the transfer.
  std::function<bool(std::string_view parca)> parca;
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
  // libcurl's message (a body past `en_fazla_govde`: YANIT_COK_BUYUK_METNI);
  // any HTTP status is a reply.
  [[nodiscard]] Sonuc<HttpYanit> gonder(const HttpIstek& istek) const;
  // As gonder, with the body handed to `akis` piece by piece instead of
  // collected (HttpYanit::govde stays empty). A transfer that `akis` stopped
  // fails.
  [[nodiscard]] Sonuc<HttpYanit> akit(const HttpIstek& istek, const HttpAkisi& akis) const;

  const HttpAyarlari& ayarlar() const { return ayar_; }

 private:
  struct Ortak;
  HttpIstemci(HttpAyarlari ayar, std::unique_ptr<Ortak> ortak);
  Sonuc<HttpYanit> aktar(const HttpIstek& istek, const HttpAkisi* akis) const;
  HttpAyarlari ayar_;
  std::unique_ptr<Ortak> ortak_;
};

}  // namespace dokvara
