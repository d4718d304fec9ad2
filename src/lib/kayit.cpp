#include "lib/kayit.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "lib/ayar.h"
#include "lib/json_tarama.h"
#include "temel/json_ascii.h"
#include "temel/denetim.h"

namespace dokvara {

using nlohmann::json;

namespace {

constexpr std::string_view SUNUCU_ID_OKU = "SELECT sunucu_id FROM kayit WHERE tablo = ?1 AND uuid = ?2";
constexpr std::string_view KAYIT_OKU =
    "SELECT sunucu, sunucu_id, veri FROM kayit WHERE tablo = ?1 AND uuid = ?2";
constexpr std::string_view BEKLEYENLER_OKU =
    "SELECT tur, alanlar FROM giden WHERE tablo = ?1 AND uuid = ?2 AND durum = 'bekliyor' "
    "ORDER BY sira";
constexpr std::string_view YUKLEME_SAY =
    "SELECT count(*) FROM yukleme WHERE hedef = ?1 AND durum = 'bekliyor'";
constexpr std::string_view KAYIT_SIL = "DELETE FROM kayit WHERE tablo = ?1 AND uuid = ?2";
constexpr std::string_view VERI_YAZ =
    "UPDATE kayit SET veri = ?3, degisti = ?4 WHERE tablo = ?1 AND uuid = ?2";
constexpr std::string_view BEKLEYEN_UUIDLER =
    "SELECT DISTINCT uuid FROM giden WHERE tablo = ?1 AND durum = 'bekliyor'";
constexpr std::string_view GORUNUMLER_OKU =
    "SELECT uuid, sunucu_id, veri, sunucu IS NULL FROM kayit WHERE tablo = ?1";
constexpr std::string_view GORUNUM_BOYU =
    "SELECT count(*), total(octet_length(veri)) + total(octet_length(uuid)) FROM kayit WHERE tablo = ?1";
constexpr std::string_view SUNUCU_KOPYASI_YAZ =
    "INSERT INTO kayit (tablo, uuid, sunucu_id, sunucu, veri, degisti) VALUES (?1, ?2, ?3, ?4, ?4, ?5)\n"
    "ON CONFLICT(tablo, uuid) DO UPDATE SET sunucu_id = excluded.sunucu_id, sunucu = excluded.sunucu, "
    "veri = excluded.veri, degisti = excluded.degisti";
constexpr std::string_view KAYDIN_BEKLEYENLERI =
    "SELECT count(*) FROM giden WHERE tablo = ?1 AND uuid = ?2 AND durum = 'bekliyor'";
constexpr std::string_view YEREL_KAYITLAR = "SELECT tablo, uuid, veri FROM kayit WHERE sunucu IS NULL";
constexpr std::string_view YEREL_KAYIT_OKU =
    "SELECT veri FROM kayit WHERE tablo = ?1 AND uuid = ?2 AND sunucu IS NULL";
constexpr std::string_view UUID_BUL = "SELECT uuid FROM kayit WHERE tablo = ?1 AND sunucu_id = ?2";
constexpr std::string_view SUNUCU_KAYITLARINI_SIL = "DELETE FROM kayit WHERE sunucu IS NOT NULL";
constexpr std::string_view SUNUCU_ID_YAZ =
    "UPDATE kayit SET sunucu_id = ?3 WHERE tablo = ?1 AND uuid = ?2 AND sunucu_id IS NULL";
constexpr std::string_view KAYIT_SAYISI = "SELECT count(*) FROM kayit";

// A text parsed as a JSON object; anything else (absent, damaged, another
// JSON value) is an empty object.
json nesne_ya_da_bos(std::optional<std::string_view> metin) {
  if (!metin) return json::object();
  auto deger = json_oku(*metin);
  if (!deger || !deger->is_object()) return json::object();
  return std::move(*deger);
}

json nesne_ya_da_bos(const std::optional<std::string>& metin) {
  return metin ? nesne_ya_da_bos(std::string_view(*metin)) : json::object();
}

// The server id of a referenced record; nothing when it is unknown, has no
// id yet, or cannot be read.
std::optional<int64_t> sunucu_id_bul(vt::Baglanti& b, std::string_view tablo,
                                     std::string_view uuid) {
  auto oku = [&]() -> Sonuc<std::optional<int64_t>> {
    vt::Deyim d = TRY(b.hazirla(SUNUCU_ID_OKU));
    TRY(d.bagla(1, tablo));
    TRY(d.bagla(2, uuid));
    if (!TRY(d.adim())) return std::optional<int64_t>();
    if (TRY(d.sutun_turu(0)) != SQLITE_INTEGER) return std::optional<int64_t>();
    return d.tamsayi(0);
  };
  auto sonuc = oku();
  if (!sonuc) return std::nullopt;
  return *sonuc;
}

struct Bekleyen {
  std::string tur;
  std::optional<std::string> alanlar;
};

Sonuc<std::optional<KayitSatiri>> kayit_oku(vt::Baglanti& b, std::string_view tablo,
                                            std::string_view uuid) {
  vt::Deyim d = TRY(b.hazirla(KAYIT_OKU));
  TRY(d.bagla(1, tablo));
  TRY(d.bagla(2, uuid));
  if (!TRY(d.adim())) return std::optional<KayitSatiri>();
  KayitSatiri satir;
  satir.sunucu = TRY(d.metin(0));
  // A damaged view only loses what the recompute would carry over from it.
  if (TRY(d.sutun_turu(2)) == SQLITE_TEXT) satir.veri = TRY(d.metin(2));
  return std::optional<KayitSatiri>(std::move(satir));
}

// The pending operations of one record in queue order. A row that is not a
// (text, text or NULL) pair is skipped.
Sonuc<std::vector<Bekleyen>> bekleyenleri_oku(vt::Baglanti& b, std::string_view tablo,
                                              std::string_view uuid) {
  vt::Deyim d = TRY(b.hazirla(BEKLEYENLER_OKU));
  TRY(d.bagla(1, tablo));
  TRY(d.bagla(2, uuid));
  std::vector<Bekleyen> liste;
  while (TRY(d.adim())) {
    if (TRY(d.sutun_turu(0)) != SQLITE_TEXT) continue;
    int alan_turu = TRY(d.sutun_turu(1));
    if (alan_turu != SQLITE_TEXT && alan_turu != SQLITE_NULL) continue;
    std::optional<std::string> tur = TRY(d.metin(0));
    std::optional<std::string> alanlar = TRY(d.metin(1));
    if (!tur) continue;
    liste.push_back(Bekleyen{std::move(*tur), std::move(alanlar)});
  }
  return liste;
}

}  // namespace

std::optional<std::string_view> referans_tablosu(std::string_view alan) {
  for (const auto& r : REFERANS_ALANLARI)
    if (r.alan == alan) return r.tablo;
  return std::nullopt;
}

void alanlari_birlestir(vt::Baglanti& b, json& hedef, const json& alanlar) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  if (!hedef.is_object() || !alanlar.is_object()) return;
  for (const auto& [alan, deger] : alanlar.items()) {
    auto tablo = referans_tablosu(alan);
    auto uuid = deger.is_object() ? deger.find("uuid") : deger.end();
    if (tablo && deger.is_object() && uuid != deger.end() && uuid->is_string()) {
      const auto& referans = uuid->get_ref<const std::string&>();
      auto sid = sunucu_id_bul(b, *tablo, referans);
      hedef[alan] = sid ? json(*sid) : json(nullptr);
      auto ref = hedef.find("_ref");
      if (ref == hedef.end()) ref = hedef.emplace("_ref", json::object()).first;
      if (ref->is_object()) (*ref)[alan] = referans;
      continue;
    }
    if (auto ref = hedef.find("_ref"); ref != hedef.end() && ref->is_object()) ref->erase(alan);
    hedef[alan] = deger;
  }
}

