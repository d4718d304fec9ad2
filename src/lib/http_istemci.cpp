/*
 * Runs HTTP requests over libcurl, with one easy handle per call. gonder and akit both lead to
 * aktar, which sets the handle up, lets libcurl call back with header lines and body pieces, and
 * turns the result code into a reply or a failure. The callbacks write through pointers into
 * aktar's own locals, so concurrent calls share just the settings, which they read, and the locked
 * caches in Ortak. olustur is the way in: it sets libcurl up before the share handle is made.
 */
#include "lib/http_istemci.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <curl/curl.h>

#include "lib/http_cok_parcali_curl.h"
#include "temel/surum.h"

namespace dokvara {

namespace {

// libcurl's global set-up must happen once, before any thread uses it.
void curl_hazirla() {
  static std::once_flag bir_kez;
  std::call_once(bir_kez, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The collected body and its limit; a piece that would pass the limit stops
// the transfer (a write error) and is remembered, so the failure is told
// apart from a connection cut short.
struct GovdeHedefi {
  std::string* govde = nullptr;
  std::size_t sinir = 0;
  bool asildi = false;
};

// The room left is the limit less what is held, with the held size capped so that the unsigned
// subtraction cannot wrap. With a limit of 199999 and 190000 bytes held the room is 9999: a piece
// of 10000 sets `asildi` and stops the transfer, one of 9999 still fits.
size_t govde_yaz(char* veri, size_t boyut, size_t adet, void* hedef) {
  auto* h = static_cast<GovdeHedefi*>(hedef);
  const std::size_t n = boyut * adet;
  if (n > h->sinir - std::min(h->sinir, h->govde->size())) {
    h->asildi = true;
    return 0;
  }
  h->govde->append(veri, n);
  return n;
}

// The streaming form's write callback: the reply's start once, then each
// piece. Returning less than given makes libcurl stop with a write error.
struct AkisDurumu {
  CURL* c = nullptr;
  const HttpAkisi* akis = nullptr;
  bool basladi = false;

  // Runs `basladi` with the status and the length; the flag goes up first, so a refused start
  // counts as made too. libcurl gives -1 for a length the server did not announce, which becomes
  // an empty optional, while an announced 0 stays 0. Without a `basladi` callback the transfer
  // goes on.
  bool baslat() {
    basladi = true;
    long durum = 0;
    curl_off_t uzunluk = -1;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &durum);
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &uzunluk);
    std::optional<std::uint64_t> duyurulan;
    if (uzunluk >= 0) duyurulan = static_cast<std::uint64_t>(uzunluk);
    return !akis->basladi || akis->basladi(durum, duyurulan);
  }
};

size_t akis_yaz(char* veri, size_t boyut, size_t adet, void* hedef) {
  auto* d = static_cast<AkisDurumu*>(hedef);
  if (!d->basladi && !d->baslat()) return 0;
  if (d->akis->parca && !d->akis->parca(std::string_view(veri, boyut * adet))) return 0;
  return boyut * adet;
}

size_t baslik_yaz(char* veri, size_t boyut, size_t adet, void* hedef) {
  auto* basliklar = static_cast<std::vector<std::pair<std::string, std::string>>*>(hedef);
  std::string satir(veri, boyut * adet);
  auto iki_nokta = satir.find(':');
  if (iki_nokta != std::string::npos) {
    auto kirp = [](std::string s) {
      auto bas = s.find_first_not_of(" \t\r\n");
      auto son = s.find_last_not_of(" \t\r\n");
      return bas == std::string::npos ? std::string() : s.substr(bas, son - bas + 1);
    };
    basliklar->emplace_back(kirp(satir.substr(0, iki_nokta)), kirp(satir.substr(iki_nokta + 1)));
  } else if (satir.rfind("HTTP/", 0) == 0) {
    basliklar->clear();  // a new response (after 100 Continue) starts over
  }
  return boyut * adet;
}

}  // namespace

// The connection, TLS session and DNS caches shared by every request, with
// the locks libcurl asks for when handles on several threads share them.
struct HttpIstemci::Ortak {
  CURLSH* paylasim = nullptr;
  std::mutex kilitler[CURL_LOCK_DATA_LAST];

