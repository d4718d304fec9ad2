// A fake marina web server and a fake central service of the maker, for the
// tests and the demo marina. Both speak real HTTPS on 127.0.0.1 (each on a
// free port, with a server certificate from a CA made at start) and answer
// the client's requests with the request and reply shapes it relies on:
//
//   central service  POST /api/v1/kesif (form `kod`), GET /api/v1/karsilama
//   marina server    POST /api/sync/etkinlestir (form; no token), and with a
//                    bearer token: nabiz, gonder, komut, degisiklikler,
//                    ayarlar, cikis, sil, dosya/..., yediemin/..., kamera,
//                    panel-ayarlar; GET /api/v1/karsilama (no token)
//
// What the server holds: a data model (the marina's tables and the change
// log a client pulls by cursor; applied pushes and commands are written to
// it, so a later pull sees them), enrolled devices with their tokens (an
// unknown token, or a revoked device, gets 401 with the body a client must
// read as a withdrawal), one stored result per operation id (a resent
// operation is answered with that result and not applied again), files, and
// settings. Per test, replies can be scripted (a status and body, a delay, a
// dropped connection before or after the request was processed), and every
// request is kept in a log with its raw body or multipart parts.
//
// Thread-safety: the servers answer on httplib's thread pool and every
// public member may be called from any thread. One lock guards the data,
// the devices, the scripts and the log; it is held for one request's
// processing and never while a reply waits out a scripted delay. The
// callbacks given to `veri`, `ayarla` and `islem_karari_koy` run under that
// lock and must not call back into the server.
//
// Lifecycle: baslat → (requests) → durdur (or the destructor). A server
// that is stopped refuses connections; it is not started again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "test/sahte_sunucu/veri_modeli.h"
#include "test/tls_sertifika.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace dokvara::test {

enum class Hizmet { marina, merkez };

// The body a revoked device's next request gets with status 401: the three
// forms by which a client recognises a withdrawn device.
enum class IptalBicimi {
  cihaz_iptal,  // {"kod": "cihaz_iptal", ...}
  yetkisiz,     // {"kod": "yetkisiz", ...}
  kimliksiz,    // {"message": "Unauthenticated."}
};

// A scripted reply in place of the usual one.
struct SahteYanit {
  // A lost answer. The cut modes send the status line and headers and then
  // close the connection before the body, so the client has no answer and
  // libcurl does not send the request again. `bos_kapat` closes without a
  // byte: on a reused connection libcurl then resends the request once on a
  // new one (a second request that the scripts and the log see).
  enum class Kesinti {
    yok,               // the reply is sent
    islemeden,         // nothing is processed; the answer is cut
    isledikten_sonra,  // the request is processed, then the answer is cut
    bos_kapat,         // nothing is processed; the connection is closed without a byte
    isleyip_kapat,     // the request is processed, then closed without a byte
  };
  std::optional<int> durum;  // absent: the server answers as usual
  std::string govde;
  std::string icerik_turu = "application/json";
  std::chrono::milliseconds gecikme{0};  // waited before answering (or dropping)
  Kesinti kesinti = Kesinti::yok;
  // Headers added to the reply (a redirect's Location).
  std::vector<std::pair<std::string, std::string>> basliklar;
  // A hostile server: a Content-Length that lies (this many bytes are
  // announced, `govde` is sent, then the connection closes), or a body of
  // `dolgu` bytes ("[" and blanks) streamed without a length and never held.
  std::optional<std::uint64_t> duyurulan_uzunluk;
  std::uint64_t dolgu = 0;