namespace {

// The recompute from the row as read (nothing: no row).
Sonuc<void> gorunumu_kur(vt::Baglanti& b, std::string_view tablo, std::string_view uuid,
                         std::optional<KayitSatiri> satir, std::optional<std::string>* yazilan) {
  std::vector<Bekleyen> bekleyenler = TRY(bekleyenleri_oku(b, tablo, uuid));

  json gorunum;
  if (satir && satir->sunucu) {
    gorunum = satir->sunucu_nesnesi ? std::move(*satir->sunucu_nesnesi) : nesne_ya_da_bos(satir->sunucu);
  } else {
    bool ekle_var = false;
    for (const auto& islem : bekleyenler) ekle_var = ekle_var || islem.tur == "ekle";
    if (!ekle_var) {
      // Neither a server copy nor a pending creation: only a member document
      // waiting as an upload keeps its row. A failing count is returned rather
      // than taken for "no upload", which would delete that document's row.
      vt::Deyim say = TRY(b.hazirla(YUKLEME_SAY));
      TRY(say.bagla(1, uuid));
      if (!TRY(say.adim())) return hata("Yükleme sayısı okunamadı.");
      if (TRY(say.tamsayi(0)).value_or(0) > 0) return {};
      return vt::yurut(b, KAYIT_SIL, tablo, uuid);
    }
    gorunum = json::object();
    // The creation stamp lives only in the view (the queued fields lack it);
    // carry it over so that the record keeps its place in date-sorted lists.
    if (satir) {
      json onceki = nesne_ya_da_bos(satir->veri);
      if (auto it = onceki.find("created_at"); it != onceki.end())
        gorunum["created_at"] = std::move(*it);
    }
  }

  bool silindi = false;
  for (const auto& islem : bekleyenler) {
    if (islem.tur == "sil") {
      silindi = true;
      continue;
    }
    alanlari_birlestir(b, gorunum, nesne_ya_da_bos(islem.alanlar));
  }
  if (silindi) gorunum["_silindi"] = true;
  gorunum["uuid"] = std::string(uuid);

  std::string metin = json_yaz(gorunum);
  vt::Deyim yaz = TRY(b.hazirla(VERI_YAZ));
  TRY(yaz.bagla(1, tablo));
  TRY(yaz.bagla(2, uuid));
  TRY(yaz.bagla(3, metin));
  TRY(yaz.bagla(4, yerel_simdi()));
  TRY(yaz.calistir());
  if (yazilan) *yazilan = std::move(metin);
  return {};
}

}  // namespace