  // The share handle keeps `this` for the lock callbacks, so the object must stay at one address;
  // behind the client's unique_ptr it does. A null `paylasim` is left for olustur to report.
  Ortak() {
    paylasim = curl_share_init();
    curl_share_setopt(paylasim, CURLSHOPT_LOCKFUNC, &Ortak::kilitle);
    curl_share_setopt(paylasim, CURLSHOPT_UNLOCKFUNC, &Ortak::birak);
    curl_share_setopt(paylasim, CURLSHOPT_USERDATA, this);
    curl_share_setopt(paylasim, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(paylasim, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(paylasim, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  }
  ~Ortak() {
    // The clean-up calls the lock callbacks once more; the mutexes still exist here, as members
    // are destroyed after the destructor's body.
    if (paylasim != nullptr) curl_share_cleanup(paylasim);
  }
  static void kilitle(CURL*, curl_lock_data veri, curl_lock_access, void* kendi) {
    static_cast<Ortak*>(kendi)->kilitler[veri].lock();
  }
  static void birak(CURL*, curl_lock_data veri, void* kendi) {
    static_cast<Ortak*>(kendi)->kilitler[veri].unlock();
  }
};

HttpAyarlari varsayilan_http_ayarlari() {
  HttpAyarlari a;
  a.kullanici_araci = std::string("Dokvara-Masaustu/") + SURUM;
  // Debian's libcurl has a built-in bundle path and ignores SSL_CERT_FILE, so
  // the variable is honoured here as OpenSSL programs do.
  if (const char* ca = std::getenv("SSL_CERT_FILE"); ca != nullptr && *ca != '\0') a.ca_dosyasi = ca;
  return a;
}

HttpIstemci::HttpIstemci(HttpAyarlari ayar, std::unique_ptr<Ortak> ortak)
    : ayar_(std::move(ayar)), ortak_(std::move(ortak)) {}

// Defined here because unique_ptr needs the complete Ortak to delete it.
HttpIstemci::~HttpIstemci() = default;

Sonuc<std::shared_ptr<HttpIstemci>> HttpIstemci::olustur(HttpAyarlari ayar) {
  curl_hazirla();
  auto ortak = std::make_unique<Ortak>();
  if (ortak->paylasim == nullptr) return hata("HTTP istemcisi oluşturulamadı.");
  return std::shared_ptr<HttpIstemci>(new HttpIstemci(std::move(ayar), std::move(ortak)));
}

Sonuc<HttpYanit> HttpIstemci::gonder(const HttpIstek& istek) const { return aktar(istek, nullptr); }

Sonuc<HttpYanit> HttpIstemci::akit(const HttpIstek& istek, const HttpAkisi& akis) const {
  return aktar(istek, &akis);
}

Sonuc<HttpYanit> HttpIstemci::aktar(const HttpIstek& istek, const HttpAkisi* akis) const {
  CURL* c = curl_easy_init();
  if (c == nullptr) return hata("HTTP isteği hazırlanamadı.");
  HttpYanit yanit;
  char hata_tamponu[CURL_ERROR_SIZE] = {0};
  curl_slist* basliklar = nullptr;
  // libcurl copies the line, so the temporary string may go. An empty value, as in "Expect: ",
  // makes libcurl leave out its own header of that name.
  for (const auto& [ad, deger] : istek.basliklar) basliklar = curl_slist_append(basliklar, (ad + ": " + deger).c_str());

  curl_easy_setopt(c, CURLOPT_SHARE, ortak_->paylasim);
  curl_easy_setopt(c, CURLOPT_URL, istek.adres.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_USERAGENT, ayar_.kullanici_araci.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ayar_.baglanti_suresi.count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(istek.toplam_sure.value_or(ayar_.toplam_sure).count()));
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Without this libcurl may use signals for time-outs, which does not go with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  if (ayar_.ca_dosyasi) curl_easy_setopt(c, CURLOPT_CAINFO, ayar_.ca_dosyasi->c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, hata_tamponu);
  AkisDurumu akis_durumu{c, akis};
  GovdeHedefi govde_hedefi{&yanit.govde, istek.en_fazla_govde};
  if (akis != nullptr) {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &akis_yaz);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &akis_durumu);
  } else {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &govde_yaz);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &govde_hedefi);
    // An announced length past the limit is refused before the body.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(istek.en_fazla_govde));
  }
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &baslik_yaz);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &yanit.basliklar);
  if (basliklar != nullptr) curl_easy_setopt(c, CURLOPT_HTTPHEADER, basliklar);
  curl_mime* form = nullptr;
  if (istek.yontem == "POST" && istek.cok_parcali != nullptr) {
    form = http_ic::cok_parcali_hazirla(c, *istek.cok_parcali);
    if (form == nullptr) {
      curl_slist_free_all(basliklar);
      curl_easy_cleanup(c);
      return hata("HTTP isteği hazırlanamadı.");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, form);
  } else if (istek.yontem == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps just the pointer, so `istek.govde` must stay unchanged until the transfer
    // ends. The explicit size lets the body hold NUL bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, istek.govde.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(istek.govde.size()));
  } else if (istek.yontem != "GET") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, istek.yontem.c_str());
  }

  CURLcode kod = curl_easy_perform(c);
  // This and the late baslat below read from the handle, so both come before curl_easy_cleanup.
  // The status stays 0 when no reply arrived.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &yanit.durum);
  // An empty body never reached the write callback.
  const bool durduruldu = kod == CURLE_OK && akis != nullptr && !akis_durumu.basladi && !akis_durumu.baslat();
  curl_slist_free_all(basliklar);
  curl_easy_cleanup(c);
  curl_mime_free(form);
  // Tested before `yarim_govde_yanittir`, so an oversized reply fails even for a caller that
  // accepts a cut one.
  if (akis == nullptr && (govde_hedefi.asildi || kod == CURLE_FILESIZE_EXCEEDED)) {
    yanit.govde.clear();
    yanit.govde.shrink_to_fit();
    return hata(YANIT_COK_BUYUK_METNI);
  }
  if (kod != CURLE_OK && istek.yarim_govde_yanittir && yanit.durum > 0) {
    yanit.govde.clear();
    yanit.govde_kesildi = true;
    return yanit;
  }
  if (kod != CURLE_OK) return hata(hata_tamponu[0] != '\0' ? std::string(hata_tamponu) : curl_easy_strerror(kod));
  // The transfer itself succeeded here, so the text is that of the write error a stop during the
  // body would cause.
  if (durduruldu) return hata(curl_easy_strerror(CURLE_WRITE_ERROR));
  return yanit;
}

}  // namespace dokvara
