// The fake servers' own answers, endpoint by endpoint. Every function here
// runs under SahteMarina's lock.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <set>

#include "test/sahte_sunucu/komutlar.h"
#include "test/sahte_sunucu/sahte_marina.h"
#include "test/sahte_sunucu/kamera_ayarlari.h"
#include "test/sahte_sunucu/yardimci.h"

namespace dokvara::test {

using nlohmann::json;

namespace {

constexpr const char* kimliksiz_metni = "Unauthenticated.";
// The upload check uses >, so a document of exactly 10,485,760 bytes is still accepted.
constexpr std::size_t en_buyuk_evrak = 10 * 1024 * 1024;

// The reference fields of a record operation and the table each points into.
const std::map<std::string, std::string>& referans_alanlari() {
  // A field not listed here is stored as it came, even when its value is an object with a uuid, so
  // a new reference field needs its own line in this map.
  static const std::map<std::string, std::string> m = {
      {"member_id", "members"},
      {"assigned_member_id", "members"},
      {"reporter_member_id", "members"},
      {"boat_id", "boats"},
      {"pier_id", "piers"},
      {"due_id", "member_dues"},
      {"meter_id", "meters"},
      {"receipt_id", "payment_receipts"},
      {"work_order_id", "work_orders"},
      {"collection_id", "member_collections"},
      {"transaction_id", "financial_transactions"},
      {"member_feedback_id", "member_feedback"},
      {"pier_reservation_id", "pier_reservations"}};
  return m;
}

// The kinds of a deletion with the PIN: table and what the answer calls it.
const std::map<std::string, std::pair<std::string, std::string>>& silme_turleri() {
  // The key is the request's `tur`. The second text goes in front of " silindi." in the answer, as
  // in "Tekne silindi.".
  static const std::map<std::string, std::pair<std::string, std::string>> m = {
      {"uye", {"members", "Üye"}},
      {"tekne", {"boats", "Tekne"}},
      {"kasa", {"financial_transactions", "Kasa kaydı"}},
      {"borc", {"member_dues", "Borç"}},
      {"tahsilat", {"member_collections", "Tahsilat"}},
      {"makbuz", {"payment_receipts", "Makbuz"}}};
  return m;
}

// The section names panel_kaydet accepts; another name is answered with 422 before a setting
// changes.
const std::vector<std::string> panel_bolumleri = {"general", "site",          "branding",        "homepage",
                                                  "footer",  "urgent_notice", "birthday_notice", "pages",
                                                  "pier_zones", "appearance"};

// Works byte by byte. The unsigned char parameter keeps bytes above 127 from reaching tolower as
// negative values, which is undefined behaviour.
std::string kucuk_harf(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The empty check is needed because all_of is true for an empty text; without it panel_kaydet
// would pass "" to stoll, which throws.
bool rakamlar(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string yil() { return bugun_metni().substr(0, 4); }

// Pads the number to at least four digits: "YE" and 7 give YE-, the year, then -0007, while 12345
// is written in full. snprintf cuts a text longer than 39 characters.
std::string sirali_no(const char* onek, int64_t n) {
  char t[40];
  std::snprintf(t, sizeof t, "%s-%s-%04lld", onek, yil().c_str(), static_cast<long long>(n));
  return t;
}

// The fields a form or multipart body gave as texts.
std::vector<std::pair<std::string, std::string>> metin_parcalari(const GelenIstek& g) {
  std::vector<std::pair<std::string, std::string>> l;
  // A part with a file name counts as an upload and is left out here. Order and repeated names are
  // kept for koseli_adlari_ac.
  for (const auto& p : g.parcalar)
    if (p.dosya_adi.empty()) l.emplace_back(p.ad, p.icerik);
  return l;
}

// An absent part reads as empty text, so callers test one condition for both an absent and an
// empty field.
std::string parca_metni(const GelenIstek& g, std::string_view ad) {
  const GelenParca* p = g.parca(ad);
  return p == nullptr ? std::string() : kirp(p->icerik);
}

// A default json is null, so an empty form field is stored as null rather than as an empty text.
json metin_ya_da_bos(const std::string& s) { return s.empty() ? json() : json(s); }

}  // namespace

SahteMarina::Cevap SahteMarina::json_cevap(int durum, const json& govde) {
  return Cevap{durum, json_metni(govde), "application/json"};
}

SahteMarina::Cevap SahteMarina::cevapla(const GelenIstek& g) {
  return g.hizmet == Hizmet::merkez ? merkez_cevabi(g) : marina_cevabi(g);
}

// Needs no key. The first path turns a marina code into the address and names of that marina,
// which is where a client goes on to marina_cevabi. A code that does not match gets 404 with a
// `hata` text, an unknown path 404 with `message`.
SahteMarina::Cevap SahteMarina::merkez_cevabi(const GelenIstek& g) {
  if (g.yontem == "POST" && g.yol == "/api/v1/kesif") {
    std::string kod = kirp(g.form_alani("kod"));
    if (kod != ayar_.marina_kodu) return json_cevap(404, json({{"hata", "Bu koda ait marina bulunamadı."}}));
    return json_cevap(200, json({{"api", adres()},
                                 {"kod", ayar_.marina_kodu},
                                 {"ad", ayar_.marina.value("tam_ad", json())},
                                 {"kisa_ad", ayar_.marina.value("kisa_ad", json())},
                                 {"logo", ayar_.logo}}));
  }
  if (g.yontem == "GET" && g.yol == "/api/v1/karsilama")
    return json_cevap(200, json({{"doviz", ayar_.doviz}, {"duyurular", ayar_.duyurular}}));
  return json_cevap(404, json({{"message", "Bulunamadı."}}));
}

// Returns an answer when the request must be refused, and nullopt when it may go on. `cihaz` is
// set only in the second case. It points into cihazlar_, so it must not be used after a change
// that moves that container's elements.
std::optional<SahteMarina::Cevap> SahteMarina::kimlik_denetle(const GelenIstek& g, Cihaz*& cihaz) {
  std::string b = g.baslik("Authorization");
  std::string anahtar = basliyor(b, "Bearer ") ? b.substr(7) : std::string();
  // The empty check keeps a request without a key from matching a device whose own key is empty. A
  // device that has logged out is passed over, so its old key gets the same 401 as an unknown one.
  auto it = std::find_if(cihazlar_.begin(), cihazlar_.end(),
                         [&](const Cihaz& c) { return !anahtar.empty() && c.anahtar == anahtar && !c.cikti; });
  if (it == cihazlar_.end()) return json_cevap(401, json({{"message", kimliksiz_metni}}));
  if (it->iptal) {
    // A revoked device is still found above, so that the refusal can take the form set in `iptal`.
    // Two forms carry a `kod` the client can read; the third is the same answer an unknown key
    // gets.
    switch (*it->iptal) {
      case IptalBicimi::cihaz_iptal:
        return json_cevap(401, json({{"kod", "cihaz_iptal"},
                                     {"hata", "Bu bilgisayarın bağlantısı web panelinden kaldırıldı."}}));
      case IptalBicimi::yetkisiz:
        return json_cevap(401, json({{"kod", "yetkisiz"}, {"hata", "Bu cihazın yetkisi yok."}}));
      case IptalBicimi::kimliksiz:
        return json_cevap(401, json({{"message", kimliksiz_metni}}));
    }
  }
  cihaz = &*it;
  return std::nullopt;
}

// Routes by method and path, and the order matters. The welcome data, the logo and enrolment come
// before kimlik_denetle because they need no key; the routes after it can rely on a known device
// that is neither revoked nor logged out. A path outside /api/sync/ gets 404 without a key check,
// while an unknown path inside it gets 401 first when the key is bad.
SahteMarina::Cevap SahteMarina::marina_cevabi(const GelenIstek& g) {
  const std::string& yol = g.yol;
  bool get = g.yontem == "GET", post = g.yontem == "POST";
  if (get && yol == "/api/v1/karsilama")
    return json_cevap(200, json({{"hava", ayar_.hava}, {"marina", ayar_.marina.value("tam_ad", json())}}));
  if (get && yol == "/depo/logo") return dosya_ver("panel:logo");
  if (!basliyor(yol, "/api/sync/")) return json_cevap(404, json({{"message", "Bulunamadı."}}));
  if (post && yol == "/api/sync/etkinlestir") return etkinlestir(g);

  Cihaz* cihaz = nullptr;
  if (auto red = kimlik_denetle(g, cihaz)) return *red;
  Kaynak kaynak{"masaustu", cihaz->id};

  if (post && yol == "/api/sync/nabiz") {
    json govde = g.json_govde();
    // A body that is not an object leaves the last `bekleyen` as it was; the request is answered
    // 200 either way.
    if (govde.is_object()) cihaz->bekleyen = tam_sayi(govde.value("bekleyen", json()));
    return json_cevap(200, json({{"cevrimdisi_sinir_saat", ayar_.sinir_saat},
                                 {"silebilir", ayar_.silebilir},
                                 {"imlec_son", veri_.son_imlec()},
                                 {"sunucu_zamani", simdi_metni()}}));
  }
  if (post && yol == "/api/sync/gonder") return gonder(g, *cihaz);
  if (post && yol == "/api/sync/komut") return komut(g, *cihaz);
  if (get && yol == "/api/sync/degisiklikler") {
    // Where tam_sayi finds no number, reading starts after 0 with a limit of 1000 instead of
    // failing the request.
    int64_t sonra = tam_sayi(json(g.sorgu_degeri("sonra"))).value_or(0);
    int64_t limit = tam_sayi(json(g.sorgu_degeri("limit"))).value_or(1000);
    return Cevap{200, veri_.sayfa_metni(sonra, limit, veri_.son_imlec()), "application/json"};
  }
  if (get && yol == "/api/sync/ayarlar")
    return json_cevap(200, json({{"marina", ayar_.marina},
                                 {"ayarlar", ayar_.genel},
                                 {"moduller_kapali", ayar_.moduller_kapali},
                                 {"silebilir", ayar_.silebilir},
                                 {"yazilir", ayar_.yazilir}}));
  if (post && yol == "/api/sync/cikis") {
    // The device stays in cihazlar_, but kimlik_denetle passes it over from now on, so its key
    // stops working after this answer.
    cihaz->cikti = true;
    return json_cevap(200, json({{"ok", true}}));
  }
  if (post && yol == "/api/sync/sil") return sil(g, *cihaz);
  if (post && yol == "/api/sync/dosya/evrak") return evrak_yukle(g, *cihaz);
  if (post && basliyor(yol, "/api/sync/dosya/tekne/"))
    return tekne_fotografi(g, *cihaz, yol.substr(std::string_view("/api/sync/dosya/tekne/").size()));
  if (get && basliyor(yol, "/api/sync/dosya/evrak/"))
    return dosya_ver("evrak:" + yol.substr(std::string_view("/api/sync/dosya/evrak/").size()));
  if (get && basliyor(yol, "/api/sync/dosya/uye/"))
    return dosya_ver("uye:" + yol.substr(std::string_view("/api/sync/dosya/uye/").size()));
  // The photo is picked by the query's `yol`, the value tekne_fotografi answered with. The rest of
  // the path is not read, unlike in the POST route, where it names the boat.
  if (get && basliyor(yol, "/api/sync/dosya/tekne/")) return dosya_ver("tekne:" + g.sorgu_degeri("yol"));
  if (get && basliyor(yol, "/api/sync/yediemin/dosya/"))
    return dosya_ver("yediemin:" + yol.substr(std::string_view("/api/sync/yediemin/dosya/").size()));
  if (get && yol == "/api/sync/yediemin/bilgi") {
    // Works on a copy, so the number is not written into the settings. It is a preview:
    // yediemin_kaydet asks for the number again when it creates the record.
    json bilgi = ayar_.yediemin.is_object() ? ayar_.yediemin : json::object();
    bilgi["yeni_no"] = sirali_no("YE", veri_.sonraki_id("yediemin_evraklar"));
    return json_cevap(200, bilgi);
  }
  if (post && yol == "/api/sync/yediemin/kaydet") return yediemin_kaydet(g, *cihaz);
  if (post && yol == "/api/sync/yediemin/sil") return yediemin_sil(g, *cihaz);
  if (get && yol == "/api/sync/kamera") return json_cevap(200, kamera_cevabi(ayar_.kamera));
  if (get && yol == "/api/sync/panel-ayarlar") return json_cevap(200, panel_ayarlari());
  if (post && yol == "/api/sync/panel-ayarlar") return panel_kaydet(g);
  return json_cevap(404, json({{"message", "Bulunamadı."}}));
}

// Enrols a device in three steps. Empty fields are gathered and answered together with 422, wrong
// credentials give 401, and the device is created after both checks, so a refused attempt adds
// none. The `anahtar` in the answer is what later requests must send as their Bearer token.
SahteMarina::Cevap SahteMarina::etkinlestir(const GelenIstek& g) {
  std::string kullanici = kirp(g.form_alani("kullanici"));
  // Not trimmed, unlike the user name, because spaces may be part of a password.
  std::string sifre = g.form_alani("sifre");
  std::string uuid = kirp(g.form_alani("cihaz_uuid"));
  json eksik = json::object();
  // The braces make an array holding one text, so `errors` maps a field to a list of messages.
  if (kullanici.empty()) eksik["kullanici"] = {"Kullanıcı adı gerekli."};
  if (sifre.empty()) eksik["sifre"] = {"Şifre gerekli."};
  if (uuid.empty()) eksik["cihaz_uuid"] = {"Cihaz kimliği gerekli."};
  if (!eksik.empty())
    return json_cevap(422, json({{"message", "The given data was invalid."}, {"errors", eksik}}));
  if (kullanici != ayar_.kullanici || sifre != ayar_.sifre)
    return json_cevap(401, json({{"hata", "Kullanıcı adı veya şifre hatalı."}}));
  std::string ad = kirp(g.form_alani("cihaz_adi"));
  Cihaz& c = cihaz_olustur(uuid, ad.empty() ? "Ofis-PC1" : ad);
  c.platform = g.form_alani("platform");
  c.surum = g.form_alani("surum");
  return json_cevap(200, json({{"anahtar", c.anahtar},
                               {"kullanici", ayar_.kullanici_bilgisi},
                               {"marina", ayar_.marina},
                               {"cihaz", {{"id", c.id}, {"uuid", c.uuid}, {"ad", c.ad},
                                          {"platform", c.platform}, {"surum", c.surum}}},
                               {"imlec_son", veri_.son_imlec()},
                               {"cevrimdisi_sinir_saat", ayar_.sinir_saat}}));
}

// One push of record operations or server commands: each operation is
// answered once; a resent id gets the stored result and is not applied again.
namespace {

// Looks for a stored result, then asks `karar`, and calls `uygula` where the outcome needs the
// change made. Results follow the order of the list, but an item left unanswered has no entry, so
// a client must match them by id and not by position. An item without an id is not remembered and
// is applied again when resent. A list that is not an array gives an empty result.
template <class Uygula>
json sonuclari_topla(const json& liste, std::string_view uc, std::map<std::string, json>& sonuclar,
                     const SahteMarina::IslemKarari& karar, Uygula uygula) {
  json cikti = json::array();
  if (!liste.is_array()) return cikti;
  for (const json& islem : liste) {
    std::string id = metin(islem, "id");
    if (auto eski = sonuclar.find(id); !id.empty() && eski != sonuclar.end()) {
      cikti.push_back(eski->second);
      continue;
    }
    // nullopt lets the operation take its normal course. A JSON null leaves it out of the answer,
    // an object is used as the result, and another value becomes the result's `durum`.
    std::optional<json> karari = karar ? karar(uc, islem) : std::nullopt;
    json sonuc;
    if (karari) {
      // Nothing is stored for the id either, so the same operation sent again is decided afresh.
      if (karari->is_null()) continue;  // left unanswered
      sonuc = karari->is_object() ? *karari : json{{"durum", *karari}};
      std::string durum = metin(sonuc, "durum");
      // An outcome that says the change was made must also make it, or later requests would not
      // find the record. The decided fields are then laid over those of `uygula`, so a `sunucu_id`
      // from there stays unless the decision names its own.
      if (durum == "uygulandi" || (uc == "gonder" && durum == "cakisma")) {
        json model = uygula(islem);
        for (const auto& [a, d] : sonuc.items()) model[a] = d;
        sonuc = std::move(model);
      }
    } else {
      sonuc = uygula(islem);
    }
    // Set after the merge, so the answer carries the id that was sent even if the decision or
    // `uygula` filled in another.
    sonuc["id"] = id;
    // Refusals are stored too: a resent id gets the same refusal even when its cause is gone, and
    // a new attempt needs a new id.
    if (!id.empty()) sonuclar[id] = sonuc;
    cikti.push_back(std::move(sonuc));
  }
  return cikti;
}

}  // namespace

// The 200 covers the push as a whole. A refused operation is reported inside `sonuclar` and does
// not stop the ones after it. Results go into the same sonuclar_ that komut uses, so an id must
// not be used for both a record operation and a command.
SahteMarina::Cevap SahteMarina::gonder(const GelenIstek& g, const Cihaz& cihaz) {
  json govde = g.json_govde();
  if (!govde.is_object()) return json_cevap(400, json({{"hata", "Geçersiz istek gövdesi."}}));
  Kaynak kaynak{"masaustu", cihaz.id};
  json sonuclar = sonuclari_topla(govde.value("islemler", json()), "gonder", sonuclar_, karar_,
                                  [&](const json& islem) { return kayit_islemi(islem, kaynak); });
  return json_cevap(200, json({{"sonuclar", sonuclar}}));
}

// Applies one insert, update or delete to veri_ and tells the outcome in `durum`: uygulandi,
// reddedildi or cakisma. The table and uuid are checked first, then references become ids, because
// the conflict check and the store both work with the fields in their stored form.
json SahteMarina::kayit_islemi(const json& islem, const Kaynak& kaynak) {
  auto red = [](std::string metin_) { return json{{"durum", "reddedildi"}, {"hata", std::move(metin_)}}; };
  std::string tablo = metin(islem, "tablo"), tur = metin(islem, "tur"), uuid = metin(islem, "uuid");
  if (!veri_.tablo_var(tablo)) return red("Bilinmeyen tablo: " + tablo);
  if (uuid.empty()) return red("Kayıt kimliği eksik.");
  // Reference fields come as {"uuid": ...}; the server stores the id.
  json alanlar = json::object();
  if (islem.contains("alanlar") && islem["alanlar"].is_object()) {
    for (const auto& [ad, deger] : islem["alanlar"].items()) {
      auto ref = referans_alanlari().find(ad);
      if (ref != referans_alanlari().end() && deger.is_object() && deger.contains("uuid") &&
          deger["uuid"].is_string()) {
        const json* hedef = veri_.bul(ref->second, deger["uuid"].get<std::string>());
        // A uuid that is not found becomes null instead of a refusal, so the record is stored
        // without that link.
        alanlar[ad] = hedef ? (*hedef)["id"] : json();
      } else {
        alanlar[ad] = deger;
      }
    }
  }
  // The conflict check must read this record before guncelle changes it; afterwards the server's
  // earlier values could not be compared.
  const json* mevcut = veri_.bul(tablo, uuid);
  if (tur == "ekle") {
    // A new member gets its member number from the web panel.
    if (tablo == "members" && !mevcut && metin(alanlar, "member_no").empty()) {
      // sonraki_uye_no is given the numbers of the stored members and the new member's type. A
      // number the client sent is kept, and an insert that finds its record again does not come
      // here.
      std::vector<std::string> numaralar;
      for (const json& u : veri_.kayitlar("members")) numaralar.push_back(metin(u, "member_no"));
      alanlar["member_no"] = sonraki_uye_no(metin(alanlar, "member_type"), numaralar);
    }
    // A creation resent under a new operation id finds its record again.
    json kayit = mevcut ? *veri_.guncelle(tablo, uuid, alanlar, kaynak)
                        : veri_.ekle(tablo, [&] { json a = alanlar; a["uuid"] = uuid; return a; }(), kaynak);
    return {{"durum", "uygulandi"}, {"sunucu_id", kayit["id"]}};
  }
  if (tur == "guncelle") {
    if (mevcut == nullptr) return red("Kayıt sunucuda bulunamadı.");
    // A field changed elsewhere since the client's copy (`onceki`) is a
    // conflict; the last change, this one, stands.
    json cakismalar = json::array();
    const json& onceki = islem.value("onceki", json());
    if (onceki.is_object()) {
      for (const auto& [ad, yeni] : alanlar.items()) {
        if (!onceki.contains(ad)) continue;
        json sunucudaki = mevcut->value(ad, json());
        // A conflict needs the server's value to differ from both the client's old copy and its
        // new value. With 5 in `onceki`, 7 on the server and 9 sent there is one; with 9 on the
        // server both sides agree, and with 5 the field was not changed elsewhere. A field absent
        // from `onceki` is not checked.
        if (sunucudaki != onceki[ad] && sunucudaki != yeni)
          cakismalar.push_back({{"alan", ad}, {"cihaz", yeni}, {"sunucu", sunucudaki},
                                {"kazanan", ayar_.cakismada_sunucu_kazanir ? "sunucu" : "cihaz"}});
      }
    }
    // Dropping the losing fields leaves the server's values in place while the rest of the update
    // goes through. It waits for the loop above to end, since erasing from `alanlar` while walking
    // it would invalidate the iterator.
    if (ayar_.cakismada_sunucu_kazanir)
      for (const json& c : cakismalar) alanlar.erase(c["alan"].get<std::string>());
    veri_.guncelle(tablo, uuid, alanlar, kaynak);
    if (cakismalar.empty()) return {{"durum", "uygulandi"}};
    return {{"durum", "cakisma"}, {"cakismalar", cakismalar}};
  }
  if (tur == "sil") {
    veri_.sil(tablo, uuid, kaynak);  // already gone counts as done
    return {{"durum", "uygulandi"}};
  }
  return red("Geçersiz işlem türü.");
}

// Commands take the same road as record operations, with komut_uygula doing the work. Because `uc`
// is "komut" here, a decided cakisma is answered without running the command.
SahteMarina::Cevap SahteMarina::komut(const GelenIstek& g, const Cihaz& cihaz) {
  json govde = g.json_govde();
  if (!govde.is_object()) return json_cevap(400, json({{"hata", "Geçersiz istek gövdesi."}}));
  Kaynak kaynak{"masaustu", cihaz.id};
  json sonuclar =
      sonuclari_topla(govde.value("komutlar", json()), "komut", sonuclar_, karar_, [&](const json& k) {
        auto r = komut_uygula(veri_, kaynak, metin(k, "komut"), k.value("veri", json()));
        // A failed command is a refusal inside the 200 answer, with its error text as `hata`. A
        // successful one keeps its own fields and gains `durum`.
        if (!r) return json{{"durum", "reddedildi"}, {"hata", r.error()}};
        json sonuc = *r;
        sonuc["durum"] = "uygulandi";
        return sonuc;
      });
  return json_cevap(200, json({{"sonuclar", sonuclar}}));
}

// The first failing check answers: kind, right to delete, PIN, then the record. With deletion
// switched off even the right PIN gets 403.
SahteMarina::Cevap SahteMarina::sil(const GelenIstek& g, const Cihaz& cihaz) {
  json govde = g.json_govde();
  std::string tur = metin(govde, "tur"), kayit = metin(govde, "kayit"), pin = metin(govde, "pin");
  auto t = silme_turleri().find(tur);
  if (t == silme_turleri().end()) return json_cevap(422, json({{"hata", "Geçersiz silme türü."}}));
  if (!ayar_.silebilir) return json_cevap(403, json({{"message", "This action is unauthorized."}}));
  // A wrong PIN is a refusal of the request, not a lack of rights (403
  // would switch the client's delete buttons off).
  if (pin != ayar_.silme_pin) return json_cevap(422, json({{"hata", "Silme PIN kodu hatalı."}}));
  // The table name comes from silme_turleri and not from the request, so a table outside that map
  // cannot be reached from here.
  if (!veri_.sil(t->second.first, kayit, {"masaustu", cihaz.id}))
    return json_cevap(422, json({{"hata", "Kayıt bulunamadı ya da zaten silinmiş."}}));
  return json_cevap(200, json({{"ok", true}, {"mesaj", t->second.second + " silindi."}}));
}

// Gathers the field errors before answering, so a form gets them in one 422. Past that answer
// `dosya` and `uye` cannot be null, which the code building the record relies on.
SahteMarina::Cevap SahteMarina::evrak_yukle(const GelenIstek& g, const Cihaz& cihaz) {
  Kaynak kaynak{"masaustu", cihaz.id};
  const GelenParca* dosya = g.parca("dosya");
  std::string uuid = parca_metni(g, "uuid");
  json hatalar = json::object();
  if (dosya == nullptr || dosya->dosya_adi.empty()) hatalar["dosya"] = {"Dosya seçilmedi."};
  else if (dosya->icerik.size() > en_buyuk_evrak) hatalar["dosya"] = {"Dosya en fazla 10 MB olabilir."};
  if (uuid.empty()) hatalar["uuid"] = {"Evrak kimliği gerekli."};
  const json* uye = veri_.bul("members", parca_metni(g, "uye"));
  if (uye == nullptr) hatalar["uye"] = {"Üye bulunamadı."};
  std::string tekne_uuid = parca_metni(g, "tekne");
  // No boat uuid means a document without a boat; a uuid that is given but not found is an error.
  const json* tekne = tekne_uuid.empty() ? nullptr : veri_.bul("boats", tekne_uuid);
  if (!tekne_uuid.empty() && tekne == nullptr) hatalar["tekne"] = {"Tekne bulunamadı."};
  if (!hatalar.empty()) return json_cevap(422, json({{"message", "The given data was invalid."}, {"errors", hatalar}}));

  // The same document sent again (an answer lost on the way) is stored once.
  if (const json* var = veri_.bul("member_documents", uuid))
    return json_cevap(200, json({{"ok", true}, {"id", (*var)["id"]}, {"uuid", uuid}}));
  std::string baslik = parca_metni(g, "baslik");
  std::string kategori = parca_metni(g, "kategori");
  // Empty fields get a fallback: the category becomes diger and the title the file's name.
  // `uyeye_gorunur` is true for the text "1" alone, so an absent part gives false.
  json evrak = veri_.ekle("member_documents",
                          {{"uuid", uuid},
                           {"member_id", (*uye)["id"]},
                           {"boat_id", tekne ? (*tekne)["id"] : json()},
                           {"kategori", kategori.empty() ? "diger" : kategori},
                           {"baslik", baslik.empty() ? dosya->dosya_adi : baslik},
                           {"orijinal_ad", dosya->dosya_adi},
                           {"mime", dosya->icerik_turu},
                           {"boyut", dosya->icerik.size()},
                           {"yukleyen_tur", "ofis"},
                           {"uyeye_gorunur", parca_metni(g, "uyeye_gorunur") == "1"},
                           {"gecerlilik_bitis", metin_ya_da_bos(parca_metni(g, "gecerlilik_bitis"))},
                           {"notlar", metin_ya_da_bos(parca_metni(g, "notlar"))},
                           {"incelendi_at", nullptr}},
                          kaynak);
  // The bytes are kept apart from the record. The download route builds the same key from "evrak:"
  // and the uuid in its path, so the two places must change together.
  dosyalar_["evrak:" + uuid] = {dosya->icerik_turu, dosya->icerik};
  // 201 marks a document stored now; the repeat above answers 200 with the same fields.
  return json_cevap(201, json({{"ok", true}, {"id", evrak["id"]}, {"uuid", uuid}}));
}

// Adds the photo's path to the boat's `photos` and keeps its bytes under that path. When `islem`
// is given, the answer is stored under it, so a resend gets the same path back, with 200 instead
// of 201, and no second photo is added.
SahteMarina::Cevap SahteMarina::tekne_fotografi(const GelenIstek& g, const Cihaz& cihaz, const std::string& tekne) {
  const json* t = veri_.bul("boats", tekne);
  if (t == nullptr) return json_cevap(404, json({{"hata", "Tekne bulunamadı."}}));
  const GelenParca* foto = g.parca("foto");
  if (foto == nullptr || foto->dosya_adi.empty())
    return json_cevap(422, json({{"errors", {{"foto", {"Fotoğraf seçilmedi."}}}}}));
  if (!basliyor(foto->icerik_turu, "image/"))
    return json_cevap(422, json({{"errors", {{"foto", {"Yalnız resim dosyası yüklenebilir."}}}}}));
  std::string islem = parca_metni(g, "islem");
  // sonuclar_ also holds the results of pushed operations under their bare ids; the prefix keeps
  // the two kinds apart.
  std::string anahtar = "tekne_foto:" + islem;
  if (auto eski = sonuclar_.find(anahtar); !islem.empty() && eski != sonuclar_.end())
    return json_cevap(200, eski->second);
  auto nokta = foto->dosya_adi.rfind('.');
  // The dot is kept: "Deniz.JPG" gives ".jpg", and a name without a dot gives no extension.
  std::string uzanti = nokta == std::string::npos ? "" : kucuk_harf(foto->dosya_adi.substr(nokta));
  // For the boat with id 12, `islem` "abcdef123456" and a .jpg file this gives
  // tekneler/12/abcdef12.jpg. Without `islem` a random name takes its place.
  std::string yol = "tekneler/" + std::to_string((*t)["id"].get<int64_t>()) + "/" +
                    (islem.empty() ? rastgele_onaltilik(8) : islem.substr(0, 8)) + uzanti;
  json fotolar = t->value("photos", json::array());
  // value() gives its default when the key is absent, not when it holds null, so a null `photos`
  // has to be turned into a list here before push_back.
  if (!fotolar.is_array()) fotolar = json::array();
  fotolar.push_back(yol);
  veri_.guncelle("boats", tekne, {{"photos", fotolar}}, {"masaustu", cihaz.id});
  dosyalar_["tekne:" + yol] = {foto->icerik_turu, foto->icerik};
  json cevap = {{"ok", true}, {"yol", yol}};
  if (!islem.empty()) sonuclar_[anahtar] = cevap;
  return json_cevap(201, cevap);
}

// Serves the download routes from one map, where the key's prefix, such as "evrak:" or "panel:",
// keeps the kinds of file apart. A file stored without a type goes out as
// application/octet-stream.
SahteMarina::Cevap SahteMarina::dosya_ver(const std::string& anahtar) {
  auto it = dosyalar_.find(anahtar);
  if (it == dosyalar_.end()) return json_cevap(404, json({{"hata", "Dosya bulunamadı."}}));
  return Cevap{200, it->second.icerik, it->second.mime.empty() ? "application/octet-stream" : it->second.mime};
}

// Creates or updates a yediemin_evraklar record from a form. The order is repeat check,
// validation, the record, its lines, removed documents and new uploads. The record is written
// before the rest because they are tied to it through evrak["id"], and veri_ is not changed until
// validation has passed.
SahteMarina::Cevap SahteMarina::yediemin_kaydet(const GelenIstek& g, const Cihaz& cihaz) {
  Kaynak kaynak{"masaustu", cihaz.id};
  json a = koseli_adlari_ac(metin_parcalari(g));
  std::string islem = metin(a, "islem");
  std::string anahtar = "yediemin:" + islem;
  if (auto eski = sonuclar_.find(anahtar); !islem.empty() && eski != sonuclar_.end())
    return json_cevap(200, eski->second);

  const json* mevcut = nullptr;
  // An empty `evrak` asks for a new record; one that is given but not found is an error and does
  // not create one.
  if (!metin(a, "evrak").empty()) {
    mevcut = veri_.bul("yediemin_evraklar", metin(a, "evrak"));
    if (mevcut == nullptr) return json_cevap(422, json({{"hata", "Yediemin evrakı bulunamadı."}}));
  }
  std::string tur = metin(a, "tur").empty() ? "acik" : metin(a, "tur");
  json hatalar = json::object();
  if (tur != "acik" && tur != "kapali") hatalar["tur"] = {"Evrak türü geçersiz."};
  if (kirp(metin(a, "baslik")).empty()) hatalar["baslik"] = {"Başlık gerekli."};
  if (!hatalar.empty()) return json_cevap(422, json({{"message", "The given data was invalid."}, {"errors", hatalar}}));

  // Dates come from a date-and-time field ("YYYY-MM-DDTHH:MM").
  auto zaman = [](std::string s) -> json {
    if (s.empty()) return nullptr;
    std::replace(s.begin(), s.end(), 'T', ' ');
    // YYYY-MM-DDTHH:MM is 16 characters long and gets :00 for the seconds; a text that already has
    // them is 19 long and is not extended.
    if (s.size() == 16) s += ":00";
    return s;
  };
  json alanlar = {{"tur", tur},
                  {"baslik", kirp(metin(a, "baslik"))},
                  {"kurum", metin_ya_da_bos(metin(a, "kurum"))},
                  {"evrak_tarihi", zaman(metin(a, "evrak_tarihi"))},
                  {"kapanis_tarihi", zaman(metin(a, "kapanis_tarihi"))},
                  {"kapanis_kurum", metin_ya_da_bos(metin(a, "kapanis_kurum"))},
                  {"not", metin_ya_da_bos(metin(a, "not"))},
                  {"islem_yapan", metin_ya_da_bos(metin(a, "islem_yapan"))},
                  {"islem_yapan_gorev", metin_ya_da_bos(metin(a, "islem_yapan_gorev"))}};
  json evrak;
  if (mevcut != nullptr) {
    // The result can be dereferenced because `mevcut` showed that the record exists. `evrak` is a
    // copy, so it stays usable through the writes that follow.
    evrak = *veri_.guncelle("yediemin_evraklar", metin(*mevcut, "uuid"), alanlar, kaynak);
    // The form's lines replace the old ones: these are deleted here and the sent ones added below.
    // An update sent without `kalemler` therefore leaves the record with no lines.
    for (const json& k : veri_.kayitlar("yediemin_kalemler"))
      if (k["evrak_id"] == evrak["id"]) veri_.sil("yediemin_kalemler", metin(k, "uuid"), kaynak);
  } else {
    // Given on creation alone, so an update keeps the number the record already has.
    alanlar["evrak_no"] = sirali_no("YE", veri_.sonraki_id("yediemin_evraklar"));
    alanlar["deleted_at"] = nullptr;
    if (alanlar["evrak_tarihi"].is_null()) alanlar["evrak_tarihi"] = simdi_metni();
    evrak = veri_.ekle("yediemin_evraklar", alanlar, kaynak);
  }
  if (a.contains("kalemler") && a["kalemler"].is_array()) {
    for (const json& k : a["kalemler"]) {
      // A line names its product by uuid or else by name. A name is first compared exactly with
      // the stored products, so two lines with the same new name share the product the first one
      // adds. A line with neither is skipped.
      const json* urun = veri_.bul("yediemin_urunler", metin(k, "urun"));
      json urun_id;
      if (urun != nullptr) {
        urun_id = (*urun)["id"];
      } else {
        std::string ad = kirp(metin(k, "urun_ad"));
        if (ad.empty()) continue;
        for (const json& u : veri_.kayitlar("yediemin_urunler"))
          if (metin(u, "ad") == ad) urun_id = u["id"];
        if (urun_id.is_null())
          urun_id = veri_.ekle("yediemin_urunler", {{"ad", ad}, {"varsayilan_birim", metin(k, "birim")}}, kaynak)["id"];
      }
      // An amount that sayi cannot read is stored as 0; the line is kept.
      veri_.ekle("yediemin_kalemler",
                 {{"evrak_id", evrak["id"]}, {"urun_id", urun_id}, {"miktar", sayi(k, "miktar").value_or(0)},
                  {"birim", metin(k, "birim")}},
                 kaynak);
    }
  }
  if (a.contains("dosya_sil") && a["dosya_sil"].is_array()) {
    // The record form names a document by its uuid; an id is taken too.
    std::set<std::string> silinecek;
    for (const json& d : a["dosya_sil"])
      if (d.is_string()) silinecek.insert(d.get<std::string>());
    // The evrak_id comparison keeps a form from removing documents of another record. A removed
    // document is marked with `deleted_at`; its bytes stay in dosyalar_.
    for (const json& d : veri_.kayitlar("yediemin_dosyalar"))
      if ((silinecek.contains(metin(d, "uuid")) || silinecek.contains(std::to_string(d["id"].get<int64_t>()))) &&
          d["evrak_id"] == evrak["id"])
        veri_.guncelle("yediemin_dosyalar", metin(d, "uuid"), {{"deleted_at", simdi_metni()}}, kaynak);
  }
  // New documents are numbered after the highest `sira` found for this record, and gaps are not
  // filled: with 1, 2 and 5 stored, two uploads get 6 and 7.
  int sira = 0;
  for (const json& d : veri_.kayitlar("yediemin_dosyalar"))
    if (d["evrak_id"] == evrak["id"]) sira = std::max(sira, d.value("sira", 0));
  for (const GelenParca& p : g.parcalar) {
    // Several files arrive as repeated parts of this one name. A file field left empty comes from
    // browsers as a part with no file name, and is skipped.
    if (p.ad != "dosyalar[]" || p.dosya_adi.empty()) continue;
    json d = veri_.ekle("yediemin_dosyalar",
                        {{"evrak_id", evrak["id"]}, {"sira", ++sira}, {"orijinal_ad", p.dosya_adi},
                         {"mime", p.icerik_turu}, {"boyut", p.icerik.size()}, {"deleted_at", nullptr}},
                        kaynak);
    // No uuid is passed to ekle, so it is read from the record that came back; the download route
    // looks the file up by it.
    dosyalar_["yediemin:" + metin(d, "uuid")] = {p.icerik_turu, p.icerik};
  }
  json cevap = {{"ok", true}, {"evrak_no", evrak["evrak_no"]}, {"uuid", evrak["uuid"]}};
  // Stored at the end, so a form refused above can be corrected and sent again with the same
  // `islem`.
  if (!islem.empty()) sonuclar_[anahtar] = cevap;
  return json_cevap(200, cevap);
}

// A record already marked as deleted counts as not found, so a second deletion gets 422 and the
// first time of deletion stands.
SahteMarina::Cevap SahteMarina::yediemin_sil(const GelenIstek& g, const Cihaz& cihaz) {
  json govde = g.json_govde();
  if (metin(govde, "pin") != ayar_.silme_pin) return json_cevap(422, json({{"hata", "Silme PIN kodu hatalı."}}));
  const json* e = veri_.bul("yediemin_evraklar", metin(govde, "evrak"));
  if (e == nullptr || !e->value("deleted_at", json()).is_null())
    return json_cevap(422, json({{"hata", "Yediemin evrakı bulunamadı."}}));
  // The server keeps deleted records in its archive.
  veri_.guncelle("yediemin_evraklar", metin(*e, "uuid"), {{"deleted_at", simdi_metni()}}, {"masaustu", cihaz.id});
  return json_cevap(200, json({{"ok", true}, {"mesaj", "Yediemin evrakı silindi."}}));
}

// Starts from a copy of the saved settings and adds what is worked out on each call: the names of
// today's birthdays and, once a logo is stored, its address. Neither is written back into ayar_
// here.
json SahteMarina::panel_ayarlari() const {
  json p = ayar_.panel.is_object() ? ayar_.panel : json::object();
  json dogum = json::array();
  std::string bugun = bugun_metni().substr(5);
  for (const json& u : veri_.kayitlar("members")) {
    std::string d = metin(u, "birth_date");
    // In YYYY-MM-DD the five characters from index 5 are month and day, so the year does not
    // count. The length check comes first because substr throws when the text is shorter than the
    // start index.
    if (d.size() >= 10 && d.substr(5, 5) == bugun && metin(u, "status") == "active")
      dogum.push_back(metin(u, "first_name") + " " + metin(u, "last_name"));
  }
  p["bugun_dogum_gunu"] = dogum;
  if (dosyalar_.contains("panel:logo")) p["logo_url"] = adres() + "/depo/logo";
  return p;
}

// Takes the settings as a form or as a JSON body, brings both to one shape and finishes its checks
// before the first write. A top-level key replaces its stored value whole, so fields left out
// inside a sent object are lost and the client must send that object complete.
SahteMarina::Cevap SahteMarina::panel_kaydet(const GelenIstek& g) {
  json veri_govde;
  const GelenParca* logo = g.parca("logo");
  if (!g.parcalar.empty()) {
    veri_govde = koseli_adlari_ac(metin_parcalari(g));
    // A form sends booleans as "1"/"0" and numbers as digits; store them as
    // a JSON body would have sent them.
    std::function<void(json&, const std::string&)> tiple = [&](json& j, const std::string& ad) {
      if (j.is_object() || j.is_array()) {
        // Elements of an array are typed under the array's own name, since they have no key of
        // their own.
        for (auto it = j.begin(); it != j.end(); ++it) tiple(*it, j.is_object() ? it.key() : ad);
      } else if (j.is_string()) {
        // `s` refers to the text inside `j`, so it must not be read once `j` has been assigned.
        const std::string& s = j.get_ref<const std::string&>();
        // Flags are told by name before digits are looked at, or "1" under `published` would
        // become the number 1. Elsewhere "12" becomes 12, while a text of ten or more digits stays
        // a text.
        if (basliyor(ad, "show_") || ad == "published" || ad == "enabled" || ad == "is_published")
          j = (s == "1" || s == "true");
        else if (rakamlar(s) && s.size() < 10)
          j = std::stoll(s);
      }
    };
    tiple(veri_govde, "");
  } else {
    veri_govde = g.json_govde();
  }
  if (!veri_govde.is_object()) return json_cevap(400, json({{"hata", "Geçersiz istek gövdesi."}}));
  std::string bolum = metin(veri_govde, "section");
  if (std::find(panel_bolumleri.begin(), panel_bolumleri.end(), bolum) == panel_bolumleri.end())
    return json_cevap(422, json({{"hata", "Geçersiz bölüm."}}));
  if (logo != nullptr && !basliyor(logo->icerik_turu, "image/"))
    return json_cevap(422, json({{"errors", {{"logo", {"Logo bir resim dosyası olmalı."}}}}}));
  // `section` steers the request and is not a setting; left in, the loop below would save it.
  veri_govde.erase("section");
  // Indexing by key throws on a value that is neither an object nor null, so another type is
  // replaced first.
  if (!ayar_.panel.is_object()) ayar_.panel = json::object();
  for (const auto& [anahtar, deger] : veri_govde.items()) ayar_.panel[anahtar] = deger;
  if (bolum == "general" && veri_govde.contains("general") && veri_govde["general"].is_object()) {
    const json& genel = veri_govde["general"];
    // The welcome, discovery and settings answers read the names from ayar_.marina and not from
    // the panel, so they are copied there. An empty name leaves the old one.
    if (!metin(genel, "name").empty()) ayar_.marina["tam_ad"] = metin(genel, "name");
    if (!metin(genel, "short_name").empty()) ayar_.marina["kisa_ad"] = metin(genel, "short_name");
  }
  // Must come before the answer is built, because panel_ayarlari adds `logo_url` when this key
  // exists.
  if (logo != nullptr) dosyalar_["panel:logo"] = {logo->icerik_turu, logo->icerik};
  return json_cevap(200, json({{"ok", true}, {"mesaj", "Ayarlar kaydedildi."}, {"ayarlar", panel_ayarlari()}}));
}

}  // namespace dokvara::test
