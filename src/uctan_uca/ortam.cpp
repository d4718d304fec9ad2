/*
 * Sets up one end-to-end run and gives tests their steps, working on the program from two sides:
 * through its page (elements found, clicked and typed into by the driver) and through its
 * commands, whose successful answers carry the result under "v". An answer without "v", or a wait
 * that runs out, becomes an exception. Expected values come from the fake marina's own data, so
 * the page is checked against the server and not against fixed numbers. Construction goes through
 * baslat, and the page and command steps need the driver, so they must come before programi_kapat.
 */
#include "uctan_uca/ortam.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include <httplib.h>

#include "lib/base64.h"
#include "lib/uygulama.h"
#include "lib/veritabani.h"
#include "platform/linux/secret_koruyucu.h"
#include "test/sahte_sunucu/demo_denetimi.h"
#include "test/sahte_sunucu/demo_verisi.h"


namespace dokvara::uctan_uca {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;
using test::SahteMarina;
using test::SahteYanit;
using test::SunucuAyarlari;

std::string xp(const std::string& metin) { return "'" + metin + "'"; }

std::string dugme(const std::string& yazi) { return "//button[normalize-space()=" + xp(yazi) + "]"; }

// Walks from the right in steps of three, so earlier insertions never shift later positions:
// 1234567 has 7 digits, a dot goes in at 4, then at 1, giving 1.234.567. With 999 the index starts
// at 0 and nothing is inserted. Requires a non-negative number, since a sign would count as a
// digit.
std::string sayi_metni(int64_t n) {
  std::string s = std::to_string(n);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ".");
  return s;
}

