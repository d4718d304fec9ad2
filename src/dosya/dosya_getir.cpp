/*
 * Answers a request for a file, whole or as one piece, from local data first and the server last.
 * Both fetch functions start with kuyruktan, check the uuid, then let konum_bul turn kind, uuid
 * and photo path into a cache key and a request path. On a cache miss dosya_getir sends the
 * request and cevabi_oku maps the outcome to a file or a message. The database is let go before
 * the request, so u.veri_kusagi is read before it and compared after it.
 */
#include "dosya/dosya_getir.h"

#include <algorithm>

#include <cctype>

#include "lib/ayar.h"
#include "lib/http_cok_parcali.h"
#include "lib/http_istemci.h"
#include "lib/yukleme_kuyrugu.h"

namespace dokvara::dosya {

namespace {

// Where a kind's file lives in the cache and on the server.
struct Konum {
  std::string anahtar;
  // Appended to the `base` setting as it stands, so a query in it must already be percent-encoded.
  std::string yol;
};

// The uuid enters the path unencoded, which relies on the callers having run uuid_bicimi_mi first:
// hexadecimal digits and dashes need no escaping.
Sonuc<Konum> konum_bul(std::string_view tur, std::string_view uuid, const std::optional<std::string>& yol) {
  const std::string u(uuid);
  if (tur == "evrak") return Konum{"evrak:" + u, "/api/sync/dosya/evrak/" + u};
  // A changed photo path gives a new key and so a new download, although the server is asked by
  // uuid alone.
  if (tur == "uye") return Konum{"uye:" + u + ":" + yol.value_or(""), "/api/sync/dosya/uye/" + u};
  if (tur == "tekne") {
    if (!yol || yol->empty()) return hata(FOTOGRAF_BELIRTILMEDI);
    return Konum{"tekne:" + *yol, "/api/sync/dosya/tekne/" + u + "?yol=" + yuzde_kodla(*yol)};
  }
  if (tur == "yediemin") return Konum{"yediemin:" + u, "/api/sync/yediemin/dosya/" + u};
  return hata(GECERSIZ_DOSYA_TURU);
}

std::optional<std::string> baslik_bul(const HttpYanit& y, std::string_view ad) {
  for (const auto& [a, d] : y.basliklar) {
    // Equal lengths also keep ad[i] below within bounds.
    if (a.size() != ad.size()) continue;
    bool ayni = true;
    for (std::size_t i = 0; i < a.size() && ayni; ++i)
      ayni = std::tolower(static_cast<unsigned char>(a[i])) == std::tolower(static_cast<unsigned char>(ad[i]));
    if (ayni) return d;
  }
  return std::nullopt;
}

// Steps 1 and 2: the upload queue. Nothing: go on with the cache.
Sonuc<std::optional<OnbellekDosyasi>> kuyruktan(Uygulama& u, std::string_view tur, std::string_view uuid) {
  if (tur != "yukleme" && tur != "evrak") return std::optional<OnbellekDosyasi>();
  VtTutucu t = TRY(vt_al(u));
  if (tur == "yukleme") {
    auto dosya = TRY(yukleme_dosyasi(**t, uuid));
    // An upload row has no cache key or server path, so a miss is final here; for "evrak" an empty
    // result sends the caller on.
    if (!dosya) return hata(DOSYA_BULUNAMADI);
    return dosya;
  }
  return evrak_yuklemesi_dosyasi(**t, uuid);
}

// The server's answer to a download.
Sonuc<OnbellekDosyasi> cevabi_oku(const Sonuc<HttpYanit>& yanit) {
  // Failures are told apart by their text: one means too large, and the rest are shown as not
  // downloaded yet.
  if (!yanit) return hata(yanit.error() == YANIT_COK_BUYUK_METNI ? DOSYA_COK_BUYUK : HENUZ_INDIRILMEMIS);
  switch (yanit->durum) {
    case 200:
      break;
    case 401:
      return hata(ERISIM_YOK);
    case 403:
      return hata(ERISIM_KAPALI);
    case 404:
      return hata(SUNUCUDA_YOK);
    default:
      return hata("Dosya alınamadı (sunucu " + std::to_string(yanit->durum) + ").");
  }
  // Checked after the status, so a 401 whose body was cut short still answers ERISIM_YOK.
  if (yanit->govde_kesildi) return hata(INDIRILIRKEN_KESILDI);
  OnbellekDosyasi dosya;
  dosya.mime = mime_turu(baslik_bul(*yanit, "Content-Type"));
  dosya.veri.assign(yanit->govde.begin(), yanit->govde.end());
  return dosya;
}

}  // namespace

bool uuid_bicimi_mi(std::string_view metin) {
  if (metin.size() != 36) return false;
  for (char c : metin)
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

std::string yuzde_kodla(std::string_view metin) {
  static constexpr char ONALTILIK[] = "0123456789ABCDEF";
  std::string s;
  for (char ch : metin) {
    const auto b = static_cast<unsigned char>(ch);
    // isalnum follows the locale; the bound keeps bytes of multi-byte characters escaped, so "ğ"
    // (C4 9F) becomes "%C4%9F".
    if (std::isalnum(b) != 0 && b < 0x80) {
      s += ch;
    } else if (ch == '-' || ch == '.' || ch == '/' || ch == '_' || ch == '~') {
      s += ch;
    } else {
      s += '%';
      s += ONALTILIK[b >> 4];
      s += ONALTILIK[b & 15];
    }
  }
  return s;
}

std::string mime_turu(const std::optional<std::string>& baslik) {
  if (!baslik) return "";
  for (char ch : *baslik) {
    const auto b = static_cast<unsigned char>(ch);
    // The whole header is checked, so a bad byte after the ";" empties the type too.
    if (b != '\t' && (b < 0x20 || b > 0x7e)) return "";
  }
  std::string_view s(*baslik);
  s = s.substr(0, s.find(';'));
  const auto bas = s.find_first_not_of(" \t");
  if (bas == std::string_view::npos) return "";
  const auto son = s.find_last_not_of(" \t");
  return std::string(s.substr(bas, son - bas + 1));
}

Sonuc<OnbellekDosyasi> dosya_getir(Uygulama& u, std::string_view tur, std::string_view uuid,
                                   const std::optional<std::string>& yol, bool tazele) {
  // Comes before the uuid check because a queue row's id need not have the UUID form.
  if (auto kuyrukta = TRY(kuyruktan(u, tur, uuid))) return std::move(*kuyrukta);
  if (!uuid_bicimi_mi(uuid)) return hata(GECERSIZ_KAYIT);
  const Konum konum = TRY(konum_bul(tur, uuid, yol));

  std::string base, anahtar;
  uint64_t kusak = 0;
  {
    VtTutucu t = TRY(vt_al(u));
    // Read in the same hold as the cache and the settings, so that a change during the request
    // shows up in the comparison before the store.
    kusak = u.veri_kusagi.load();
    if (auto onbellekte = TRY(dosya_onbellekten_oku(**t, konum.anahtar, tazele))) return std::move(*onbellekte);
    base = TRY(ayar_oku(**t, "base")).value_or("");
    anahtar = TRY(ayar_oku(**t, "anahtar")).value_or("");
  }

  // A token that would end its header line early is never sent.
  if (baslik_degeri_bozuk(anahtar)) return hata(HENUZ_INDIRILMEMIS);
  HttpIstek istek;
  istek.adres = base + konum.yol;
  istek.basliklar.emplace_back("Authorization", "Bearer " + anahtar);
  istek.toplam_sure = INDIRME_SURESI;
  // A status followed by a body cut short is told apart from no answer.
  istek.yarim_govde_yanittir = true;
  istek.en_fazla_govde = INDIRME_EN_BUYUK;
  OnbellekDosyasi dosya = TRY(cevabi_oku(u.istemci->gonder(istek)));

  VtTutucu t = TRY(vt_al(u));
  // After a wipe of the local data the file belongs to the removed marina:
  // it is handed over but not kept in the new database.
  if (u.veri_kusagi.load() == kusak) dosya_onbellege_yaz(**t, konum.anahtar, dosya.mime, dosya.veri);
  return dosya;
}

Sonuc<OnbellekParcasi> parca_kes(OnbellekDosyasi dosya, int64_t bas) {
  const std::size_t boyut = dosya.veri.size();
  // The sign is tested before the cast, which would turn -1 into a huge number. A start equal to
  // the size passes and gives an empty piece.
  if (bas < 0 || static_cast<uint64_t>(bas) > boyut) return hata(PARCA_YOK);
  const auto ilk = dosya.veri.begin() + static_cast<std::ptrdiff_t>(bas);
  // The last piece is shorter: with 3 bytes left after `bas`, min picks 3 over DOSYA_PARCASI.
  const auto son = ilk + static_cast<std::ptrdiff_t>(std::min(DOSYA_PARCASI, boyut - static_cast<std::size_t>(bas)));
  return OnbellekParcasi{std::move(dosya.mime), boyut, std::vector<uint8_t>(ilk, son)};
}

Sonuc<OnbellekParcasi> dosya_parcasi_getir(Uygulama& u, std::string_view tur, std::string_view uuid,
                                           const std::optional<std::string>& yol, int64_t bas) {
  if (bas < 0) return hata(PARCA_YOK);
  // A queued file is small and read whole; so is one that must be
  // downloaded again (the download stores it for the pieces after it).
  if (auto kuyrukta = TRY(kuyruktan(u, tur, uuid))) return parca_kes(std::move(*kuyrukta), bas);
  if (!uuid_bicimi_mi(uuid)) return hata(GECERSIZ_KAYIT);
  const Konum konum = TRY(konum_bul(tur, uuid, yol));
  {
    VtTutucu t = TRY(vt_al(u));
    if (auto parca = TRY(dosya_onbellekten_parca_oku(**t, konum.anahtar, bas, DOSYA_PARCASI))) {
      if (static_cast<uint64_t>(bas) > parca->boyut) return hata(PARCA_YOK);
      return std::move(*parca);
    }
  }
  // Goes through the sources again and downloads the whole file; once stored, its next pieces are
  // answered by the partial cache read above.
  return parca_kes(TRY(dosya_getir(u, tur, uuid, yol, false)), bas);
}

}  // namespace dokvara::dosya
