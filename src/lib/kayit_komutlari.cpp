#include "lib/kayit_komutlari.h"

#include <algorithm>
#include <set>

#include "lib/durum.h"
#include "lib/giden.h"
#include "lib/kayit.h"
#include "lib/olay.h"
#include "lib/ayar.h"
#include "temel/json_ascii.h"

namespace dokvara {

using nlohmann::json;

namespace {

// The writable field names of `tablo` in the status's `yazilir`: the texts of
// its array entry (other elements ignored). Nothing when `yazilir` is not an
// object, the entry is not an array, or the array holds no text.
std::optional<std::set<std::string>> yazilir_alanlar(const json& yazilir, std::string_view tablo) {
  if (!yazilir.is_object()) return std::nullopt;
  auto giris = yazilir.find(tablo);
  if (giris == yazilir.end() || !giris->is_array()) return std::nullopt;
  std::set<std::string> adlar;
  for (const auto& ad : *giris)
    if (ad.is_string()) adlar.insert(ad.get<std::string>());
  if (adlar.empty()) return std::nullopt;
  return adlar;
}

// The event `veri` of a save: {"tablolar": [tablo]}, and under `kayit` the
// saved record's row exactly as `tablolar` now answers it, when the save
// left the record in view. The save changed no other row, so a page may put
// that row in place of its copy instead of loading the table again.
Sonuc<void> veri_olayi_yayinla(platform::Kabuk& kabuk, std::string_view tablo,
                               const std::optional<std::string>& gorunum) {
  json veri = json::object();
  veri["tablolar"] = json::array({std::string(tablo)});
  if (!gorunum) return olay_yayinla(kabuk, olay::VERI, veri);
  // Written around the row's text, which is spliced as it stands; the keys
  // in the JSON writer's order.
  std::string metin = "{\"kayit\":";
  metin += *gorunum;
  metin += ",\"tablolar\":";
  metin += json_yaz(veri["tablolar"]);
  metin += '}';
  kabuk.olay(olay::VERI, std::move(metin));
  return {};
}

bool dogru_mu(const json& nesne, std::string_view anahtar) {
  auto it = nesne.find(anahtar);
  return it != nesne.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::string kayit_girisi_kapali(int64_t sinir_saat) {
  return "Kayıt girişi kapalı: " + std::to_string(sinir_saat) +
         " saattir sunucuyla eşitlenmedi. İnternete bağlanınca kendiliğinden açılır.";
}

Sonuc<void> kayit_girisi_acik(Uygulama& u) { return kayit_girisi_acik(durum_bilgisi(u)); }

Sonuc<void> kayit_girisi_acik(const DurumBilgisi& durum) {
  if (!dogru_mu(durum, "kayit_kapali")) return {};
  auto sinir = durum.find("sinir_saat");
  const bool tamsayi = sinir != durum.end() && sinir->is_number_integer();
  return hata(kayit_girisi_kapali(tamsayi ? sinir->get<int64_t>() : VARSAYILAN_SINIR_SAAT));
}

Sonuc<std::string> kaydet_uygula(platform::Kabuk& kabuk, Uygulama& u, std::string_view tablo,
                                 std::string_view tur, const std::optional<std::string>& uuid,
                                 const json& alanlar, std::string_view ozet) {
  TRY(kilit_denetle(u));

  // The status is read once: for the checks, and (with the outbox count the
  // save leaves) for the event `durum` after it.
  DurumGirdisi girdi = durum_girdisi(u);
  const DurumBilgisi durum = durum_hesapla(girdi);
  TRY(kayit_girisi_acik(durum));

  if (tur != ISLEM_EKLE && tur != ISLEM_GUNCELLE && tur != ISLEM_SIL) return hata(GECERSIZ_ISLEM);

  auto yazilir = durum.find("yazilir");
  auto izinli = yazilir_alanlar(yazilir != durum.end() ? *yazilir : json(), tablo);
  if (!izinli) return hata(MASAUSTUNDEN_DEGISMEZ);

  // The kept fields go on in the order of their names (json objects are
  // sorted).
  json kalan = json::object();
  if (alanlar.is_object())
    for (const auto& [ad, deger] : alanlar.items())
      if (izinli->contains(ad)) kalan[ad] = deger;
  if (tur != ISLEM_SIL && kalan.empty()) return hata(DEGISIKLIK_YOK);

  KayitIslemiSonu sonu;
  std::string kayit_uuid = TRY(kayit_islemi_yaz(u, tablo, tur, uuid, kalan, ozet, &sonu));

  u.uyandirma.uyandir();
  (void)veri_olayi_yayinla(kabuk, tablo, sonu.gorunum);
  if (sonu.bekleyen && girdi.veri) {
    // A save changes only the outbox's waiting count; the flags are read
    // anew, as every status does.
    girdi.veri->sayilar.giden_bekleyen = *sonu.bekleyen;
    durum_bayraklarini_oku(u, girdi);
    (void)olay_yayinla(kabuk, olay::DURUM, durum_hesapla(girdi));
  } else {
    durum_yayinla(kabuk, u);
  }
  return kayit_uuid;
}

Sonuc<std::string> tablolar_metni(KomutOrtami& o) {
  std::vector<std::string> adlar = TRY(o.argumanlar.metin_dizisi("adlar"));
  // The answer's keys as the JSON writer orders an object's: sorted, each
  // once.
  std::sort(adlar.begin(), adlar.end());
  adlar.erase(std::unique(adlar.begin(), adlar.end()), adlar.end());
  VtTutucu tutucu = TRY(korumali_vt_al(o.uygulama, true));
  vt::Baglanti& b = **tutucu;
  // The answer is sized once, from the stored lengths: tens of megabytes
  // grown step by step would be copied and faulted in again at every step.
  std::size_t boy = 2;
  for (const auto& ad : adlar) boy += ad.size() + 4 + TRY(tablo_gorunumleri_boyu(b, ad));
  std::string cevap;
  cevap.reserve(boy);
  cevap += '{';
  for (const auto& ad : adlar) {
    if (cevap.size() > 1) cevap += ',';
    json_ascii_ekle(cevap, json_yaz(json(ad)));
    cevap += ':';
    TRY(tablo_gorunumleri_yaz(b, ad, cevap));
  }
  cevap += '}';
  return cevap;
}

CagriSonucu tablolar_govdesi(KomutOrtami& o) {
  std::string metin = TRY(tablolar_metni(o));
  auto cevap = json_oku(metin);
  if (!cevap) return hata("Kayıt görünümleri okunamadı.");
  return std::move(*cevap);
}

CagriSonucu kaydet_govdesi(KomutOrtami& o) {
  std::string tablo = TRY(o.argumanlar.metin("tablo"));
  std::string tur = TRY(o.argumanlar.metin("tur"));
  std::optional<std::string> uuid = TRY(o.argumanlar.secimli_metin("uuid"));
  JsonNesnesi alanlar = TRY(o.argumanlar.nesne("alanlar"));
  std::string ozet = TRY(o.argumanlar.metin("ozet"));
  std::string kayit_uuid =
      TRY(kaydet_uygula(o.kabuk, o.uygulama, tablo, tur, uuid, json(std::move(alanlar)), ozet));
  json cevap = json::object();
  cevap["uuid"] = std::move(kayit_uuid);
  return cevap;
}

namespace {
using Tur = ArgumanTuru;
constexpr ArgumanTanimi TABLOLAR[] = {{"adlar", Tur::MetinDizisi}};
constexpr ArgumanTanimi KAYDET[] = {{"tablo", Tur::Metin},
                                    {"tur", Tur::Metin},
                                    {"uuid", Tur::Metin, true},
                                    {"alanlar", Tur::Nesne},
                                    {"ozet", Tur::Metin}};
constexpr KomutTanimi KOMUTLAR[] = {
    {"tablolar", TABLOLAR, Calisma::SatirIci, KILITLI, tablolar_govdesi, tablolar_metni},
    {"kaydet", KAYDET, Calisma::SatirIci, KILITLI, kaydet_govdesi},
};
}  // namespace

KomutListesi kayit_komutlari() { return KOMUTLAR; }

}  // namespace dokvara
