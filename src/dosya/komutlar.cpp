/*
 * Connects the page's file commands to the functions that do the work. A body reads its arguments
 * by name, calls the fetch, save or queue function and wraps the result as JSON; TRY ends it at
 * the first failing step, so later steps do not run. The KOMUTLAR table ties a command name to its
 * arguments, the place it runs, its lock rule and its body, and dosya_komutlari hands that table
 * out. Both reading paths of `dosya_al` end in parca_yaniti, which gives them the same answer
 * shape.
 */
#include "dosya/komutlar.h"

#include <algorithm>

#include "dosya/dosya_getir.h"
#include "dosya/indirilenler.h"
#include "dosya/yukleme.h"
#include "lib/ayar.h"
#include "lib/olay.h"
#include "lib/base64.h"

namespace dokvara::dosya {

using nlohmann::json;

namespace {

// An absent text becomes JSON null, which the page can tell apart from an empty text.
json metin_ya_da_null(const std::optional<std::string>& m) { return m ? json(*m) : json(); }

CagriSonucu dosya_al_govdesi(KomutOrtami& o) {
  std::string tur = TRY(o.argumanlar.metin("tur"));
  std::string uuid = TRY(o.argumanlar.metin("uuid"));
  std::optional<std::string> yol = TRY(o.argumanlar.secimli_metin("yol"));
  // An absent `bas` and an explicit 0 take the same path below; any other value, a negative one
  // included, goes to the piece reader.
  const int64_t bas = TRY(o.argumanlar.secimli_tamsayi("bas")).value_or(0);
  // A later piece reads only itself and leaves the file's use mark alone:
  // the mark rewrites the cached row, bytes and all.
  if (bas != 0) return parca_yaniti(TRY(dosya_parcasi_getir(o.uygulama, tur, uuid, yol, bas)));
  return dosya_al_yaniti(TRY(dosya_getir(o.uygulama, tur, uuid, yol)), 0);
}

CagriSonucu dosya_kaydet_govdesi(KomutOrtami& o) {
  std::string tur = TRY(o.argumanlar.metin("tur"));
  std::string uuid = TRY(o.argumanlar.metin("uuid"));
  std::optional<std::string> yol = TRY(o.argumanlar.secimli_metin("yol"));
  std::string ad = TRY(o.argumanlar.metin("ad"));
  // The bytes are fetched before anything is written, so a failed fetch leaves no file behind.
  OnbellekDosyasi dosya = TRY(dosya_getir(o.uygulama, tur, uuid, yol));
  std::filesystem::path yazilan = TRY(indirilenlere_kaydet(o.uygulama.dosya_yoneticisi.get(), ad, dosya.veri));
  return json{{"yol", yazilan.string()}};
}

CagriSonucu dosya_yukle_govdesi(KomutOrtami& o) {
  YuklemeIstegi istek;
  istek.tur = TRY(o.argumanlar.metin("tur"));
  istek.hedef = TRY(o.argumanlar.metin("hedef"));
  istek.ad = TRY(o.argumanlar.metin("ad"));
  istek.mime = TRY(o.argumanlar.metin("mime"));
  istek.b64 = TRY(o.argumanlar.metin("b64"));
  istek.alanlar = json(TRY(o.argumanlar.nesne("alanlar")));
  istek.ozet = TRY(o.argumanlar.metin("ozet"));
  // The file rules are checked in dosya_yukle; this body only makes sure that the arguments can be
  // read.
  std::string id = TRY(dosya_yukle(o.kabuk, o.uygulama, istek));
  return json{{"id", std::move(id)}};
}

CagriSonucu yuklemeler_govdesi(KomutOrtami& o) {
  VtTutucu t = TRY(korumali_vt_al(o.uygulama, false));
  // Starts as an array so that an empty queue answers [] and not null.
  json liste = json::array();
  for (const YuklemeKaydi& k : TRY(yuklemeleri_listele(**t))) liste.push_back(yukleme_satiri_json(k));
  return liste;
}

CagriSonucu yukleme_kaldir_govdesi(KomutOrtami& o) {
  std::string id = TRY(o.argumanlar.metin("id"));
  // Declared outside the block because the database holder must be gone before the events below
  // are sent, while the table name is still needed then.
  std::optional<std::string> tablo;
  {
    VtTutucu t = TRY(korumali_vt_al(o.uygulama, false));
    tablo = TRY(yukleme_kaldir(**t, id));
  }
  // An unknown id gives no table name: `veri` is skipped, `durum` still goes out and the answer is
  // still ok.
  if (tablo) (void)olay_yayinla(o.kabuk, olay::VERI, {{"tablolar", json::array({*tablo})}});
  durum_yayinla(o.kabuk, o.uygulama);
  return json{{"ok", true}};
}

using Tur = ArgumanTuru;
// A fourth value of true marks an argument that may be missing; the body has to read such a one
// with a secimli_ reader.
constexpr ArgumanTanimi DOSYA_AL[] = {
    {"tur", Tur::Metin}, {"uuid", Tur::Metin}, {"yol", Tur::Metin, true}, {"bas", Tur::Tamsayi, true}};
constexpr ArgumanTanimi DOSYA_KAYDET[] = {
    {"tur", Tur::Metin}, {"uuid", Tur::Metin}, {"yol", Tur::Metin, true}, {"ad", Tur::Metin}};
constexpr ArgumanTanimi DOSYA_YUKLE[] = {{"tur", Tur::Metin},  {"hedef", Tur::Metin}, {"ad", Tur::Metin},
                                         {"mime", Tur::Metin}, {"b64", Tur::Metin},   {"alanlar", Tur::Nesne},
                                         {"ozet", Tur::Metin}};
constexpr ArgumanTanimi YUKLEME_KALDIR[] = {{"id", Tur::Metin}};

// The two queue commands are SERBEST, so the queue can be listed and emptied while the session is
// locked.
constexpr KomutTanimi KOMUTLAR[] = {
    {"dosya_al", DOSYA_AL, Calisma::Gorev, KILITLI, dosya_al_govdesi},
    {"dosya_kaydet", DOSYA_KAYDET, Calisma::Gorev, KILITLI, dosya_kaydet_govdesi},
    {"dosya_yukle", DOSYA_YUKLE, Calisma::AnaIplik, KILITLI, dosya_yukle_govdesi},
    {"yuklemeler", {}, Calisma::AnaIplik, SERBEST, yuklemeler_govdesi},
    {"yukleme_kaldir", YUKLEME_KALDIR, Calisma::AnaIplik, SERBEST, yukleme_kaldir_govdesi},
};

}  // namespace

json parca_yaniti(const OnbellekParcasi& parca) {
  // Views the bytes without copying them, so `parca` has to outlive the encoding.
  const std::string_view bayt(reinterpret_cast<const char*>(parca.veri.data()), parca.veri.size());
  return json{{"b64", base64_yaz(bayt)}, {"boyut", parca.boyut}, {"mime", parca.mime}};
}

Sonuc<json> dosya_al_yaniti(OnbellekDosyasi dosya, int64_t bas) {
  return parca_yaniti(TRY(parca_kes(std::move(dosya), bas)));
}

// Field text that is absent or cannot be parsed becomes null, so one such row does not fail the
// whole list. Photo rows are of this kind.
json yukleme_satiri_json(const YuklemeKaydi& k) {
  return json{{"id", k.id},
              {"tur", k.tur},
              {"hedef", k.hedef},
              {"alanlar", json_metni_coz(k.alanlar).value_or(json())},
              {"ad", k.ad},
              {"mime", k.mime},
              {"boyut", k.boyut},
              {"zaman", k.zaman},
              {"ozet", metin_ya_da_null(k.ozet)},
              {"durum", k.durum},
              {"hata", metin_ya_da_null(k.hata)}};
}

KomutListesi dosya_komutlari() { return KOMUTLAR; }

}  // namespace dokvara::dosya