Sonuc<void> kayit_yenile(vt::Baglanti& b, std::string_view tablo, std::string_view uuid) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  return gorunumu_kur(b, tablo, uuid, TRY(kayit_oku(b, tablo, uuid)), nullptr);
}

Sonuc<void> kayit_yenile(vt::Baglanti& b, std::string_view tablo, std::string_view uuid, KayitSatiri satir,
                         std::optional<std::string>* yazilan) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  if (yazilan) yazilan->reset();
  if (satir.sunucu_nesnesi && !satir.sunucu_nesnesi->is_object()) satir.sunucu_nesnesi.reset();
  return gorunumu_kur(b, tablo, uuid, std::move(satir), yazilan);
}


namespace {

// The top-level keys that send a view down the parser's road: the four that
// `tablolar` sets over fields of the same name, and the deletion mark.
constexpr std::string_view OZEL_ANAHTARLAR[] = {"_u", "_sid", "_yeni", "_bekleyen", "_silindi"};

// A text as a JSON string; a plain uuid needs no escaping.
void json_metni_ekle(std::string& cikti, std::string_view metin) {
  const bool duz = std::all_of(metin.begin(), metin.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
  });
  if (duz) {
    cikti += '"';
    cikti += metin;
    cikti += '"';
  } else {
    json_ascii_ekle(cikti, json_yaz(json(std::string(metin))));
  }
}

// The four keys of a row, in the order the JSON writer sorts them.
void satir_anahtarlari_ekle(std::string& cikti, bool bekleyen, std::optional<int64_t> sid, std::string_view uuid,
                            bool yeni) {
  cikti += bekleyen ? std::string_view("\"_bekleyen\":true,\"_sid\":") : std::string_view("\"_bekleyen\":false,\"_sid\":");
  if (sid) {
    char sayi[24];
    const auto [son, _] = std::to_chars(sayi, sayi + sizeof sayi, *sid);
    cikti.append(sayi, son);
  } else {
    cikti += "null";
  }
  cikti += ",\"_u\":";
  json_metni_ekle(cikti, uuid);
  cikti += yeni ? std::string_view(",\"_yeni\":true") : std::string_view(",\"_yeni\":false");
}

// A set of texts that a view of a text can be looked up in without making
// a string of it.
struct MetinOzeti {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using MetinKumesi = std::unordered_set<std::string, MetinOzeti, std::equal_to<>>;

}  // namespace