std::string pdf_metni(const fs::path& pdf) {
  int boru[2];
  if (::pipe(boru) != 0) return {};
  // Built before the fork: the child of a process with threads should not allocate memory before
  // exec.
  const std::string yol = pdf.string();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(boru[0]);
    ::close(boru[1]);
    return {};
  }
  if (pid == 0) {
    ::dup2(boru[1], STDOUT_FILENO);
    // Complaints about a half-written PDF are dropped, because baskiyi_bekle calls this repeatedly
    // while the print is still arriving.
    const int bos = ::open("/dev/null", O_WRONLY);
    if (bos >= 0) ::dup2(bos, STDERR_FILENO);
    ::close(boru[0]);
    ::close(boru[1]);
    ::execlp("pdftotext", "pdftotext", "-layout", "-enc", "UTF-8", yol.c_str(), "-", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(boru[1]);
  std::string metin;
  char tampon[4096];
  // The pipe is drained before waitpid; waiting first would hang both sides once a long text
  // filled the pipe. The loop ends only because the parent has closed its own write end.
  for (ssize_t n; (n = ::read(boru[0], tampon, sizeof tampon)) > 0;) metin.append(tampon, static_cast<size_t>(n));
  ::close(boru[0]);
  int durum = 0;
  ::waitpid(pid, &durum, 0);
  // Text read before a failure is discarded too. A missing pdftotext ends the child with 127 and
  // so also gives an empty string.
  return WIFEXITED(durum) && WEXITSTATUS(durum) == 0 ? metin : std::string();
}

std::unique_ptr<UctanUcaOrtami> UctanUcaOrtami::baslat(std::vector<std::string> ek_ortam, fs::path program) {
  if (std::getenv("DOKVARA_GECICI_ANAHTARLIK") == nullptr)
    throw std::runtime_error("run through anahtarlik_oturumu: the program keeps its key in the Secret Service");
  // The constructor is private, hence no make_unique. From here on a throw in a later step runs
  // the destructor, which cleans up whatever exists by then.
  std::unique_ptr<UctanUcaOrtami> o(new UctanUcaOrtami());
  // mkdtemp replaces the six X in this string itself, so the string holds the real path
  // afterwards.
  std::string sablon = (fs::temp_directory_path() / "dokvara-e2e-XXXXXX").string();
  if (::mkdtemp(sablon.data()) == nullptr) throw std::runtime_error("mkdtemp");
  o->klasor_ = sablon;

  o->marina_ = SahteMarina::baslat(SunucuAyarlari::varsayilan(), o->klasor_ / "marina");
  test::demo_marinasini_kur(*o->marina_);
  // The demo's controls, and before them the switch that makes the server
  // unreachable: a connection closed without a byte, which the program
  // reads as no connection.
  test::demo_denetimini_kur(*o->marina_, [acik = o->erisilebilir_](const test::GelenIstek& g) -> std::optional<SahteYanit> {
    // Only the marina service is cut off. Returning nullopt passes the request on to the demo
    // controls. The handler holds its own share of the atomic flag, which the test thread can flip
    // while requests are being served.
    if (g.hizmet == test::Hizmet::marina && !acik->load()) return SahteYanit::bos_kapat();
    return std::nullopt;
  });

  CalismaOrtami c = calisma_ortami(o->klasor_, o->marina_->ca_dosyasi().string(), o->marina_->merkez_adresi(),
                                   WEBKIT_SURUCUSU, program.empty() ? fs::path(OTOMASYON_PROGRAMI) : program,
                                   {{"DOKVARA_YAZDIRMA_PDF", o->pdf_yolu().string()}});
  c.ayar.ortam.insert(c.ayar.ortam.end(), ek_ortam.begin(), ek_ortam.end());
  // The folder and the marker are copied out before c.ayar is moved into the driver.
  o->veri_klasoru_ = c.veri_klasoru;
  o->isaret_ = c.ayar.isaret;
  o->surucu_ = Surucu::baslat(std::move(c.ayar));
  return o;
}

// Also runs on a half-built object: each step accepts a null pointer or an empty path. The
// error_code form keeps a failed removal from throwing out of the destructor.
UctanUcaOrtami::~UctanUcaOrtami() {
  programi_kapat();
  marina_.reset();
  std::error_code h;
  if (!klasor_.empty()) fs::remove_all(klasor_, h);
}

void UctanUcaOrtami::programi_kapat() { surucu_.reset(); }

json UctanUcaOrtami::durum() {
  json d = s().cagir("durum");
  if (!d.contains("v")) throw std::runtime_error("durum: " + d.dump());
  return d["v"];
}

void UctanUcaOrtami::metni_bekle(const std::string& metin, std::chrono::milliseconds sure) {
  // The JSON dump turns the text into a quoted, escaped script literal, so quotes in it cannot
  // break the script. The body is tested first because it may not exist while the page loads.
  s().bekle("return document.body && document.body.textContent.includes(" + json(metin).dump() + ");", sure);
}

void UctanUcaOrtami::sayfaya_git(const std::string& ad, const std::string& baslik) {
  const std::string giris = "//nav//button[span[normalize-space()=" + xp(ad) + "]]";
  const std::string h1 = "//main//h1[normalize-space()=" + xp(baslik.empty() ? ad : baslik) + "]";
  s().tikla(s().bul_xpath(giris));
  // On a loaded machine the sidebar can still move between the driver's
  // placing of the pointer and its press, and the press then opens a
  // neighbouring page: the entry is found and pressed once more.
  try {
    // The first try gets a short wait, and a timeout leads to the second press. The second wait
    // lies outside the try block, so its failure reaches the test.
    s().bul_xpath(h1, std::chrono::seconds(8));
    return;
  } catch (const std::runtime_error&) {
  }
  s().tikla(s().bul_xpath(giris));
  s().bul_xpath(h1);
}

void UctanUcaOrtami::doldur(const std::string& oge, const std::string& metin) {
  // Select-all and delete as keys, so that React hears the change.
  s().tikla(oge);
  // An object with this key is WebDriver's form of an element reference; the script receives the
  // element itself as arguments[0].
  s().calistir("arguments[0].select && arguments[0].select(); return 1;",
               json::array({{{"element-6066-11e4-a52e-4f735466cecf", oge}}}));
  s().yaz(oge, std::string("\xEE\x80\x97") + metin);  // U+E017, Delete
}

namespace {

// The script part that makes `dt`, a DataTransfer holding the file of
// arguments[1..3] (name, type, Base64 content).
constexpr const char* DOSYA_AKTARIMI =
    "const [oge, ad, tur, b64] = arguments;"
    "const bayt = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));"
    "const dt = new DataTransfer(); dt.items.add(new File([bayt], ad, {type: tur}));";

}  // namespace

void UctanUcaOrtami::dosya_sec(const std::string& girdi, const std::string& ad, const std::string& tur,
                               const std::string& icerik) {
  // Assigning files from a script fires no event, so the change event is sent by hand. Base64
  // carries arbitrary bytes through the JSON arguments unharmed.
  s().calistir(std::string(DOSYA_AKTARIMI) +
                   "oge.files = dt.files; oge.dispatchEvent(new Event('change', {bubbles: true})); return 1;",
               json::array({{{"element-6066-11e4-a52e-4f735466cecf", girdi}}, ad, tur, base64_yaz(icerik)}));
}

void UctanUcaOrtami::dosya_birak(const std::string& hedef, const std::string& ad, const std::string& tur,
                                 const std::string& icerik) {
  s().calistir(std::string(DOSYA_AKTARIMI) +
                   "for (const t of ['dragenter', 'dragover', 'drop'])"
                   "  oge.dispatchEvent(new DragEvent(t, {bubbles: true, cancelable: true, dataTransfer: dt}));"
                   "return 1;",
               json::array({{{"element-6066-11e4-a52e-4f735466cecf", hedef}}, ad, tur, base64_yaz(icerik)}));
}

void UctanUcaOrtami::etkinlestir(const std::string& cihaz_adi) {
  const SunucuAyarlari demo = SunucuAyarlari::varsayilan();
  // Waits for the enrolment form, so that the command is not sent before the page is up.
  s().bul("#etk-kod");
  const json g = s().cagir("etkinlestir", {{"kod", demo.marina_kodu},
                                           {"kullanici", demo.kullanici},
                                           {"sifre", demo.sifre},
                                           {"cihazAdi", cihaz_adi}});
  if (!g.contains("v")) throw std::runtime_error("etkinlestir: " + g.dump());
  ilk_indirmeyi_bitir();
}

void UctanUcaOrtami::ilk_indirmeyi_bitir() {
  const std::string ac = s().bul_xpath(dugme("Programı aç"), 30s);
  // Both texts are checked before the click, which leaves the download screen. For 12345 records
  // the page must say "12.345 kayıt".
  metni_bekle(sayi_metni(sunucudaki_kayitlar()) + " kayıt bu bilgisayara indirildi. Program kullanıma hazır.");
  metni_bekle("%100 · tamamlandı");
  s().tikla(ac);
  const std::string rozet = uye_rozeti();
  if (rozet != sayi_metni(aktif_uye_sayisi()))
    throw std::runtime_error("the members' badge says " + rozet + ", the marina has " +
                             sayi_metni(aktif_uye_sayisi()));
}

std::string UctanUcaOrtami::uye_rozeti() {
  // Padding the class list with spaces matches "say" as a whole class name, so a class such as
  // "sayfa" does not count.
  const std::string rozet = s().bul_xpath(
      "//nav//button[span[normalize-space()='Üyeler']]/span[contains(concat(' ', @class, ' '), ' say ')]");
  return s().metin(rozet);
}

int64_t UctanUcaOrtami::aktif_uye_sayisi() {
  return marina_->veri([](test::MarinaVerisi& v) {
    int64_t n = 0;
    // A record without a status reads as an empty string and is not counted.
    for (const json& u : v.kayitlar("members"))
      if (u.value("status", std::string()) == "active") ++n;
    return n;
  });
}

int64_t UctanUcaOrtami::sunucudaki_kayitlar() {
  return marina_->veri([](test::MarinaVerisi& v) {
    int64_t n = 0;
    for (const std::string& t : test::MarinaVerisi::tablo_adlari()) n += static_cast<int64_t>(v.kayitlar(t).size());
    return n;
  });
}

json UctanUcaOrtami::esitle() {
  json d = s().cagir("esitle");
  if (!d.contains("v")) throw std::runtime_error("esitle: " + d.dump());
  return d["v"];
}

int UctanUcaOrtami::demo_istegi(const std::string& yol, const json& govde) {
  const std::string adres = marina_->adres();
  // The port is what follows the last colon of the marina's address. Its certificate is checked
  // against the marina's own CA file. An HTTP error status is returned to the caller; only a
  // missing answer throws.
  httplib::SSLClient c("127.0.0.1", std::stoi(adres.substr(adres.rfind(':') + 1)));
  c.set_ca_cert_path(marina_->ca_dosyasi().c_str());
  c.enable_server_certificate_verification(true);
  auto r = c.Post(yol, govde.dump(), "application/json");
  if (!r) throw std::runtime_error("demo control " + yol + ": no answer");
  return r->status;
}

int64_t UctanUcaOrtami::yerel_sayi(const std::string& sorgu) {
  // Opens the store in the test process, separately from the program, with the key protector of
  // the Secret Service. The query must yield a single whole number.
  Uygulama u;
  u.veri_klasoru = veri_klasoru_;
  u.koruyucu = std::make_shared<platform::SecretKoruyucu>();
  auto acildi = veritabani_ac(u);
  if (!acildi) throw std::runtime_error(acildi.error());
  auto t = u.vt.al();
  auto n = (**t)->tek_tamsayi(sorgu);
  if (!n) throw std::runtime_error(n.error());
  return *n;
}

void UctanUcaOrtami::baskiyi_temizle() {
  std::error_code h;
  fs::remove(pdf_yolu(), h);
}

std::string UctanUcaOrtami::baskiyi_bekle(const std::vector<std::string>& beklenen, std::chrono::milliseconds sure) {
  const auto son = std::chrono::steady_clock::now() + sure;
  std::string metin;
  for (;;) {
    // A file still being written does not read yet.
    metin = fs::exists(pdf_yolu()) ? pdf_metni(pdf_yolu()) : std::string();
    // Starting from non-empty text means that even an empty `beklenen` waits for a readable print.
    bool hepsi = !metin.empty();
    for (const std::string& b : beklenen) hepsi = hepsi && metin.find(b) != std::string::npos;
    if (hepsi) return metin;
    // The deadline is tested after a read, so at least one attempt is made even with a zero
    // `sure`.
    if (std::chrono::steady_clock::now() > son) {
      if (const char* k = std::getenv("DOKVARA_EKRAN_KLASORU"); k != nullptr && *k != '\0' && fs::exists(pdf_yolu())) {
        std::error_code h;
        fs::copy_file(pdf_yolu(), fs::path(k) / "son-baski.pdf", fs::copy_options::overwrite_existing, h);
      }
      throw std::runtime_error("the print does not hold what was expected; its text:\n" + metin +
                               "\npage text:\n" + s().sayfa_metni());
    }
    std::this_thread::sleep_for(100ms);
  }
}

int UctanUcaOrtami::baski_sayfa_sayisi() {
  // pdftotext ends every page with a form feed.
  const std::string metin = pdf_metni(pdf_yolu());
  int n = 0;
  // Adds 1 for each form feed, so a three-page print gives 3 and a missing or unreadable one gives
  // 0.
  for (char c : metin) n += c == '\f';
  return n;
}

void UctanUcaOrtami::ekran(const std::string& ad) {
  const char* k = std::getenv("DOKVARA_EKRAN_KLASORU");
  if (k == nullptr || *k == '\0') return;
  std::ofstream(fs::path(k) / (ad + ".png"), std::ios::binary) << s().ekran_goruntusu();
}

}  // namespace dokvara::uctan_uca
