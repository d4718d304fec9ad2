#include "senk/cekme.h"

#include <algorithm>
#include <future>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "lib/ayar.h"
#include "lib/giden.h"
#include "lib/gunluk.h"
#include "lib/kayit.h"
#include "lib/olay.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

// One change record with the defaults of missing or mistyped fields.
struct Degisiklik {
  std::string t;
  int64_t id = 0;
  bool upsert = false;
  std::optional<std::string> uuid;
  std::string v_metni;  // `v` as compact JSON ("null" when missing); upserts only
  std::string k = "web";
  std::optional<int64_t> c;
};

Degisiklik degisiklik_oku(const json& d) {
  Degisiklik g;
  if (!d.is_object()) return g;
  g.t = metin_alani(d, "t").value_or("");
  g.id = tamsayi_alani(d, "id").value_or(0);
  g.upsert = metin_alani(d, "i") == std::optional<std::string>("U");
  auto v = d.find("v");
  g.uuid = metin_alani(d, "u");
  if (!g.uuid && v != d.end()) g.uuid = metin_alani(*v, "uuid");
  if (g.upsert && g.uuid) g.v_metni = v != d.end() ? json_yaz(*v) : std::string("null");
  g.k = metin_alani(d, "k").value_or("web");
  g.c = tamsayi_alani(d, "c");
  return g;
}

// A page as the server sent it, its records read.
struct Sayfa {
  std::vector<Degisiklik> degisiklikler;
  int64_t imlec = 0;
  bool daha_var = false;
};

Sayfa sayfa_oku(const json& yanit, int64_t gonderilen) {
  Sayfa s;
  s.imlec = gonderilen;
  if (!yanit.is_object()) return s;
  if (auto d = yanit.find("degisiklikler"); d != yanit.end() && d->is_array()) {
    s.degisiklikler.reserve(d->size());
    for (const json& ham : *d) s.degisiklikler.push_back(degisiklik_oku(ham));
  }
  s.imlec = tamsayi_alani(yanit, "imlec").value_or(gonderilen);
  auto dv = yanit.find("daha_var");
  s.daha_var = dv != yanit.end() && dv->is_boolean() && dv->get<bool>();
  return s;
}

// The settings a page starts from.
struct SayfaAyarlari {
  std::string base;
  std::string anahtar;
  int64_t imlec = 0;
  int64_t cihaz_id = 0;
  int64_t hedef_imlec = 0;
};

// The records without a server copy, as they stand during one page. Only the
// page's own writes change them meanwhile (the page holds Uygulama::vt), and
// those can only make a record server-backed or remove it, so the set is read
// once and kept in step: each rebuilt record is read back. A record matches an
// upserted uuid exactly as `veri LIKE '%"<uuid>"%'` would.
//
// Between pages another command may add a local-only record. The set is
// kept for the next page only when the connection made no change at all
// since this pull's last write (its total count of changed rows is the
// same); otherwise it is read again.
class YerelKayitlar {
 public:
  // Whether the set read earlier still stands; forgets the mark either way,
  // so that a page that fails leaves the set to be read again.
  bool guncel_mi(vt::Baglanti& b) {
    auto isaret = std::exchange(isaret_, std::nullopt);
    return isaret && *isaret == b.toplam_degisen();
  }
  // The set stands as the database does now.
  void isaretle(vt::Baglanti& b) { isaret_ = b.toplam_degisen(); }

  Sonuc<void> oku(vt::Baglanti& b) {
    kayitlar_.clear();
    kayitlar_ = TRY(yerel_kayitlar(b));
    return {};
  }

  bool bos() const { return kayitlar_.empty(); }

  void cikar(std::string_view tablo, std::string_view uuid) {
    std::erase_if(kayitlar_, [&](const YerelKayit& k) { return k.tablo == tablo && k.uuid == uuid; });
  }