  // The usual answer (a place holder in a queue of scripts).
  static SahteYanit olagan() { return {}; }
  static SahteYanit json_ile(int durum, const nlohmann::json& govde);
  static SahteYanit ham(int durum, std::string govde, std::string icerik_turu = "text/html; charset=utf-8");
  // `yanit` after a delay.
  static SahteYanit yavas(std::chrono::milliseconds gecikme, SahteYanit yanit = olagan());
  static SahteYanit yalanci_uzunluk(int durum, std::string govde, std::uint64_t uzunluk) {
    return {.durum = durum, .govde = std::move(govde), .duyurulan_uzunluk = uzunluk};
  }
  static SahteYanit dolgulu(int durum, std::uint64_t bayt) { return {.durum = durum, .dolgu = bayt}; }
  static SahteYanit kopar() { return {.kesinti = Kesinti::islemeden}; }
  static SahteYanit cevabi_kaybet() { return {.kesinti = Kesinti::isledikten_sonra}; }
  static SahteYanit bos_kapat() { return {.kesinti = Kesinti::bos_kapat}; }
  static SahteYanit isleyip_kapat() { return {.kesinti = Kesinti::isleyip_kapat}; }
};

// One part of a multipart body, as received.
struct GelenParca {
  std::string ad;
  std::string dosya_adi;     // empty for a text part
  std::string icerik_turu;   // empty when the part gave none
  std::string icerik;
};

// One request as the server received it.
struct GelenIstek {
  Hizmet hizmet = Hizmet::marina;
  std::string yontem;
  std::string yol;    // the path, without the query
  std::string sorgu;  // the raw query after "?", or empty
  std::vector<std::pair<std::string, std::string>> basliklar;
  std::string govde;                // the raw body; empty for a multipart body
  std::vector<GelenParca> parcalar;  // the parts of a multipart body, in order

  // The first header of that name (case-insensitive), or empty.
  std::string baslik(std::string_view ad) const;
  bool baslik_var(std::string_view ad) const;
  // The body parsed as JSON; a discarded value when it is not JSON.
  nlohmann::json json_govde() const;
  // The fields of a form body (application/x-www-form-urlencoded), in order.
  std::vector<std::pair<std::string, std::string>> form() const;
  std::string form_alani(std::string_view ad) const;
  // A query parameter, decoded; empty when absent.
  std::string sorgu_degeri(std::string_view ad) const;
  // The first multipart part of that name, or nullptr.
  const GelenParca* parca(std::string_view ad) const;
};

// What the server decides by: the login, the marina, the settings it hands
// out and the feeds it shows. Changed at run time through `ayarla`.
struct SunucuAyarlari {
  std::string marina_kodu = "4821";
  std::string kullanici = "ofis";
  std::string sifre = "Marina2026!";
  nlohmann::json kullanici_bilgisi;  // the user object of the enrolment reply
  nlohmann::json marina;             // the marina object (enrolment, settings)
  nlohmann::json logo;               // the discovery reply's `logo`
  int64_t sinir_saat = 24;           // `cevrimdisi_sinir_saat`
  bool silebilir = true;
  std::string silme_pin = "1234";
  nlohmann::json moduller_kapali = nlohmann::json::array();
  nlohmann::json yazilir;   // table name → the fields a desktop may write
  nlohmann::json genel;     // the `ayarlar` block of /api/sync/ayarlar
  nlohmann::json kamera;    // the reply of /api/sync/kamera
  nlohmann::json panel;     // the web panel settings
  nlohmann::json yediemin;  // the reply of /api/sync/yediemin/bilgi
  nlohmann::json hava;      // the marina's welcome feed
  nlohmann::json doviz;     // the central service's welcome feed
  nlohmann::json duyurular;
  // A field changed on both sides: false, this computer's change stands (as
  // the newer one); true, the server's value stays and the conflict says so.
  bool cakismada_sunucu_kazanir = false;

  // A small marina with every setting filled in.
  static SunucuAyarlari varsayilan();
};

// An enrolled device.
struct Cihaz {
  int64_t id = 0;
  std::string uuid;
  std::string ad;
  std::string platform;
  std::string surum;
  std::string anahtar;                 // its bearer token
  std::optional<IptalBicimi> iptal;    // revoked, and how that is told
  bool cikti = false;                  // left through /api/sync/cikis
  std::optional<int64_t> bekleyen;     // the last heartbeat's `bekleyen`
};

