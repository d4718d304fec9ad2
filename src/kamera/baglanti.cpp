/*
 * Logs in to the recorder with settings fetched from the server and answers the page about the
 * connection and the channels. kamera_baglan gets the settings, kayit_cihazi_ayari checks them,
 * kayit_cihazi_oturum_ac fills the library's byte records and logs in, and the outcome goes into
 * the shared camera state. One mutex covers a whole login, while the state is locked for short
 * stretches only, so kamera_durum need not wait for the network. A refusal that sets `yasak` makes
 * later connects answer with the kept error and leave the recorder alone.
 */
#include "kamera/baglanti.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <limits>
#include <mutex>

#include "kamera/durum.h"
#include "lib/ayar.h"
#include "lib/olay.h"
#include "senk/senk_istek.h"
#include "temel/is_parcacigi.h"

namespace dokvara::kamera {

using nlohmann::json;

namespace {

constexpr const char* KAMERA_YOLU = "/api/sync/kamera";

// One login at a time, so only one login handle is ever in use. Taken by
// task threads only, never on the main thread.
std::mutex giris_sirasi;

// Copies at most KAMERA_METIN_ALANI - 1 bytes and writes no terminator: the zero after the text
// comes from the record having been cleared first. Longer text is cut.
void metin_koy(GirisKaydi& k, size_t yer, const std::string& s) {
  std::memcpy(k.data() + yer, s.data(), std::min<size_t>(s.size(), KAMERA_METIN_ALANI - 1));
}

// Copies the bytes out because a cast pointer at this offset might not be aligned for T.
template <class T>
T oku(const uint8_t* kayit, size_t yer) {
  T v;
  std::memcpy(&v, kayit + yer, sizeof v);
  return v;
}

// The server's settings and device token, with the database guards; an
// absent setting is the empty text.
Sonuc<senk::Kimlik> sunucu_kimligi(Uygulama& u) {
  VtTutucu t = TRY(korumali_vt_al(u, SERBEST));
  std::optional<std::string> base = TRY(ayar_oku(**t, "base"));
  std::optional<std::string> anahtar = TRY(ayar_oku(**t, "anahtar"));
  return senk::Kimlik{base.value_or(""), anahtar.value_or("")};
}

}  // namespace

Sonuc<KayitCihaziAyari> kayit_cihazi_ayari(const json& yanit) {
  static const json bos = json::object();
  // An answer that is not an object is read as an empty one and so ends in TANIMSIZ.
  const json& y = yanit.is_object() ? yanit : bos;
  auto tanimli = y.find("tanimli");
  bool tanimli_mi = tanimli != y.end() && tanimli->is_boolean() && tanimli->get<bool>();
  std::string mod = senk::metin_alani(y, "mod").value_or("");
  // Mode "cloud" gets past this line even when `tanimli` is not true, so it answers BULUT and not
  // TANIMSIZ.
  if (!tanimli_mi && mod != "cloud") return hata(TANIMSIZ);
  if (mod != "static_ip") return hata(BULUT);

  KayitCihaziAyari a;
  a.host = senk::metin_alani(y, "host").value_or("");
  // A port that does not fit 32 bits, such as 2147483648, is ignored and the field keeps its
  // initial value.
  if (auto port = senk::tamsayi_alani(y, "tcp_port");
      port && *port >= std::numeric_limits<int32_t>::min() && *port <= std::numeric_limits<int32_t>::max())
    a.port = static_cast<int32_t>(*port);
  if (auto k = senk::metin_alani(y, "kullanici")) a.kullanici = *k;
  a.parola = senk::metin_alani(y, "parola").value_or("");
  if (a.host.empty() || a.parola.empty()) {
    // Wiped before the return, because destroying a string does not clear its memory.
    OPENSSL_cleanse(a.parola.data(), a.parola.size());
    return hata(SABIT_IP_EKSIK);
  }
  return a;
}

OturumSonucu kayit_cihazi_oturum_ac(const KameraKutuphanesi& k, const KayitCihaziAyari& ayar, GirisKaydi& kayit) {
  // Has to come first: metin_koy relies on the zeros, and the fields not set below are to be 0.
  kayit.fill(0);
  uint32_t boy = KAMERA_GIRIS_BOYU;
  std::memcpy(kayit.data() + KAMERA_GIRIS_BOY_ALANI, &boy, 4);
  metin_koy(kayit, KAMERA_GIRIS_ADRES, ayar.host);
  std::memcpy(kayit.data() + KAMERA_GIRIS_PORT, &ayar.port, 4);
  metin_koy(kayit, KAMERA_GIRIS_KULLANICI, ayar.kullanici);
  metin_koy(kayit, KAMERA_GIRIS_PAROLA, ayar.parola);

  std::array<uint8_t, KAMERA_CIKIS_BOYU> cikis{};
  uint32_t cboy = KAMERA_CIKIS_BOYU;
  std::memcpy(cikis.data(), &cboy, 4);

  OturumSonucu s;
  s.giris = k.LoginWithHighLevelSecurity(kayit.data(), cikis.data());
  // Read straight after the login, before another library call can replace the value.
  s.son_hata = k.GetLastError();
  // The record holds the password in plain form, so it is wiped whether or not the login
  // succeeded.
  OPENSSL_cleanse(kayit.data(), kayit.size());
  s.kanal_sayisi = oku<int32_t>(cikis.data(), KAMERA_CIKIS_KANAL_SAYISI);
  s.kalan_deneme = cikis[KAMERA_CIKIS_KALAN_DENEME];
  s.hata_kodu = oku<int32_t>(cikis.data(), KAMERA_CIKIS_HATA);
  return s;
}

// Wrong password, unknown user, locked account and blocked user: trying again cannot help and may
// use up attempts. Time-out, busy and the other codes leave a later try open.
bool giris_yasaklar(int32_t kod) { return kod == 1 || kod == 2 || kod == 5 || kod == 6; }

std::string giris_hatasi_metni(const OturumSonucu& s) {
  std::string m;
  switch (s.hata_kodu) {
    case 1:
      m = "Kayıt cihazı parolası hatalı. Web panelindeki kamera ayarlarını kontrol edin; program yeniden "
          "denemeyecek.";
      break;
    case 2:
      m = "Kayıt cihazında bu kullanıcı yok. Web panelindeki kamera ayarlarını kontrol edin; program yeniden "
          "denemeyecek.";
      break;
    case 3: m = "Kayıt cihazı yanıt vermedi (zaman aşımı)."; break;
    case 4: m = "Bu kullanıcı kayıt cihazında zaten oturum açmış."; break;
    case 5: m = "Kayıt cihazı hesabı kilitli. Bir süre bekleyin; program yeniden denemeyecek."; break;
    case 6: m = "Bu kullanıcı kayıt cihazında engellenmiş."; break;
    case 7: m = "Kayıt cihazı meşgul."; break;
    case 10: m = "Kayıt cihazına bağlanılamadı (oturum sınırı dolu)."; break;
    default: m = "Kayıt cihazına bağlanılamadı."; break;
  }
  // Added only for a wrong password with a count other than 0; with 4 left the text gains "
  // (Cihaz: 4 deneme hakkı kaldı.)".
  if (s.hata_kodu == 1 && s.kalan_deneme != 0)
    m += " (Cihaz: " + std::to_string(s.kalan_deneme) + " deneme hakkı kaldı.)";
  m += " [kod " + std::to_string(s.hata_kodu) + " / " + kod_metni(s.son_hata) + "]";
  return m;
}

Sonuc<json> kamera_baglan(platform::Kabuk& kabuk, Uygulama& u) {
  senk::Kimlik kimlik = TRY(senk::kimlik_al(u));
  // A second caller waits here, then finds the state already connected below and answers without
  // another login.
  std::lock_guard<std::mutex> sira(giris_sirasi);
  {
    KameraTutucu d = kamera_durumu_kilitle();
    if (d->yasak) return hata(d->hata.value_or(GIRIS_KAPALI));
    if (d->giris != 0) return json{{"bagli", true}, {"kanal_sayisi", d->kanal_sayisi}};
  }
  const KameraKutuphanesi* k = TRY(kamera_hazirla(kabuk));

  senk::SenkSonucu yanit = senk::senk_istek(*u.istemci, kimlik.base, kimlik.anahtar, "GET", KAMERA_YOLU);
  if (!yanit) return hata(senk::senk_hata_metni(yanit.error()));
  KayitCihaziAyari ayar = TRY(kayit_cihazi_ayari(*yanit));
  if (yanit->is_object() && yanit->contains("parola")) {
    auto& p = (*yanit)["parola"];
    // get_ref reaches the string inside the JSON itself; wiping a copy would leave the password
    // there. `ayar` has its own copy for the login.
    if (p.is_string()) OPENSSL_cleanse(p.get_ref<std::string&>().data(), p.get_ref<std::string&>().size());
  }

  // `ayar` is captured by reference, so this function must not return before get() has waited for
  // the thread.
  auto is = TRY(sonuclu_is_baslat([k, &ayar] {
    GirisKaydi kayit;
    return kayit_cihazi_oturum_ac(*k, ayar, kayit);
  }));
  Sonuc<OturumSonucu> sonuc = is.get();
  // Not earlier, as the thread reads the password until get() returns, and ahead of the error
  // return so that both outcomes wipe it.
  OPENSSL_cleanse(ayar.parola.data(), ayar.parola.size());
  if (!sonuc) return hata(std::move(sonuc).error());

  if (sonuc->giris == 0) {
    std::string metin = giris_hatasi_metni(*sonuc);
    KameraTutucu d = kamera_durumu_kilitle();
    d->hata = metin;
    d->yasak = giris_yasaklar(sonuc->hata_kodu);
    return hata(metin);
  }
  {
    // The block ends the hold on the state before the event is sent.
    KameraTutucu d = kamera_durumu_kilitle();
    d->giris = sonuc->giris;
    d->hata.reset();
    d->kanal_sayisi = sonuc->kanal_sayisi;
  }
  (void)olay_yayinla(kabuk, olay::KAMERA_DURUM, json{{"bagli", true}});
  return json{{"bagli", true}, {"kanal_sayisi", sonuc->kanal_sayisi}};
}

json kamera_durum() {
  // One hold for all the fields, so the answer never mixes two states.
  KameraTutucu d = kamera_durumu_kilitle();
  return json{{"bagli", d->giris != 0},
              {"hata", d->hata ? json(*d->hata) : json(nullptr)},
              {"yasak", d->yasak},
              {"kanal_sayisi", d->kanal_sayisi}};
}

Sonuc<json> kamera_kanallar(Uygulama& u) {
  senk::Kimlik kimlik = TRY(sunucu_kimligi(u));
  senk::SenkSonucu yanit = senk::senk_istek(*u.istemci, kimlik.base, kimlik.anahtar, "GET", KAMERA_YOLU);
  if (yanit) {
    // Only these keys reach the page and the stored copy; host, user name and password are left
    // out. A key the server did not send is given as null.
    static constexpr const char* ANAHTARLAR[] = {"tanimli",    "cihaz",    "mod",        "kanal_sayisi",
                                                 "kayit_gun",  "canli_akis", "kanallar", "ayar_adresi"};
    json cevap = json::object();
    const json& y = *yanit;
    for (const char* a : ANAHTARLAR) cevap[a] = y.is_object() && y.contains(a) ? y[a] : json(nullptr);
    // Storing is best effort: if it fails, the fresh answer is still returned.
    if (auto t = vt_al(u)) (void)ayar_yaz(***t, "kamera_kanallar", json_yaz(cevap));
    return cevap;
  }
  // When the request fails, the last stored answer stands in for it; without one, the request's
  // own error is returned.
  if (auto t = vt_al(u)) {
    auto kayitli = ayar_json(***t, "kamera_kanallar");
    if (kayitli && kayitli->is_object()) return std::move(*kayitli);
  }
  return hata(senk::senk_hata_metni(yanit.error()));
}

}  // namespace dokvara::kamera