  // Rebuilds every record whose view mentions `uuid` as a quoted text.
  Sonuc<void> ananlari_yenile(vt::Baglanti& b, std::string_view uuid) {
    const UuidAnisi anis(uuid);
    for (std::size_t i = 0; i < kayitlar_.size();) {
      YerelKayit& k = kayitlar_[i];
      if (!anis.aniyor(k.veri)) {
        ++i;
        continue;
      }
      TRY(kayit_yenile(b, k.tablo, k.uuid));
      std::optional<std::string> veri = TRY(yerel_kayit_gorunumu(b, k.tablo, k.uuid));
      if (veri) {
        k.veri = std::move(*veri);
        ++i;
      } else {
        kayitlar_.erase(kayitlar_.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    return {};
  }

 private:
  std::vector<YerelKayit> kayitlar_;
  std::optional<int64_t> isaret_;
};

// What one page gave, merged into the pull's totals once it is committed.
struct SayfaSonucu {
  std::set<std::string> tablolar;
  std::map<std::string, int64_t> kaynaklar;
  std::map<std::string, int64_t> tablo_sayilari;
};

// An upsert: the new server copy (with pending edits laid over it again),
// then, outside the first download, the local-only records that mention it.
Sonuc<void> upsert_yaz(vt::Baglanti& b, SunucuKopyasiYazici& yazici, const Degisiklik& g, bool ilk_mod,
                       YerelKayitlar& yereller) {
  const std::string& uuid = *g.uuid;
  TRY(yazici.yaz(g.t, uuid, g.id, g.v_metni, yerel_simdi()));
  if (!ilk_mod) {
    yereller.cikar(g.t, uuid);
    if (!yereller.bos()) TRY(yereller.ananlari_yenile(b, uuid));
  }
  return {};
}

// The deletion of a record; answers the uuid it removed, or nothing when the
// record is not known here.
Sonuc<std::optional<std::string>> silme_yaz(vt::Baglanti& b, const Degisiklik& g, YerelKayitlar& yereller) {
  std::optional<std::string> uuid = g.uuid;
  if (!uuid) {
    uuid = TRY(sunucu_id_ile_uuid(b, g.t, g.id));
    if (!uuid) return std::optional<std::string>();
  }
  TRY(kayit_sil(b, g.t, *uuid));
  yereller.cikar(g.t, *uuid);

  // A failure here fails the page: committing it would leave the deleted
  // record's edits waiting, to be sent for a record that no longer exists.
  const int64_t reddedilen = TRY(webde_silineni_kapat(b, g.t, *uuid));
  if (reddedilen > 0)
    gunluk_yaz(b, GUNLUK_REDDEDILDI,
               std::to_string(reddedilen) + " bekleyen değişiklik uygulanamadı: kayıt web panelinde silinmiş");
  return uuid;
}

// Steps 4 to 7 of a page: the transaction, the commit and the cursor.
// What the page gave joins `toplam` as soon as it is committed, so that a
// failing cursor write still reports the tables it changed.
SenkSonuc<void> sayfayi_yaz(SenkBaglami& s, const Sayfa& sayfa, const SayfaAyarlari& ayar, bool ilk_mod,
                            YerelKayitlar& yereller, CekmeSonucu& toplam) {
  const std::vector<Degisiklik>& degisiklikler = sayfa.degisiklikler;
  SayfaSonucu sonuc;
  VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
  vt::Baglanti& b = **tutucu;
  vt::Islem islem = VT_TRY(vt::Islem::baslat(b));
  // A page only ever takes waiting rows away, so an outbox without any as the
  // page begins spares every upsert its look-up of pending edits.
  const bool bekleyen_var = VT_TRY(bekleyen_sayisi(b)) > 0;
  SunucuKopyasiYazici yazici = VT_TRY(SunucuKopyasiYazici::hazirla(b, bekleyen_var));

  bool yereller_guncel = yereller.guncel_mi(b);
  if (!ilk_mod && !yereller_guncel &&
      std::any_of(degisiklikler.begin(), degisiklikler.end(),
                  [](const Degisiklik& g) { return g.upsert && g.uuid.has_value(); })) {
    VT_TRY(yereller.oku(b));
    yereller_guncel = true;
  }

  for (const Degisiklik& g : degisiklikler) {
    sonuc.tablolar.insert(g.t);
    ++sonuc.tablo_sayilari[g.t];
    const bool kendi = g.c.has_value() && *g.c == ayar.cihaz_id;

    std::optional<std::string> akis_uuid;
    if (g.upsert) {
      if (!g.uuid) continue;  // passed over entirely
      VT_TRY(upsert_yaz(b, yazici, g, ilk_mod, yereller));
      akis_uuid = g.uuid;
    } else {
      akis_uuid = VT_TRY(silme_yaz(b, g, yereller));
    }

    if (kendi) continue;
    if (!ilk_mod && g.k != "ilk" && akis_uuid) akis_ekle(b, g.t, *akis_uuid, g.upsert ? "U" : "D", g.k, std::nullopt);
    ++sonuc.kaynaklar[g.k];
  }

  VT_TRY(islem.onayla());
  toplam.tablolar.merge(sonuc.tablolar);
  for (const auto& [k, n] : sonuc.kaynaklar) toplam.kaynaklar[k] += n;
  for (const auto& [t, n] : sonuc.tablo_sayilari) toplam.tablo_sayilari[t] += n;

  VT_TRY(ayar_yaz(b, "imlec", std::to_string(sayfa.imlec)));
  if (!sayfa.daha_var) (void)ayar_yaz(b, "son_eslesme", yerel_simdi());
  if (yereller_guncel && !ilk_mod) yereller.isaretle(b);
  return {};
}

std::string sayfa_yolu(int64_t imlec) {
  return "/api/sync/degisiklikler?sonra=" + std::to_string(imlec) + "&limit=" + std::to_string(SAYFA_BOYU);
}

// What a page request is made of.
struct IstekAnahtari {
  std::string base, anahtar;
  int64_t imlec = 0;
  bool operator==(const IstekAnahtari&) const = default;
};

// The page of one request, its records read.
SenkSonuc<Sayfa> sayfa_iste(const HttpIstemci& istemci, const IstekAnahtari& a) {
  const json yanit = SENK_TRY(senk_istek(istemci, a.base, a.anahtar, "GET", sayfa_yolu(a.imlec)));
  // A reply without its list of changes (cut, not JSON, empty, `{}`) is no
  // page at all: taken for "no changes" it would end the pull as complete.
  auto liste = yanit.is_object() ? yanit.find("degisiklikler") : yanit.end();
  if (!yanit.is_object() || liste == yanit.end() || !liste->is_array())
    return senk_hatasi(SenkHatasi::red(DEGISIKLIK_YANITI_YOK));
  return sayfa_oku(yanit, a.imlec);
}

// The next page, asked for and read on a thread of its own while the current
// page is written, so that the network, the server's work and the reading of
// the reply overlap the transaction. It is handed out only for the very
// request the page loop would make itself; anything else is asked anew.
class OnIstek {
 public:
  void baslat(std::shared_ptr<HttpIstemci> istemci, IstekAnahtari anahtar) {
    anahtar_ = anahtar;
    try {
      sayfa_ = std::async(std::launch::async, [istemci = std::move(istemci), a = std::move(anahtar)] {
        return sayfa_iste(*istemci, a);
      });
    } catch (const std::system_error&) {
      sayfa_ = {};  // no thread: the loop asks itself
    }
  }

  SenkSonuc<Sayfa> al(const HttpIstemci& istemci, const IstekAnahtari& anahtar) {
    if (sayfa_.valid()) {
      SenkSonuc<Sayfa> hazir = sayfa_.get();
      if (anahtar == anahtar_) return hazir;
    }
    return sayfa_iste(istemci, anahtar);
  }

 private:
  IstekAnahtari anahtar_;
  // Waited for on destruction: a pull that ends early waits for the request
  // under way (at most the client's time-out).
  std::future<SenkSonuc<Sayfa>> sayfa_;
};

SenkSonuc<SayfaAyarlari> sayfa_ayarlari(SenkBaglami& s) {
  VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
  vt::Baglanti& b = **tutucu;
  const Kimlik kimlik = VT_TRY(kimlik_oku(b));
  SayfaAyarlari a;
  a.base = kimlik.base;
  a.anahtar = kimlik.anahtar;
  a.imlec = ondalik_ayar(VT_TRY(ayar_oku(b, "imlec")));
  a.cihaz_id = tamsayi_alani(VT_TRY(ayar_json(b, "cihaz")), "id").value_or(0);
  a.hedef_imlec = ondalik_ayar(VT_TRY(ayar_oku(b, "hedef_imlec")));
  return a;
}

}  // namespace

SenkSonuc<void> degisiklikleri_al(SenkBaglami& s, bool ilk_mod, CekmeSonucu& toplam) {
  OnIstek on_istek;
  YerelKayitlar yereller;
  for (;;) {
    const SayfaAyarlari ayar = SENK_TRY(sayfa_ayarlari(s));
    const Sayfa sayfa = SENK_TRY(on_istek.al(*s.u.istemci, {ayar.base, ayar.anahtar, ayar.imlec}));
    if (sayfa.daha_var && sayfa.imlec <= ayar.imlec) return senk_hatasi(SenkHatasi::red(IMLEC_ILERLEMIYOR));

    // The next page is asked for while this one is written; it is used only
    // if the next round reads the same cursor and credentials back.
    if (sayfa.daha_var) on_istek.baslat(s.u.istemci, {ayar.base, ayar.anahtar, sayfa.imlec});
    SENK_TRY(sayfayi_yaz(s, sayfa, ayar, ilk_mod, yereller, toplam));

    if (ilk_mod) {
      json tablolar = json::object();
      for (const auto& [t, n] : toplam.tablo_sayilari) tablolar[t] = n;
      (void)olay_yayinla(s.kabuk, olay::ILK_ILERLEME,
                         {{"imlec", sayfa.imlec},
                          {"hedef", std::max(ayar.hedef_imlec, sayfa.imlec)},
                          {"tablolar", std::move(tablolar)},
                          {"bitti", !sayfa.daha_var}});
    }
    if (!sayfa.daha_var) return {};
  }
}

SenkSonuc<void> sunucu_sifirlandi(SenkBaglami& s) {
  VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
  vt::Baglanti& b = **tutucu;
  VT_TRY(sunucu_kayitlarini_sil(b));
  VT_TRY(ayar_yaz(b, "imlec", "0"));
  gunluk_yaz(b, GUNLUK_ALINDI, SIFIRLANDI_METNI);
  return {};
}

SenkSonuc<void> yerel_kayitlari_yenile(SenkBaglami& s) {
  VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
  vt::Baglanti& b = **tutucu;
  vt::Islem islem = VT_TRY(vt::Islem::baslat(b));
  VT_TRY(::dokvara::yerel_kayitlari_yenile(b));
  VT_TRY(islem.onayla());
  return {};
}

std::string kaynak_etiketi(const std::string& kaynak) {
  if (kaynak == "masaustu") return "diğer bilgisayar";
  if (kaynak == "mobil") return "mobil uygulama";
  if (kaynak == "web") return "web panel";
  return "sunucu";
}

std::optional<std::string> alindi_metni(const std::map<std::string, int64_t>& kaynaklar) {
  int64_t toplam = 0;
  std::string ogeler;
  for (const auto& [k, n] : kaynaklar) {
    if (n <= 0) continue;
    toplam += n;
    if (!ogeler.empty()) ogeler += ", ";
    ogeler += std::to_string(n) + " · " + kaynak_etiketi(k);
  }
  if (toplam <= 0) return std::nullopt;
  return std::to_string(toplam) + " değişiklik alındı (" + ogeler + ")";
}

}  // namespace dokvara::senk