// A stored file: "evrak:" + document uuid, "uye:" + member uuid,
// "tekne:" + photo path, "yediemin:" + file uuid.
struct SahteDosya {
  std::string mime;
  std::string icerik;
};

class SahteMarina {
 public:
  // Decides one pushed operation in place of the model. `uc` is "gonder" (a
  // record operation) or "komut" (a server command), `islem` the operation
  // as sent. nullopt: the model decides. A JSON null: the reply holds no
  // result for it (nothing is applied or stored, so a resend is decided
  // again). An object: the result (its `id` is set). When its `durum`
  // accepts the operation ("uygulandi", and "cakisma" for a record) the
  // model applies it too and the object's fields are laid over the model's
  // result. Runs under the server's lock.
  using IslemKarari =
      std::function<std::optional<nlohmann::json>(std::string_view uc, const nlohmann::json& islem)>;
  // Asked first for every request (outside the lock); nullopt lets it pass.
  using YanitKurali = std::function<std::optional<SahteYanit>(const GelenIstek&)>;

  // Starts both servers, on the given ports or (0) on free ones. The TLS
  // files go into `klasor` (a new temporary folder, removed by the
  // destructor, when empty). Throws on failure (test set-up).
  static std::unique_ptr<SahteMarina> baslat(SunucuAyarlari ayarlar = SunucuAyarlari::varsayilan(),
                                            std::filesystem::path klasor = {}, int marina_portu = 0,
                                            int merkez_portu = 0);
  ~SahteMarina();
  SahteMarina(const SahteMarina&) = delete;
  SahteMarina& operator=(const SahteMarina&) = delete;

  void durdur();

  // "https://127.0.0.1:PORT" of the marina server and of the central service.
  std::string adres() const;
  std::string merkez_adresi() const;
  // The CA certificate that signed both servers' certificates.
  std::filesystem::path ca_dosyasi() const { return tls_.ca; }

  // --- data -------------------------------------------------------------
  // Runs `f(MarinaVerisi&)` under the lock and returns what it returns.
  template <class F>
  decltype(auto) veri(F&& f) {
    std::lock_guard<std::mutex> k(kilit_);
    return std::forward<F>(f)(veri_);
  }
  // Adds a record (a change of source `kaynak`); returns it with its id and uuid.
  nlohmann::json kayit_ekle(const std::string& tablo, nlohmann::json alanlar, Kaynak kaynak = {"ilk", {}});
  // Runs `f(SunucuAyarlari&)` under the lock.
  void ayarla(const std::function<void(SunucuAyarlari&)>& f);
  void dosya_koy(const std::string& anahtar, std::string mime, std::string icerik);
  std::optional<SahteDosya> dosya(const std::string& anahtar) const;
  // The stored result of an operation id, as it was answered.
  std::optional<nlohmann::json> islem_sonucu(const std::string& id) const;

  // --- devices ----------------------------------------------------------
  // Registers a device as an enrolment would (for tests that start enrolled).
  Cihaz cihaz_kaydet(std::string ad = "Ofis-PC1", std::string uuid = {});
  std::vector<Cihaz> cihazlar() const;
  // The device's next request, and every later one, gets 401 in that form.
  void cihazi_iptal_et(int64_t cihaz_id, IptalBicimi bicim = IptalBicimi::cihaz_iptal);

  // --- scripts ----------------------------------------------------------
  // The next `adet` requests to `yol` (a path without query; a trailing "*"
  // matches every path that begins with what precedes it) get `yanit`.
  // Scripts of one path run in the order they were queued.
  void yanit_sirala(Hizmet hizmet, const std::string& yol, SahteYanit yanit, int adet = 1);
  void yanit_sirala(const std::string& yol, SahteYanit yanit, int adet = 1) {
    yanit_sirala(Hizmet::marina, yol, std::move(yanit), adet);
  }
  void yanit_kurali_koy(YanitKurali kural);
  void islem_karari_koy(IslemKarari karar);

