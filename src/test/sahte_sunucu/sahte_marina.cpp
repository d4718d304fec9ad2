/*
 * Runs two HTTPS servers in one process and decides, request by request, whether a scripted reply
 * or the server's own answer goes out. kur turns what httplib received into a GelenIstek and
 * passes it to karsila, which logs it, asks the rule, then the queues, and falls back to cevapla.
 * Both servers share the data, devices, scripts and log behind kilit_, which is released before a
 * scripted delay or a call to the rule. durum_al and durum_yukle carry the lasting part of that
 * state across a restart.
 */
#include "test/sahte_sunucu/sahte_marina.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <stdexcept>
#include <thread>

#include <httplib.h>
#include <openssl/ssl.h>

#include "test/sahte_sunucu/yardimci.h"

namespace dokvara::test {

using nlohmann::json;

namespace {

std::string kucuk(std::string_view s) {
  std::string k(s);
  // The parameter is an unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return k;
}

}  // namespace

// --- SahteYanit, GelenIstek ------------------------------------------------

SahteYanit SahteYanit::json_ile(int durum, const nlohmann::json& govde) {
  SahteYanit y;
  y.durum = durum;
  y.govde = json_metni(govde);
  return y;
}

SahteYanit SahteYanit::ham(int durum, std::string govde, std::string icerik_turu) {
  SahteYanit y;
  y.durum = durum;
  y.govde = std::move(govde);
  y.icerik_turu = std::move(icerik_turu);
  return y;
}

// `yanit` is taken by value, so the caller's reply keeps its own delay; a delay already set in the
// copy is replaced.
SahteYanit SahteYanit::yavas(std::chrono::milliseconds gecikme, SahteYanit yanit) {
  yanit.gecikme = gecikme;
  return yanit;
}

// An absent header and one with an empty value both give an empty string; baslik_var tells them
// apart.
std::string GelenIstek::baslik(std::string_view ad) const {
  for (const auto& [a, d] : basliklar)
    if (kucuk(a) == kucuk(ad)) return d;
  return {};
}

bool GelenIstek::baslik_var(std::string_view ad) const {
  return std::any_of(basliklar.begin(), basliklar.end(), [&](const auto& b) { return kucuk(b.first) == kucuk(ad); });
}

json GelenIstek::json_govde() const { return json::parse(govde, nullptr, false); }

std::vector<std::pair<std::string, std::string>> GelenIstek::form() const { return form_cozumle(govde); }

std::string GelenIstek::form_alani(std::string_view ad) const {
  // The first field of a repeated name wins, and unlike header names the match is case-sensitive.
  for (const auto& [a, d] : form())
    if (a == ad) return d;
  return {};
}

std::string GelenIstek::sorgu_degeri(std::string_view ad) const {
  for (const auto& [a, d] : form_cozumle(sorgu))
    if (a == ad) return d;
  return {};
}

// The pointer leads into `parcalar`, so it is valid while this request lives and its parts are not
// changed.
const GelenParca* GelenIstek::parca(std::string_view ad) const {
  for (const auto& p : parcalar)
    if (p.ad == ad) return &p;
  return nullptr;
}

// --- the servers -------------------------------------------------------------

struct SahteMarina::Sunucu {
  std::unique_ptr<httplib::SSLServer> http;
  // Runs the accept loop on a bare pointer to `http`, so it must be joined before that server is
  // destroyed.
  std::thread is;
  int port = 0;
};

std::unique_ptr<SahteMarina> SahteMarina::baslat(SunucuAyarlari ayarlar, std::filesystem::path klasor,
                                                 int marina_portu, int merkez_portu) {
  // Noted before `klasor` is filled in below, so that the destructor removes a temporary folder
  // but not one the caller chose.
  bool sil = klasor.empty();
  if (sil) klasor = std::filesystem::temp_directory_path() / ("dokvara-sahte-marina-" + rastgele_onaltilik(6));
  // A dropped connection makes the server's next write fail; that must not
  // end the process.
  std::signal(SIGPIPE, SIG_IGN);
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<SahteMarina>(
      new SahteMarina(std::move(ayarlar), std::move(klasor), sil, marina_portu, merkez_portu));
}

SahteMarina::SahteMarina(SunucuAyarlari ayarlar, std::filesystem::path klasor, bool klasoru_sil,
                         int marina_portu, int merkez_portu)
    : ayar_(std::move(ayarlar)), klasor_(std::move(klasor)), klasoru_sil_(klasoru_sil) {
  // The certificate files must exist before kur, which opens them for each server.
  tls_ = tls_dosyalari_uret(klasor_, "sahte-marina");
  marina_ = std::make_unique<Sunucu>();
  merkez_ = std::make_unique<Sunucu>();
  try {
    kur(*marina_, Hizmet::marina, marina_portu);
    kur(*merkez_, Hizmet::merkez, merkez_portu);
  } catch (...) {
    // A constructor that throws does not get its destructor run. If the second server fails, the
    // first one's thread is still running, and destroying a joinable std::thread would terminate
    // the process.
    durdur();
    throw;
  }
}

void SahteMarina::kur(Sunucu& s, Hizmet hizmet, int port) {
  s.http = std::make_unique<httplib::SSLServer>(tls_.sertifika.c_str(), tls_.anahtar.c_str());
  if (!s.http->is_valid()) throw std::runtime_error("sahte marina: TLS server could not be made");
  // Gathers everything but the body, which the POST handler has to read from the connection
  // itself.
  auto oku = [](const httplib::Request& r, Hizmet h) {
    GelenIstek g;
    g.hizmet = h;
    g.yontem = r.method;
    g.yol = r.path;
    // The query is cut from the raw target so that it stays undecoded: for "/a?x=1%202" `sorgu` is
    // "x=1%202".
    auto soru = r.target.find('?');
    if (soru != std::string::npos) g.sorgu = r.target.substr(soru + 1);
    for (const auto& [a, d] : r.headers) g.basliklar.emplace_back(a, d);
    return g;
  };
  s.http->Get(".*", [this, hizmet, oku](const httplib::Request& r, httplib::Response& y) {
    karsila(hizmet, r, y, oku(r, hizmet));
  });
  s.http->Post(".*", [this, hizmet, oku](const httplib::Request& r, httplib::Response& y,
                                         const httplib::ContentReader& okuyucu) {
    GelenIstek g = oku(r, hizmet);
    if (r.is_multipart_form_data()) {
      okuyucu(
          [&](const httplib::MultipartFormData& p) {
            // Called at the start of a part, before its content, so the content callback below can
            // append to the last element. That callback may run several times for one part.
            g.parcalar.push_back({p.name, p.filename, p.content_type, {}});
            return true;
          },
          [&](const char* veri, std::size_t n) {
            g.parcalar.back().icerik.append(veri, n);
            return true;
          });
    } else {
      okuyucu([&](const char* veri, std::size_t n) {
        g.govde.append(veri, n);
        return true;
      });
    }
    // Reached once the body has been read, so rules and the log see the complete request.
    karsila(hizmet, r, y, std::move(g));
  });
  // bind_to_any_port returns a negative number on failure, and a refused fixed port leaves `port`
  // at 0; the check below catches both.
  if (port == 0) s.port = s.http->bind_to_any_port("127.0.0.1");
  else if (s.http->bind_to_port("127.0.0.1", port)) s.port = port;
  if (s.port <= 0) throw std::runtime_error("sahte marina: the port could not be bound");
  httplib::SSLServer* h = s.http.get();
  // The port is already bound, so the thread has only to listen. The wait that follows keeps
  // baslat from returning, and durdur from being called, before the server runs.
  s.is = std::thread([h] { h->listen_after_bind(); });
  while (!h->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

SahteMarina::~SahteMarina() {
  // The servers are stopped first so that no request is still at work when the folder goes.
  durdur();
  if (klasoru_sil_) {
    std::error_code e;
    // The error code overload keeps a file that cannot be removed from throwing out of the
    // destructor.
    std::filesystem::remove_all(klasor_, e);
  }
}

// May be called more than once: a joined thread is no longer joinable, so the destructor's call
// after an explicit one skips both servers.
void SahteMarina::durdur() {
  {
    std::lock_guard<std::mutex> k(kilit_);
    // Set under the lock so that a reply which has just tested the flag in bekle cannot miss the
    // notification. Without the wake-up, stopping would have to wait out the scripted delays.
    duruyor_ = true;
  }
  durma_.notify_all();
  for (Sunucu* s : {marina_.get(), merkez_.get()}) {
    if (s == nullptr || !s->is.joinable()) continue;
    s->http->stop();
    s->is.join();
  }
}

std::string SahteMarina::adres() const { return "https://127.0.0.1:" + std::to_string(marina_->port); }
std::string SahteMarina::merkez_adresi() const { return "https://127.0.0.1:" + std::to_string(merkez_->port); }

// Waits for `sure` or until durdur, whichever comes first, and returns true while the server is
// not being stopped. The caller must not hold kilit_: it is not recursive, and it is taken here
// and given up during the wait.
bool SahteMarina::bekle(std::chrono::milliseconds sure) {
  std::unique_lock<std::mutex> k(kilit_);
  if (sure.count() > 0) durma_.wait_for(k, sure, [this] { return duruyor_; });
  return !duruyor_;
}

void SahteMarina::karsila(Hizmet hizmet, const httplib::Request& istek, httplib::Response& yanit, GelenIstek gelen) {
  YanitKurali kural;
  {
    std::lock_guard<std::mutex> k(kilit_);
    // Logged before any script is looked at, so dropped requests are in the log too. The rule is
    // copied so that it can run unlocked and be replaced meanwhile.
    gunluk_.push_back(gelen);
    kural = kural_;
  }
  // Counted once the request has been processed (on every way out), so that
  // a state taken after the count includes what the request changed.
  struct Sayac {
    SahteMarina& m;
    bool say;
    ~Sayac() {
      if (!say) return;
      // The other locks in this function sit in inner blocks that have ended by now; one held to
      // the end of the function would deadlock here.
      std::lock_guard<std::mutex> k(m.kilit_);
      ++m.degisim_;
    }
  } sayac{*this, gelen.yontem != "GET"};
  std::optional<SahteYanit> betik;
  // Runs without the lock, so a rule may call the public members. When it gives a reply, no queued
  // script is used up.
  if (kural) betik = kural(gelen);
  if (!betik) {
    std::lock_guard<std::mutex> k(kilit_);
    auto al = [&](std::deque<SahteYanit>& q) {
      betik = std::move(q.front());
      q.pop_front();
    };
    // An exact path goes before the patterns, and an emptied queue counts as absent.
    auto tam = sira_.find({hizmet, gelen.yol});
    if (tam != sira_.end() && !tam->second.empty()) {
      al(tam->second);
    } else {
      for (auto& [anahtar, q] : sira_) {
        const std::string& desen = anahtar.second;
        if (anahtar.first == hizmet && !q.empty() && !desen.empty() && desen.back() == '*' &&
            basliyor(gelen.yol, std::string_view(desen).substr(0, desen.size() - 1))) {
          al(q);
          break;
        }
      }
    }
  }
  SahteYanit y = betik.value_or(SahteYanit::olagan());

  if (y.kesinti == SahteYanit::Kesinti::bos_kapat || y.kesinti == SahteYanit::Kesinti::isleyip_kapat) {
    // The socket is shut down under httplib, whose write of the response
    // then fails: the client receives nothing at all.
    if (y.kesinti == SahteYanit::Kesinti::isleyip_kapat) {
      // The answer is dropped but the changes made while producing it stay, as when a reply is
      // lost on its way.
      std::lock_guard<std::mutex> k(kilit_);
      (void)cevapla(gelen);
    }
    bekle(y.gecikme);
    int fd = istek.ssl != nullptr ? SSL_get_fd(istek.ssl) : -1;
    // Shuts down the socket without closing it; the descriptor still belongs to httplib, which
    // closes it later.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    return;
  }
  Cevap c;
  // A scripted status stands in for the server's own work, so cevapla is not called. With
  // `islemeden` and no status, the default Cevap goes on: status 200 and an empty body.
  if (y.durum) {
    c = {*y.durum, y.govde, y.icerik_turu};
  } else if (y.kesinti != SahteYanit::Kesinti::islemeden) {
    std::lock_guard<std::mutex> k(kilit_);
    c = cevapla(gelen);
  }
  // The lock has been released by now, so a slow reply does not hold up other requests.
  bekle(y.gecikme);
  yanit.status = c.durum;
  for (const auto& [ad, deger] : y.basliklar) yanit.set_header(ad, deger);
  if (y.kesinti == SahteYanit::Kesinti::islemeden || y.kesinti == SahteYanit::Kesinti::isledikten_sonra) {
    // The headers announce a body that never comes: httplib closes the
    // connection when the provider gives up.
    yanit.set_content_provider(
        c.govde.size() + 64, c.icerik_turu.c_str(),
        [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    return;
  }
  if (y.duyurulan_uzunluk) {
    // httplib calls the provider after this function has returned and `c` is gone, so the lambda
    // shares ownership of a copy.
    auto govde = std::make_shared<std::string>(c.govde);
    yanit.set_content_provider(*y.duyurulan_uzunluk, c.icerik_turu.c_str(),
                               [govde](std::size_t konum, std::size_t, httplib::DataSink& hedef) {
                                 // With 10 bytes of body and 100 announced, the call at offset 0
                                 // writes the 10 and the call at offset 10 gives up.
                                 if (konum < govde->size()) return hedef.write(govde->data() + konum, govde->size() - konum);
                                 return false;  // the rest of the claimed length never comes
                               });
    return;
  }
  if (y.dolgu > 0) {
    yanit.set_chunked_content_provider(c.icerik_turu.c_str(), [kalan = y.dolgu](std::size_t konum, httplib::DataSink& hedef) mutable {
      // One shared block of 65536 bytes serves every piece, so memory use does not grow with
      // `dolgu`.
      static const std::string PARCA = "[" + std::string(65535, ' ');
      if (kalan == 0) {
        hedef.done();
        return true;
      }
      // For a `dolgu` of 100000 the first piece is 65536 bytes, the second 34464, and the third
      // call finds nothing left and ends the body. Later pieces start one byte into the block to
      // skip the bracket, hence their smaller cap.
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kalan, konum == 0 ? PARCA.size() : PARCA.size() - 1));
      kalan -= n;
      // The first piece opens an array, the rest are blanks.
      return hedef.write(PARCA.data() + (konum == 0 ? 0 : 1), n);
    });
    return;
  }
  yanit.set_content(c.govde, c.icerik_turu.c_str());
}

// --- data, devices, scripts, log ---------------------------------------------

json SahteMarina::kayit_ekle(const std::string& tablo, json alanlar, Kaynak kaynak) {
  std::lock_guard<std::mutex> k(kilit_);
  return veri_.ekle(tablo, std::move(alanlar), kaynak);
}

void SahteMarina::ayarla(const std::function<void(SunucuAyarlari&)>& f) {
  std::lock_guard<std::mutex> k(kilit_);
  f(ayar_);
}

void SahteMarina::dosya_koy(const std::string& anahtar, std::string mime, std::string icerik) {
  std::lock_guard<std::mutex> k(kilit_);
  dosyalar_[anahtar] = {std::move(mime), std::move(icerik)};
}

std::optional<SahteDosya> SahteMarina::dosya(const std::string& anahtar) const {
  std::lock_guard<std::mutex> k(kilit_);
  auto it = dosyalar_.find(anahtar);
  if (it == dosyalar_.end()) return std::nullopt;
  // Returned as a copy, which stays valid after the lock is released and the file is replaced.
  return it->second;
}

std::optional<json> SahteMarina::islem_sonucu(const std::string& id) const {
  std::lock_guard<std::mutex> k(kilit_);
  auto it = sonuclar_.find(id);
  if (it == sonuclar_.end()) return std::nullopt;
  return it->second;
}

// The caller holds kilit_. The reference leads into `cihazlar_` and is good until that vector
// grows or is replaced.
Cihaz& SahteMarina::cihaz_olustur(const std::string& uuid, const std::string& ad) {
  auto it = std::find_if(cihazlar_.begin(), cihazlar_.end(), [&](const Cihaz& c) { return c.uuid == uuid; });
  if (it == cihazlar_.end()) {
    Cihaz c;
    // Ids follow the number of devices held: with two present the next gets 3, and its token
    // begins with "3|".
    c.id = static_cast<int64_t>(cihazlar_.size()) + 1;
    c.uuid = uuid;
    cihazlar_.push_back(c);
    // The push may have moved the elements, so the old iterator cannot be used.
    it = cihazlar_.end() - 1;
  }
  // A new enrolment of the same computer replaces its token and lifts a
  // revocation.
  it->ad = ad;
  it->anahtar = std::to_string(it->id) + "|" + rastgele_onaltilik(20);
  it->iptal.reset();
  it->cikti = false;
  return *it;
}

Cihaz SahteMarina::cihaz_kaydet(std::string ad, std::string uuid) {
  std::lock_guard<std::mutex> k(kilit_);
  // An empty uuid is replaced by a fresh one, which makes a new device; passing a known uuid
  // enrols that device again with a new token.
  Cihaz& c = cihaz_olustur(uuid.empty() ? uuid_uret() : uuid, ad);
  c.platform = "linux";
  c.surum = "1.0.10";
  return c;
}

std::vector<Cihaz> SahteMarina::cihazlar() const {
  std::lock_guard<std::mutex> k(kilit_);
  return cihazlar_;
}

void SahteMarina::cihazi_iptal_et(int64_t cihaz_id, IptalBicimi bicim) {
  std::lock_guard<std::mutex> k(kilit_);
  // An id that no device has changes nothing.
  for (auto& c : cihazlar_)
    if (c.id == cihaz_id) c.iptal = bicim;
}

void SahteMarina::yanit_sirala(Hizmet hizmet, const std::string& yol, SahteYanit yanit, int adet) {
  std::lock_guard<std::mutex> k(kilit_);
  auto& q = sira_[{hizmet, yol}];
  // With `adet` at 0 or below the queue stays as it was; karsila passes over an empty one.
  for (int i = 0; i < adet; ++i) q.push_back(yanit);
}

void SahteMarina::yanit_kurali_koy(YanitKurali kural) {
  std::lock_guard<std::mutex> k(kilit_);
  // An empty function removes the rule. A request already in karsila goes on with the copy it
  // took.
  kural_ = std::move(kural);
}

void SahteMarina::islem_karari_koy(IslemKarari karar) {
  std::lock_guard<std::mutex> k(kilit_);
  karar_ = std::move(karar);
}

std::vector<GelenIstek> SahteMarina::istekler() const {
  std::lock_guard<std::mutex> k(kilit_);
  return gunluk_;
}

std::vector<GelenIstek> SahteMarina::istekler(std::string_view yol, Hizmet hizmet) const {
  std::lock_guard<std::mutex> k(kilit_);
  std::vector<GelenIstek> l;
  for (const auto& g : gunluk_)
    if (g.hizmet == hizmet && g.yol == yol) l.push_back(g);
  return l;
}

void SahteMarina::istekleri_temizle() {
  std::lock_guard<std::mutex> k(kilit_);
  // Clears the log alone; queued scripts and the change counter stay.
  gunluk_.clear();
}

// --- the state a restart keeps ----------------------------------------------

namespace {

// durum_yukle refuses any other number, so a change to the layout of the state needs a new one.
constexpr int DURUM_SURUMU = 1;

json cihaz_json(const Cihaz& c) {
  json j = {{"id", c.id},         {"uuid", c.uuid},       {"ad", c.ad},     {"platform", c.platform},
            {"surum", c.surum},   {"anahtar", c.anahtar}, {"cikti", c.cikti}};
  // Stored as the enumerator's number, so reordering IptalBicimi would change the meaning of saved
  // states. The two optional fields are written when set, and a missing key reads back as unset.
  if (c.iptal) j["iptal"] = static_cast<int>(*c.iptal);
  if (c.bekleyen) j["bekleyen"] = *c.bekleyen;
  return j;
}

std::optional<Cihaz> json_cihaz(const json& j) {
  auto id = tam_sayi(j.value("id", json()));
  if (!j.is_object() || !id || metin(j, "anahtar").empty()) return std::nullopt;
  Cihaz c;
  c.id = *id;
  c.uuid = metin(j, "uuid");
  c.ad = metin(j, "ad");
  c.platform = metin(j, "platform");
  c.surum = metin(j, "surum");
  c.anahtar = metin(j, "anahtar");
  c.cikti = j.value("cikti", false);
  // The range check keeps the cast within the three enumerators and must grow with them. Any other
  // number leaves the device not revoked.
  if (auto iptal = tam_sayi(j.value("iptal", json())); iptal && *iptal >= 0 && *iptal <= 2)
    c.iptal = static_cast<IptalBicimi>(*iptal);
  if (j.contains("bekleyen")) c.bekleyen = tam_sayi(j["bekleyen"]);
  return c;
}

}  // namespace

json SahteMarina::durum_al() const {
  // One lock for the whole snapshot, so that a device, its stored results and the data they
  // changed belong to the same moment.
  std::lock_guard<std::mutex> k(kilit_);
  json cihazlar = json::array();
  for (const Cihaz& c : cihazlar_) cihazlar.push_back(cihaz_json(c));
  // File contents need not be valid UTF-8, which JSON strings must be, so they go in as binary
  // values.
  json dosyalar = json::object();
  for (const auto& [anahtar, d] : dosyalar_)
    dosyalar[anahtar] = {{"mime", d.mime}, {"icerik", json::binary(std::vector<uint8_t>(d.icerik.begin(), d.icerik.end()))}};
  return {{"surum", DURUM_SURUMU},    {"veri", veri_.json_bicimi()}, {"cihazlar", std::move(cihazlar)},
          {"sonuclar", sonuclar_},    {"dosyalar", std::move(dosyalar)}, {"marina", ayar_.marina},
          {"panel", ayar_.panel}};
}

// Everything is read into locals first and moved into place at the end; that is why a refusal part
// way leaves the server as it was.
bool SahteMarina::durum_yukle(const json& durum) {
  if (!durum.is_object() || durum.value("surum", 0) != DURUM_SURUMU) return false;
  auto veri = MarinaVerisi::json_den(durum.value("veri", json()));
  if (!veri) return false;
  // Bound to names: iterating the items of a temporary would outlive it.
  const json cihaz_listesi = durum.value("cihazlar", json::array());
  const json sonuc_listesi = durum.value("sonuclar", json::object());
  const json dosya_listesi = durum.value("dosyalar", json::object());
  // A missing key was replaced by an empty list above and loads as such; one of the wrong kind
  // refuses the state.
  if (!cihaz_listesi.is_array() || !sonuc_listesi.is_object() || !dosya_listesi.is_object()) return false;
  std::vector<Cihaz> cihazlar;
  for (const json& c : cihaz_listesi) {
    auto cihaz = json_cihaz(c);
    if (!cihaz) return false;
    cihazlar.push_back(std::move(*cihaz));
  }
  std::map<std::string, json> sonuclar;
  for (const auto& [id, sonuc] : sonuc_listesi.items()) sonuclar[id] = sonuc;
  std::map<std::string, SahteDosya> dosyalar;
  for (const auto& [anahtar, d] : dosya_listesi.items()) {
    // A state that went through JSON text is refused here if it has files: written as text, a
    // binary value comes back as an object. CBOR keeps the type.
    if (!d.is_object() || !d.contains("icerik") || !d["icerik"].is_binary()) return false;
    const auto& bayt = d["icerik"].get_binary();
    dosyalar[anahtar] = {metin(d, "mime"), std::string(bayt.begin(), bayt.end())};
  }
  // Taken only now, so requests are not held up while the state is being parsed.
  std::lock_guard<std::mutex> k(kilit_);
  veri_ = std::move(*veri);
  cihazlar_ = std::move(cihazlar);
  sonuclar_ = std::move(sonuclar);
  dosyalar_ = std::move(dosyalar);
  // The two settings are optional: when absent or not an object, the present value stays.
  if (durum.contains("marina") && durum["marina"].is_object()) ayar_.marina = durum["marina"];
  if (durum.contains("panel") && durum["panel"].is_object()) ayar_.panel = durum["panel"];
  return true;
}

// Read the counter before calling durum_al: a change that falls between the two then shows as a
// higher count next time instead of being missed. kayit_ekle, dosya_koy and durum_yukle do not
// raise it.
uint64_t SahteMarina::degisim_sayaci() const {
  std::lock_guard<std::mutex> k(kilit_);
  return degisim_;
}

}  // namespace dokvara::test