Sonuc<std::size_t> tablo_gorunumleri_boyu(vt::Baglanti& b, std::string_view tablo) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(GORUNUM_BOYU));
  TRY(d.bagla(1, tablo));
  if (!TRY(d.adim())) return std::size_t{0};
  const int64_t satir = TRY(d.tamsayi(0)).value_or(0);
  const double metin = TRY(d.ondalik(1)).value_or(0);
  // Per row: the comma, the four keys with a server id of up to 20 digits
  // and the quotes of the uuid; and a quarter more for the escapes of
  // characters beyond ASCII (room reserved and never written costs no
  // memory: its pages are never touched).
  constexpr std::size_t SATIR_EKI = 1 + 25 + 20 + 7 + 1 + 14;
  const auto metin_bayti = static_cast<std::size_t>(metin);
  return metin_bayti + metin_bayti / 4 + static_cast<std::size_t>(satir) * SATIR_EKI + 2;
}

Sonuc<void> tablo_gorunumleri_yaz(vt::Baglanti& b, std::string_view tablo, std::string& cikti) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  MetinKumesi bekleyen;
  {
    vt::Deyim d = TRY(b.hazirla(BEKLEYEN_UUIDLER));
    TRY(d.bagla(1, tablo));
    while (TRY(d.adim())) {
      if (auto uuid = TRY(d.metin(0))) bekleyen.insert(std::move(*uuid));
    }
  }

  const std::size_t bas = cikti.size();
  cikti += '[';
  vt::Deyim d = TRY(b.hazirla(GORUNUMLER_OKU));
  TRY(d.bagla(1, tablo));
  while (TRY(d.adim())) {
    const std::string_view uuid = TRY(d.metin_yeri(0)).value_or("");
    const bool bekliyor = !bekleyen.empty() && bekleyen.contains(uuid);
    const std::optional<int64_t> sid =
        TRY(d.sutun_turu(1)) == SQLITE_INTEGER ? TRY(d.tamsayi(1)) : std::optional<int64_t>();
    const bool yeni = TRY(d.tamsayi(3)).value_or(0) != 0;
    const std::optional<std::string_view> veri = TRY(d.metin_yeri(2));
    const std::size_t satir_basi = cikti.size();
    if (cikti.size() > bas + 1) cikti += ',';
    if (!gorunum_satiri_yaz(cikti, uuid, sid, yeni, bekliyor, veri)) cikti.resize(satir_basi);
  }
  cikti += ']';
  return {};
}

bool gorunum_satiri_yaz(std::string& cikti, std::string_view uuid, std::optional<int64_t> sid, bool yeni,
                        bool bekliyor, std::optional<std::string_view> veri) {
  // The stored text itself when it is a well-formed object that holds none
  // of the keys to set or to look at: the four keys go after its members.
  std::optional<NesneTaramasi> tarama;
  if (veri) tarama = json_nesnesi_tara(*veri, OZEL_ANAHTARLAR);
  if (tarama && !tarama->izlenen_anahtar) {
    json_ascii_ekle(cikti, veri->substr(0, tarama->kapanis));
    if (!tarama->bos) cikti += ',';
    satir_anahtarlari_ekle(cikti, bekliyor, sid, uuid, yeni);
    cikti += '}';
    return true;
  }

  // Otherwise through the parser: a damaged view or one that is not an
  // object counts as an empty object; a waiting deletion is left out.
  json gorunum = nesne_ya_da_bos(veri);
  if (auto sil = gorunum.find("_silindi"); sil != gorunum.end() && sil->is_boolean() && sil->get<bool>())
    return false;
  gorunum["_bekleyen"] = bekliyor;
  gorunum["_sid"] = sid ? json(*sid) : json();
  gorunum["_yeni"] = yeni;
  gorunum["_u"] = std::string(uuid);
  json_ascii_ekle(cikti, json_yaz(gorunum));
  return true;
}

Sonuc<json> tablo_gorunumleri(vt::Baglanti& b, std::string_view tablo) {
  std::string metin;
  TRY(tablo_gorunumleri_yaz(b, tablo, metin));
  auto satirlar = json_oku(metin);
  if (!satirlar) return hata("Kayıt görünümleri okunamadı.");
  return std::move(*satirlar);
}

// ---- What the pull writes --------------------------------------------------