  // --- the state a restart keeps (the demo marina) -----------------------
  // Everything the clients' requests can change, as one JSON value (files as
  // binary values, so CBOR holds it compactly): the data and its change log,
  // the devices with their tokens, the stored results, the files, and the
  // marina's name and web panel settings, which the panel writes.
  nlohmann::json durum_al() const;
  // Replaces that state with one taken by `durum_al`; false, and nothing
  // changed, when `durum` does not read as such a state.
  bool durum_yukle(const nlohmann::json& durum);
  // Grows with every request that may have changed the state (every request
  // but a GET), so that a keeper knows when to take it again.
  uint64_t degisim_sayaci() const;

  // --- request log ------------------------------------------------------
  std::vector<GelenIstek> istekler() const;
  // The requests to one path (without query) of one service.
  std::vector<GelenIstek> istekler(std::string_view yol, Hizmet hizmet = Hizmet::marina) const;
  void istekleri_temizle();

 private:
  struct Sunucu;
  struct Cevap {
    int durum = 200;
    std::string govde;
    std::string icerik_turu = "application/json";
  };

  static Cevap json_cevap(int durum, const nlohmann::json& govde);

  SahteMarina(SunucuAyarlari ayarlar, std::filesystem::path klasor, bool klasoru_sil, int marina_portu,
              int merkez_portu);
  void kur(Sunucu& s, Hizmet hizmet, int port);
  void karsila(Hizmet hizmet, const httplib::Request& istek, httplib::Response& yanit, GelenIstek gelen);
  bool bekle(std::chrono::milliseconds sure);

  // The server's own answer; under the lock.
  Cevap cevapla(const GelenIstek& g);
  Cevap merkez_cevabi(const GelenIstek& g);
  Cevap marina_cevabi(const GelenIstek& g);
  std::optional<Cevap> kimlik_denetle(const GelenIstek& g, Cihaz*& cihaz);
  Cevap etkinlestir(const GelenIstek& g);
  Cevap gonder(const GelenIstek& g, const Cihaz& cihaz);
  Cevap komut(const GelenIstek& g, const Cihaz& cihaz);
  nlohmann::json kayit_islemi(const nlohmann::json& islem, const Kaynak& kaynak);
  Cevap sil(const GelenIstek& g, const Cihaz& cihaz);
  Cevap evrak_yukle(const GelenIstek& g, const Cihaz& cihaz);
  Cevap tekne_fotografi(const GelenIstek& g, const Cihaz& cihaz, const std::string& tekne);
  Cevap dosya_ver(const std::string& anahtar);
  Cevap yediemin_kaydet(const GelenIstek& g, const Cihaz& cihaz);
  Cevap yediemin_sil(const GelenIstek& g, const Cihaz& cihaz);
  Cevap panel_kaydet(const GelenIstek& g);
  Cihaz& cihaz_olustur(const std::string& uuid, const std::string& ad);
  nlohmann::json panel_ayarlari() const;

  mutable std::mutex kilit_;
  std::condition_variable durma_;
  bool duruyor_ = false;

  SunucuAyarlari ayar_;
  MarinaVerisi veri_;
  std::vector<Cihaz> cihazlar_;
  std::map<std::string, nlohmann::json> sonuclar_;  // operation id → its result
  std::map<std::string, SahteDosya> dosyalar_;
  std::vector<GelenIstek> gunluk_;
  std::map<std::pair<Hizmet, std::string>, std::deque<SahteYanit>> sira_;
  YanitKurali kural_;
  IslemKarari karar_;
  uint64_t degisim_ = 0;

  std::filesystem::path klasor_;
  bool klasoru_sil_ = false;
  TlsDosyalari tls_;
  std::unique_ptr<Sunucu> marina_;
  std::unique_ptr<Sunucu> merkez_;
};

}  // namespace dokvara::test
