/*
 * Brings up one isolated run of the program: a temporary folder, a fake marina filled with demo
 * data, an environment built around both, and a driven window on top. The order in baslat matters,
 * because the environment carries the marina's address and certificate file and the driver is
 * started with that environment. The destructor goes the other way round. The waiting helpers read
 * the page through the driver and compare it with counts taken directly from the marina's records.
 */
#include "uctan_uca/program_ortami.h"

#include <stdlib.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "temel/surum.h"
#include "test/sahte_sunucu/demo_verisi.h"

extern char** environ;

namespace dokvara::uctan_uca {

namespace fs = std::filesystem;
using nlohmann::json;
using test::SahteMarina;
using test::SunucuAyarlari;

std::string xp(const std::string& metin) { return "'" + metin + "'"; }

std::string dugme(const std::string& yazi) { return "//button[normalize-space()=" + xp(yazi) + "]"; }

// Inserts from the right, so an insertion never shifts a position still to come: 1234567 gets a
// dot at 4, then at 1, giving "1.234.567", while 480 starts at i = 0 and stays as it is.
std::string sayi_metni(int64_t n) {
  std::string s = std::to_string(n);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ".");
  return s;
}

std::unique_ptr<ProgramOrtami> ProgramOrtami::baslat(const ProgramAyari& ayar) {
  std::unique_ptr<ProgramOrtami> o(new ProgramOrtami());
  std::string sablon = (fs::temp_directory_path() / "dokvara-e2e-XXXXXX").string();
  // mkdtemp fills in the six X's in place, so sablon names the real folder only after this call.
  if (::mkdtemp(sablon.data()) == nullptr) throw std::runtime_error("geçici klasör açılamadı");
  o->klasor_ = sablon;

  o->marina_ = SahteMarina::baslat(SunucuAyarlari::varsayilan(), o->klasor_ / "marina");
  test::demo_marinasini_kur(*o->marina_);

  const fs::path ev = o->ev();
  const std::vector<std::pair<std::string, std::string>> bizim = {
      {"HOME", ev.string()},
      {"XDG_DATA_HOME", (ev / ".local/share").string()},
      {"XDG_CONFIG_HOME", (ev / ".config").string()},
      {"XDG_CACHE_HOME", (ev / ".cache").string()},
      {"XDG_RUNTIME_DIR", (o->klasor_ / "calisma").string()},
      {"SSL_CERT_FILE", o->marina_->ca_dosyasi().string()},
      {"DOKVARA_MERKEZ_ADRESI", o->marina_->merkez_adresi()},
      {"no_proxy", "127.0.0.1,localhost"},
      {"NO_PROXY", "127.0.0.1,localhost"},
      {"DOKVARA_UCTAN_UCA", o->klasor_.string()},
  };
  // Only the folder entries are created. "calisma" is among them, so this loop has to run before
  // its permissions are set.
  for (const auto& [ad, deger] : bizim) {
    if (ad.starts_with("XDG_") || ad == "HOME") fs::create_directories(deger);
  }
  fs::permissions(o->klasor_ / "calisma", fs::perms::owner_all);
  o->veri_klasoru_ = ev / ".local/share" / UYGULAMA_KIMLIGI;

  std::vector<std::string> ortam;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string d = *e;
    const std::string ad = d.substr(0, d.find('='));
    bool degisir = false;
    for (const auto& b : bizim) degisir = degisir || b.first == ad;
    // Inherited values of the names above are left out so they cannot compete with this run's own,
    // and inherited proxies so that requests to the local marina go straight to it.
    if (!degisir && ad != "http_proxy" && ad != "https_proxy" && ad != "HTTP_PROXY" && ad != "HTTPS_PROXY")
      ortam.push_back(d);
  }
  for (const auto& [ad, deger] : bizim) ortam.push_back(ad + "=" + deger);
  ortam.insert(ortam.end(), ayar.ek_ortam.begin(), ayar.ek_ortam.end());
  // Must equal the environment entry byte for byte, since isaretli_surecler compares whole
  // entries.
  o->isaret_ = "DOKVARA_UCTAN_UCA=" + o->klasor_.string();

  o->surucu_ = Surucu::baslat(
      {.surucu = ayar.surucu, .program = ayar.program, .ortam = std::move(ortam), .isaret = o->isaret_});
  return o;
}

ProgramOrtami::~ProgramOrtami() {
  programi_kapat();
  marina_.reset();
  std::error_code h;
  // The error_code overload reports a failed removal through h instead of throwing out of the
  // destructor.
  fs::remove_all(klasor_, h);
}

bool ProgramOrtami::programi_kapat() {
  surucu_.reset();
  return !isaretli_surecler(isaret_).empty();
}

json ProgramOrtami::durum() {
  json d = s().cagir("durum");
  if (!d.contains("v")) throw std::runtime_error("durum okunamadı: " + d.dump());
  return d["v"];
}

void ProgramOrtami::metni_bekle(const std::string& metin) {
  // dump() turns the text into a quoted and escaped JavaScript literal, so quotes or line breaks
  // in it cannot break the script.
  s().bekle("return document.body && document.body.textContent.includes(" + json(metin).dump() + ");");
}

std::string ProgramOrtami::uye_rozeti() {
  // The spaces around @class make "say" match as a whole class name: "x say" matches, "sayfa" does
  // not.
  const std::string rozet = s().bul_xpath(
      "//nav//button[span[normalize-space()='Üyeler']]/span[contains(concat(' ', @class, ' '), ' say ')]");
  return s().metin(rozet);
}

int64_t ProgramOrtami::aktif_uye_sayisi() {
  return marina_->veri([](test::MarinaVerisi& v) {
    int64_t n = 0;
    for (const json& u : v.kayitlar("members"))
      if (u.value("status", std::string()) == "active") ++n;
    return n;
  });
}

int64_t ProgramOrtami::sunucudaki_kayitlar() {
  return marina_->veri([](test::MarinaVerisi& v) {
    int64_t n = 0;
    for (const std::string& t : test::MarinaVerisi::tablo_adlari()) n += static_cast<int64_t>(v.kayitlar(t).size());
    return n;
  });
}

void ProgramOrtami::ilk_indirmeyi_bitir() {
  const std::string ac = s().bul_xpath(dugme("Programı aç"), std::chrono::seconds(30));
  // Both texts are awaited before the click, because the click leaves the screen that shows them.
  metni_bekle(sayi_metni(sunucudaki_kayitlar()) + " kayıt bu bilgisayara indirildi. Program kullanıma hazır.");
  metni_bekle("%100 · tamamlandı");
  s().tikla(ac);
  const std::string rozet = uye_rozeti(), beklenen = sayi_metni(aktif_uye_sayisi());
  if (rozet != beklenen) throw std::runtime_error("üye rozeti " + rozet + ", beklenen " + beklenen);
}

void ProgramOrtami::etkinlestir_ve_ac(const std::string& cihaz_adi) {
  const SunucuAyarlari demo = SunucuAyarlari::varsayilan();
  // Waiting for this field first ensures the page is up before the bridge is called.
  s().bul("#etk-kod");
  const json g = s().cagir("etkinlestir", {{"kod", demo.marina_kodu},
                                           {"kullanici", demo.kullanici},
                                           {"sifre", demo.sifre},
                                           {"cihazAdi", cihaz_adi}});
  if (!g.contains("v")) throw std::runtime_error("etkinleştirilemedi: " + g.dump());
  ilk_indirmeyi_bitir();
}

}  // namespace dokvara::uctan_uca