Sonuc<SunucuKopyasiYazici> SunucuKopyasiYazici::hazirla(vt::Baglanti& b, bool bekleyen_olabilir) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim yaz = TRY(b.hazirla(SUNUCU_KOPYASI_YAZ));
  std::optional<vt::Deyim> bekleyen;
  if (bekleyen_olabilir) bekleyen.emplace(TRY(b.hazirla(KAYDIN_BEKLEYENLERI)));
  return SunucuKopyasiYazici(b, std::move(yaz), std::move(bekleyen));
}

Sonuc<void> SunucuKopyasiYazici::yaz(std::string_view tablo, std::string_view uuid, int64_t sunucu_id,
                                     std::string_view sunucu, std::string_view zaman) {
  // Each write resets the statement and binds every parameter anew.
  yaz_.sifirla();
  TRY(yaz_.bagla(1, tablo));
  TRY(yaz_.bagla(2, uuid));
  TRY(yaz_.bagla(3, sunucu_id));
  TRY(yaz_.bagla(4, sunucu));
  TRY(yaz_.bagla(5, zaman));
  TRY(yaz_.calistir());
  if (!bekleyen_) return {};

  vt::Deyim& say = *bekleyen_;
  say.sifirla();
  TRY(say.bagla(1, tablo));
  TRY(say.bagla(2, uuid));
  if (!TRY(say.adim())) return hata("Bekleyen işlem sayısı okunamadı.");
  if (TRY(say.tamsayi(0)).value_or(0) < 1) return {};
  return kayit_yenile(*b_, tablo, uuid);
}

Sonuc<std::vector<YerelKayit>> yerel_kayitlar(vt::Baglanti& b) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  std::vector<YerelKayit> kayitlar;
  vt::Deyim d = TRY(b.hazirla(YEREL_KAYITLAR));
  while (TRY(d.adim())) {
    auto tablo = TRY(d.metin(0));
    auto uuid = TRY(d.metin(1));
    auto veri = TRY(d.metin(2));
    if (tablo && uuid && veri) kayitlar.push_back({std::move(*tablo), std::move(*uuid), std::move(*veri)});
  }
  return kayitlar;
}

Sonuc<std::optional<std::string>> yerel_kayit_gorunumu(vt::Baglanti& b, std::string_view tablo,
                                                       std::string_view uuid) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(YEREL_KAYIT_OKU));
  TRY(d.bagla(1, tablo));
  TRY(d.bagla(2, uuid));
  if (!TRY(d.adim())) return std::optional<std::string>();
  return d.metin(0);
}

UuidAnisi::UuidAnisi(std::string_view uuid) : desen_("%\"" + std::string(uuid) + "\"%") {}

bool UuidAnisi::aniyor(const std::string& veri) const {
  return sqlite3_strlike(desen_.c_str(), veri.c_str(), 0) == 0;
}

Sonuc<void> yerel_kayitlari_yenile(vt::Baglanti& b) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  const std::vector<YerelKayit> kayitlar = TRY(yerel_kayitlar(b));
  for (const YerelKayit& k : kayitlar) TRY(kayit_yenile(b, k.tablo, k.uuid));
  return {};
}

Sonuc<std::optional<std::string>> sunucu_id_ile_uuid(vt::Baglanti& b, std::string_view tablo,
                                                     int64_t sunucu_id) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(UUID_BUL));
  TRY(d.bagla(1, tablo));
  TRY(d.bagla(2, sunucu_id));
  if (!TRY(d.adim())) return std::optional<std::string>();
  return d.metin(0);
}

Sonuc<void> kayit_sil(vt::Baglanti& b, std::string_view tablo, std::string_view uuid) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  return vt::yurut(b, KAYIT_SIL, tablo, uuid);
}

Sonuc<void> sunucu_kayitlarini_sil(vt::Baglanti& b) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  return vt::yurut(b, SUNUCU_KAYITLARINI_SIL);
}

Sonuc<void> sunucu_id_yaz(vt::Baglanti& b, std::string_view tablo, std::string_view uuid, int64_t sunucu_id) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  return vt::yurut(b, SUNUCU_ID_YAZ, tablo, uuid, sunucu_id);
}

Sonuc<int64_t> kayit_sayisi(vt::Baglanti& b) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  return b.tek_tamsayi(KAYIT_SAYISI);
}

}  // namespace dokvara
