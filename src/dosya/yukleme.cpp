/*
 * Turns an upload request into a queue row and, for a document, a local record as well.
 * dosya_yukle makes the checks that need no record look-up, then passes the bytes to evrak_yukle
 * or tekne_foto_yukle, which look up the member or boat and write under one hold of the database.
 * That hold ends when they return, and only then are the background loop woken and the events
 * sent.
 */
#include "dosya/yukleme.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "dosya/dosya_getir.h"
#include "lib/ayar.h"
#include "lib/kayit_komutlari.h"
#include "lib/olay.h"
#include "lib/yukleme_kuyrugu.h"
#include "lib/base64.h"
#include "temel/rastgele.h"
#include "temel/utf8.h"

namespace dokvara::dosya {

using nlohmann::json;

namespace {

// Compared with the lower-cased MIME type, so entries here must be in lower case.
constexpr std::array<std::string_view, 3> FOTO_TURLERI = {"image/jpeg", "image/png", "image/webp"};
constexpr std::array<std::string_view, 6> EVRAK_TURLERI = {"application/pdf", "image/jpeg", "image/png",
                                                           "image/webp",      "image/heic", "image/heif"};

struct Kategori {
  std::string_view anahtar;
  std::string_view baslik;
};
// `diger` has to stay in this list: it is the category of a request that names none, which would
// otherwise be refused.
constexpr std::array<Kategori, 7> KATEGORILER{{
    {"sozlesme", "Sözleşme"},
    {"giris_formu", "İmzalı Giriş Formu"},
    {"kimlik", "Kimlik Kopyası"},
    {"ruhsat", "Tekne Ruhsatı"},
    {"baglama_kutugu", "Bağlama Kütüğü"},
    {"sigorta", "Sigorta Poliçesi"},
    {"diger", "Diğer"},
}};

// These limits count characters, not bytes: 180 letters of two bytes each take 360 bytes.
constexpr std::size_t AD_KARAKTER = 180;
constexpr std::size_t BASLIK_KARAKTER = 150;
constexpr std::size_t NOT_KARAKTER = 1000;

template <std::size_t N>
bool icinde(const std::array<std::string_view, N>& liste, std::string_view deger) {
  return std::find(liste.begin(), liste.end(), deger) != liste.end();
}

// Lower case in ASCII only, whatever the process locale.
std::string ascii_kucuk(std::string s) {
  // The bytes of a multi-byte UTF-8 letter lie outside A to Z, so they pass unchanged.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

json metin_ya_da_null(const std::optional<std::string>& m) { return m ? json(*m) : json(); }

// The document fields as stored in the row's `alanlar`, keys sorted.
Sonuc<json> evrak_alanlari(const std::string& uye, const json& alanlar) {
  const std::string kategori = metin_al(alanlar, "kategori").value_or("diger");
  auto k = std::find_if(KATEGORILER.begin(), KATEGORILER.end(),
                        [&](const Kategori& c) { return c.anahtar == kategori; });
  // An unknown category refuses the request, while a malformed boat or date below is just dropped.
  if (k == KATEGORILER.end()) return hata(EVRAK_KATEGORISI);
  std::string baslik = ilk_karakterler(metin_al(alanlar, "baslik").value_or(std::string(k->baslik)), BASLIK_KARAKTER);
  std::optional<std::string> tekne = metin_al(alanlar, "tekne");
  // "tekne-1" is stored as null; a well-formed uuid that matches no boat is kept here and answers
  // TEKNE_YOK later.
  if (tekne && !uuid_bicimi_mi(*tekne)) tekne.reset();
  std::optional<std::string> bitis = metin_al(alanlar, "gecerlilik_bitis");
  // Goes by length alone: "2026-1-5" has 8 characters and is dropped, "2027-05-31" has 10 and
  // stays.
  if (bitis && bitis->size() != 10) bitis.reset();
  std::optional<std::string> notlar = metin_al(alanlar, "notlar");
  if (notlar) notlar = ilk_karakterler(*notlar, NOT_KARAKTER);
  auto gorunur = alanlar.find("uyeye_gorunur");
  // Only a JSON true makes the document visible to the member; a missing value, 1 or "true" gives
  // false.
  const bool uyeye_gorunur = gorunur != alanlar.end() && gorunur->is_boolean() && gorunur->get<bool>();
  return json{{"uye", uye},
              {"tekne", metin_ya_da_null(tekne)},
              {"kategori", kategori},
              {"baslik", baslik},
              {"gecerlilik_bitis", metin_ya_da_null(bitis)},
              {"notlar", metin_ya_da_null(notlar)},
              {"uyeye_gorunur", uyeye_gorunur}};
}

// The local member-document record shown until the pull brings the server's.
json evrak_kaydi(const YeniYukleme& y, const json& alanlar, std::size_t boyut,
                 const SunucuKimligi& uye, const std::optional<SunucuKimligi>& tekne) {
  const std::string simdi = yerel_simdi();
  // `_ref` holds the local uuids, since the server ids in `member_id` and `boat_id` can still be
  // null.
  json ref = {{"member_id", alanlar["uye"]}};
  if (tekne) ref["boat_id"] = alanlar["tekne"];
  auto kimlik = [](const std::optional<int64_t>& id) { return id ? json(*id) : json(); };
  return json{{"uuid", y.hedef},
              {"member_id", kimlik(uye.id)},
              {"boat_id", tekne ? kimlik(tekne->id) : json()},
              {"kategori", alanlar["kategori"]},
              {"baslik", alanlar["baslik"]},
              {"orijinal_ad", y.ad},
              {"mime", y.mime},
              {"boyut", boyut},
              {"yukleyen_tur", "yonetim"},
              {"uyeye_gorunur", alanlar["uyeye_gorunur"]},
              {"gecerlilik_bitis", alanlar["gecerlilik_bitis"]},
              {"notlar", alanlar["notlar"]},
              {"created_at", simdi},
              {"incelendi_at", simdi},
              {"_ref", std::move(ref)},
              {"_yukleme", y.id}};
}

// Takes `y` by value because it fills in `alanlar` on its own copy.
Sonuc<void> evrak_yukle(Uygulama& u, YeniYukleme y, const json& alanlar, const std::vector<uint8_t>& veri) {
  y.alanlar = json_yaz(alanlar);
  VtTutucu t = TRY(vt_al(u));
  vt::Baglanti& b = **t;
  auto uye = TRY(sunucu_id_bul(b, "members", alanlar["uye"].get<std::string>()));
  // Two kinds of empty: no result means that no such member exists, while a result without an id
  // is a member the server has not numbered yet, which is accepted.
  if (!uye) return hata(UYE_YOK);
  std::optional<SunucuKimligi> tekne;
  if (alanlar["tekne"].is_string()) {
    tekne = TRY(sunucu_id_bul(b, "boats", alanlar["tekne"].get<std::string>()));
    if (!tekne) return hata(TEKNE_YOK);
  }
  // Row and record are handed over together so that they are stored in one transaction; if either
  // insert fails, neither stays.
  return evrak_kuyruga_al(b, y, veri, evrak_kaydi(y, alanlar, veri.size(), *uye, tekne));
}

Sonuc<void> tekne_foto_yukle(Uygulama& u, const YeniYukleme& y, const std::vector<uint8_t>& veri) {
  VtTutucu t = TRY(vt_al(u));
  vt::Baglanti& b = **t;
  // Counts the boat's photos plus the queued ones that were not refused: 3 on the record and 2
  // waiting make 5, so the next is turned away.
  auto sayi = TRY(tekne_foto_sayisi(b, y.hedef));
  if (!sayi) return hata(TEKNE_YOK);
  if (*sayi >= TEKNE_FOTO_SINIRI) return hata(FOTO_SINIRI);
  return tekne_fotografi_kuyruga_al(b, y, veri);
}

}  // namespace

Sonuc<std::string> dosya_yukle(platform::Kabuk& kabuk, Uygulama& u, const YuklemeIstegi& istek) {
  TRY(kayit_girisi_acik(u));
  if (!uuid_bicimi_mi(istek.hedef)) return hata(GECERSIZ_KAYIT);
  std::optional<std::string> cozulen = base64_coz(istek.b64);
  if (!cozulen) return hata(DOSYA_OKUNAMADI);
  std::optional<std::vector<uint8_t>> veri(std::in_place, cozulen->begin(), cozulen->end());
  // Frees the decoded text, so that a large file is not held twice during the write.
  cozulen.reset();
  if (veri->empty()) return hata(DOSYA_BOS);

  YeniYukleme y;
  y.mime = ascii_kucuk(istek.mime);
  y.ad = ilk_karakterler(istek.ad, AD_KARAKTER);
  y.id = TRY(uuid_v4());
  y.tur = istek.tur;
  y.ozet = istek.ozet;

  std::string tablo;
  if (istek.tur == YUKLEME_TEKNE_FOTO) {
    if (!icinde(FOTO_TURLERI, y.mime)) return hata(FOTO_TURU);
    // A file of exactly the limit passes.
    if (veri->size() > FOTO_EN_BUYUK) return hata(FOTO_BOYU);
    y.hedef = istek.hedef;
    TRY(tekne_foto_yukle(u, y, *veri));
    tablo = "boats";
  } else if (istek.tur == YUKLEME_EVRAK) {
    if (!icinde(EVRAK_TURLERI, y.mime)) return hata(EVRAK_TURU);
    if (veri->size() > EVRAK_EN_BUYUK) return hata(EVRAK_BOYU);
    // For a document the request's `hedef` is the member; it moves into `alanlar` as `uye`, and
    // the row's own `hedef` becomes the new document.
    json alanlar = TRY(evrak_alanlari(istek.hedef, istek.alanlar));
    y.hedef = TRY(uuid_v4());  // the new document's uuid
    TRY(evrak_yukle(u, y, alanlar, *veri));
    tablo = "member_documents";
  } else {
    return hata(GECERSIZ_DOSYA_TURU);
  }

  // Comes after the write, so the woken loop finds the row in the queue.
  u.uyandirma.uyandir();
  (void)olay_yayinla(kabuk, olay::VERI, {{"tablolar", json::array({tablo})}});
  durum_yayinla(kabuk, u);
  return y.id;
}

}  // namespace dokvara::dosya
