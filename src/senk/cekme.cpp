#include "senk/cekme.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "lib/ayar.h"
#include "lib/giden.h"
#include "lib/gunluk.h"
#include "lib/kayit.h"
#include "lib/olay.h"
#include "lib/veritabani.h"
#include "senk/cekme_sayfasi.h"
#include "temel/bellek.h"
#include "temel/is_parcacigi.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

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
  std::map<std::string, int64_t, std::less<>> tablo_sayilari;  // its keys are the page's tables
  std::map<std::string, int64_t, std::less<>> kaynaklar;
  // The figures of its progress event.
  int64_t imlec = 0;
  int64_t hedef = 0;
  bool bitti = false;
};

// One more for `ad`; the key is made only the first time.
void say(std::map<std::string, int64_t, std::less<>>& sayilar, std::string_view ad) {
  auto it = sayilar.find(ad);
  if (it == sayilar.end()) it = sayilar.emplace(std::string(ad), 0).first;
  ++it->second;
}

// An upsert: the new server copy (with pending edits laid over it again),
// then, outside the first download, the local-only records that mention it.
Sonuc<void> upsert_yaz(vt::Baglanti& b, SunucuKopyasiYazici& yazici, const Degisiklik& g, bool ilk_mod,
                       YerelKayitlar& yereller) {
  const std::string_view uuid = *g.uuid;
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
  std::optional<std::string> uuid;
  if (g.uuid) uuid.emplace(*g.uuid);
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

// Step 5 and the cursor of step 7 for one page, inside the open transaction;
// what the page gave goes to `sonuc`. On failure the caller undoes the page.
SenkSonuc<void> sayfa_uygula(vt::Baglanti& b, SunucuKopyasiYazici& yazici, const Sayfa& sayfa,
                             const SayfaAyarlari& ayar, bool ilk_mod, YerelKayitlar& yereller, SayfaSonucu& sonuc) {
  for (const Degisiklik& g : sayfa.degisiklikler) {
    say(sonuc.tablo_sayilari, g.t);
    const bool kendi = g.c.has_value() && *g.c == ayar.cihaz_id;

    std::optional<std::string> silinen;
    std::optional<std::string_view> akis_uuid;
    if (g.upsert) {
      if (!g.uuid) continue;  // passed over entirely
      VT_TRY(upsert_yaz(b, yazici, g, ilk_mod, yereller));
      akis_uuid = g.uuid;
    } else {
      silinen = VT_TRY(silme_yaz(b, g, yereller));
      akis_uuid = silinen;
    }

    if (kendi) continue;
    if (!ilk_mod && g.k != "ilk" && akis_uuid) akis_ekle(b, g.t, *akis_uuid, g.upsert ? "U" : "D", g.k, std::nullopt);
    say(sonuc.kaynaklar, g.k);
  }

  // The cursor is committed with the page's rows: never rows without the
  // cursor that says they are in.
  VT_TRY(ayar_yaz(b, "imlec", std::to_string(sayfa.imlec)));
  if (!sayfa.daha_var) (void)ayar_yaz(b, "son_eslesme", yerel_simdi());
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
  std::string govde = SENK_TRY(senk_istek_govdesi(istemci, a.base, a.anahtar, "GET", sayfa_yolu(a.imlec)));
  // A reply without its list of changes (cut, not JSON, empty, `{}`) is no
  // page at all: taken for "no changes" it would end the pull as complete.
  std::optional<Sayfa> sayfa = sayfa_oku(std::move(govde), a.imlec);
  if (!sayfa) return senk_hatasi(SenkHatasi::red(DEGISIKLIK_YANITI_YOK));
  return std::move(*sayfa);
}

// The pages after the current one, asked for and read on a thread of their
// own ahead of the writing, so that the network, the server's work and the
// reading of the replies overlap the transactions: each request is made from
// the cursor the reply before it gave, exactly the request the page loop
// makes next, and at most `derinlik` pages wait read. A page is handed out
// only for the very request the loop would make itself; anything else drops
// what was read ahead and is asked anew. Reading ahead ends with a reply that
// says nothing more follows, does not move the cursor, or failed.
//
//   idle --baslat(k)--> reading from k --(reply; room)--> next request
//        <--stop: the last reply, or sifirla/destructor (waits for the request
//           under way, at most the client's time-out)
class OnOkuma {
 public:
  OnOkuma(std::shared_ptr<HttpIstemci> istemci, std::size_t derinlik)
      : istemci_(std::move(istemci)), derinlik_(std::max<std::size_t>(derinlik, 1)) {}
  ~OnOkuma() { sifirla(); }
  OnOkuma(const OnOkuma&) = delete;
  OnOkuma& operator=(const OnOkuma&) = delete;

  // Reads ahead from `anahtar` on, unless that is already the next page read.
  void baslat(const IstekAnahtari& anahtar) {
    {
      std::lock_guard<std::mutex> k(m_);
      if (const auto s = siradaki(); s && *s == anahtar) return;
    }
    sifirla();
    std::lock_guard<std::mutex> k(m_);
    sonraki_istek_ = anahtar;
    okuyor_ = true;
    dur_ = false;
    auto is = beklenen_is_parcacigi_baslat([this, anahtar] { oku(anahtar); },
                                           [this](const std::string&) { bitir(); });
    if (is) {
      is_ = std::move(*is);
    } else {
      okuyor_ = false;  // no thread: the loop asks itself
      sonraki_istek_.reset();
    }
  }

  // Whether the page of `anahtar` is in hand (or its request failed), so
  // that al() hands it out at once.
  bool hazir(const IstekAnahtari& anahtar) {
    std::lock_guard<std::mutex> k(m_);
    return !okunanlar_.empty() && okunanlar_.front().first == anahtar;
  }

  SenkSonuc<Sayfa> al(const HttpIstemci& istemci, const IstekAnahtari& anahtar) {
    {
      std::unique_lock<std::mutex> k(m_);
      cv_.wait(k, [&] { return !okunanlar_.empty() || !okuyor_; });
      if (!okunanlar_.empty() && okunanlar_.front().first == anahtar) {
        SenkSonuc<Sayfa> sayfa = std::move(okunanlar_.front().second);
        okunanlar_.pop_front();
        cv_.notify_all();
        return sayfa;
      }
    }
    sifirla();
    return sayfa_iste(istemci, anahtar);
  }

 private:
  // The request of the page the loop takes next: the first one read, else
  // the one the thread makes next; nothing when not reading ahead. Requires
  // m_ held.
  std::optional<IstekAnahtari> siradaki() const {
    return okunanlar_.empty() ? sonraki_istek_ : std::optional(okunanlar_.front().first);
  }

  // The thread: requests one after the other while there is room.
  void oku(IstekAnahtari anahtar) {
    for (;;) {
      {
        std::unique_lock<std::mutex> k(m_);
        cv_.wait(k, [&] { return dur_ || okunanlar_.size() < derinlik_; });
        if (dur_) break;
        sonraki_istek_ = anahtar;
      }
      SenkSonuc<Sayfa> sayfa = sayfa_iste(*istemci_, anahtar);
      const bool devam = sayfa && sayfa->daha_var && sayfa->imlec > anahtar.imlec;
      std::lock_guard<std::mutex> k(m_);
      if (dur_) break;
      okunanlar_.emplace_back(anahtar, std::move(sayfa));
      cv_.notify_all();
      if (!devam) break;
      anahtar.imlec = okunanlar_.back().second->imlec;
      sonraki_istek_ = anahtar;
    }
    bitir();
  }

  void bitir() {
    std::lock_guard<std::mutex> k(m_);
    okuyor_ = false;
    sonraki_istek_.reset();
    cv_.notify_all();
  }

  // Stops reading ahead and drops what was read.
  void sifirla() {
    {
      std::lock_guard<std::mutex> k(m_);
      dur_ = true;
      cv_.notify_all();
    }
    if (is_.joinable()) is_.join();
    std::lock_guard<std::mutex> k(m_);
    okunanlar_.clear();
    sonraki_istek_.reset();
    okuyor_ = false;
  }

  const std::shared_ptr<HttpIstemci> istemci_;
  const std::size_t derinlik_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::pair<IstekAnahtari, SenkSonuc<Sayfa>>> okunanlar_;
  std::optional<IstekAnahtari> sonraki_istek_;  // the thread's next request
  bool okuyor_ = false;
  bool dur_ = false;
  std::thread is_;
};

// The first download writes the whole marina page by page, committed in
// steps (a page, or the pages already in hand after it: a crash keeps every
// committed page with its cursor, and the next run resumes there), but the
// log is not copied back into the database after each commit: automatic
// checkpoints are held back while the download runs, so a commit appends to
// the log without a sync, and one checkpoint at the end copies everything and
// truncates the log to nothing. The page cache is then sized for the grown
// database and the memory the replies took is handed back to the system. A
// download that fails half-way ends the same way, keeping what it committed.
class KontrolNoktasiErtelemesi {
 public:
  explicit KontrolNoktasiErtelemesi(SenkBaglami& s) : s_(s) { ayarla("PRAGMA wal_autocheckpoint = 0;"); }
  ~KontrolNoktasiErtelemesi() {
    ayarla("PRAGMA wal_autocheckpoint = " + std::to_string(OTOMATIK_KONTROL_NOKTASI) +
           "; PRAGMA wal_checkpoint(TRUNCATE);");
    // The pages' replies were read on threads of their own; what they freed
    // stays in those threads' arenas unless it is handed back.
    bos_bellegi_geri_ver();
  }
  KontrolNoktasiErtelemesi(const KontrolNoktasiErtelemesi&) = delete;
  KontrolNoktasiErtelemesi& operator=(const KontrolNoktasiErtelemesi&) = delete;

 private:
  // SQLite's default: a checkpoint once the log passes 1000 pages.
  static constexpr int OTOMATIK_KONTROL_NOKTASI = 1000;

  // Failures change nothing of the download's outcome: the log is then
  // checkpointed by SQLite's own rule at a later commit.
  void ayarla(const std::string& sql) {
    auto tutucu = senk_vt_al(s_);
    if (!tutucu) return;
    vt::Baglanti& b = ***tutucu;
    (void)b.toplu(sql);
    (void)onbellegi_boyutla(b);
  }

  SenkBaglami& s_;
};

// Step 1's settings, under the caller's hold of Uygulama::vt.
Sonuc<SayfaAyarlari> sayfa_ayarlari_oku(vt::Baglanti& b) {
  const Kimlik kimlik = TRY(kimlik_oku(b));
  SayfaAyarlari a;
  a.base = kimlik.base;
  a.anahtar = kimlik.anahtar;
  a.imlec = ondalik_ayar(TRY(ayar_oku(b, "imlec")));
  a.cihaz_id = tamsayi_alani(TRY(ayar_json(b, "cihaz")), "id").value_or(0);
  a.hedef_imlec = ondalik_ayar(TRY(ayar_oku(b, "hedef_imlec")));
  return a;
}

SenkSonuc<SayfaAyarlari> sayfa_ayarlari(SenkBaglami& s) {
  VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
  return VT_TRY(sayfa_ayarlari_oku(**tutucu));
}

// Steps 2 and 3: the page from the cursor of `ayar` (asked for earlier when
// that was this very request), and the request of the page after it set
// going, to be read while this one is written.
SenkSonuc<Sayfa> sayfa_al(SenkBaglami& s, OnOkuma& on_okuma, const SayfaAyarlari& ayar) {
  Sayfa sayfa = SENK_TRY(on_okuma.al(*s.u.istemci, {ayar.base, ayar.anahtar, ayar.imlec}));
  if (sayfa.daha_var && sayfa.imlec <= ayar.imlec) return senk_hatasi(SenkHatasi::red(IMLEC_ILERLEMIYOR));
  if (sayfa.daha_var) on_okuma.baslat({ayar.base, ayar.anahtar, sayfa.imlec});
  return sayfa;
}

// A transaction of the first download goes on with the next page while its
// reply is already in hand, up to this many pages or for this long, so that
// the record index, whose pages every page of random uuids touches all over,
// is written to the log once per group rather than once per page, and the
// database lock is still let go often.
constexpr std::size_t GRUP_SAYFASI = 10;
constexpr std::chrono::milliseconds GRUP_SURESI{300};
// Pages the first download reads ahead of the writing.
constexpr std::size_t ON_OKUMA_DERINLIGI = 4;

// Steps 4 to 8 and the event of step 9: the transaction with the page and
// its cursor, and the commit; in the first download, the pages after it
// whose replies are already in hand join the same transaction (one never
// waits for a reply while holding the lock), each under a savepoint of its
// own. A page that fails is undone alone: the pages before it are
// committed, and the failure is returned after them (as when each page is
// committed on its own). Once committed, each page's figures join `toplam`
// and its progress event goes out, in page order.
// Answers whether more follows the last page written.
SenkSonuc<bool> sayfalari_yaz(SenkBaglami& s, Sayfa sayfa, SayfaAyarlari ayar, bool ilk_mod, OnOkuma& on_okuma,
                              YerelKayitlar& yereller, CekmeSonucu& toplam) {
  std::vector<SayfaSonucu> yazilanlar;
  std::optional<SenkHatasi> sonraki_hata;
  {
    VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
    vt::Baglanti& b = **tutucu;
    vt::Islem islem = VT_TRY(vt::Islem::baslat(b));
    // Writing pages only ever takes waiting rows away, so an outbox without
    // any as the transaction begins spares every upsert its look-up of
    // pending edits.
    const bool bekleyen_var = VT_TRY(bekleyen_sayisi(b)) > 0;
    SunucuKopyasiYazici yazici = VT_TRY(SunucuKopyasiYazici::hazirla(b, bekleyen_var));

    // Outside the first download a transaction holds one page.
    bool yereller_guncel = yereller.guncel_mi(b);
    if (!ilk_mod && !yereller_guncel &&
        std::any_of(sayfa.degisiklikler.begin(), sayfa.degisiklikler.end(),
                    [](const Degisiklik& g) { return g.upsert && g.uuid.has_value(); })) {
      VT_TRY(yereller.oku(b));
      yereller_guncel = true;
    }

    const auto bas = std::chrono::steady_clock::now();
    for (;;) {
      SayfaSonucu sonuc;
      sonuc.imlec = sayfa.imlec;
      sonuc.hedef = std::max(ayar.hedef_imlec, sayfa.imlec);
      sonuc.bitti = !sayfa.daha_var;
      if (yazilanlar.empty()) {
        SENK_TRY(sayfa_uygula(b, yazici, sayfa, ayar, ilk_mod, yereller, sonuc));
      } else {
        VT_TRY(b.toplu("SAVEPOINT sayfa"));
        auto yazildi = sayfa_uygula(b, yazici, sayfa, ayar, ilk_mod, yereller, sonuc);
        if (!yazildi) {
          // Undone alone; should even that fail, nothing of the group is
          // committed (the transaction rolls back as it goes).
          if (!b.toplu("ROLLBACK TO sayfa; RELEASE sayfa")) return std::unexpected(std::move(yazildi).error());
          sonraki_hata = std::move(yazildi).error();
          break;
        }
        VT_TRY(b.toplu("RELEASE sayfa"));
      }
      yazilanlar.push_back(std::move(sonuc));

      if (!ilk_mod || !sayfa.daha_var || yazilanlar.size() >= GRUP_SAYFASI ||
          std::chrono::steady_clock::now() - bas >= GRUP_SURESI)
        break;
      auto okunan = sayfa_ayarlari_oku(b);
      if (!okunan) {
        sonraki_hata = SenkHatasi::red(std::move(okunan).error());
        break;
      }
      // Only a reply already here for exactly the next request joins: the
      // lock is never held while a request is made or waited for.
      if (!on_okuma.hazir({okunan->base, okunan->anahtar, okunan->imlec})) break;
      ayar = std::move(*okunan);
      auto sonraki = sayfa_al(s, on_okuma, ayar);
      if (!sonraki) {
        sonraki_hata = std::move(sonraki).error();
        break;
      }
      sayfa = std::move(*sonraki);
    }
    VT_TRY(islem.onayla());
    if (yereller_guncel && !ilk_mod) yereller.isaretle(b);
  }

  for (const SayfaSonucu& sonuc : yazilanlar) {
    for (const auto& [t, n] : sonuc.tablo_sayilari) {
      toplam.tablolar.insert(t);
      toplam.tablo_sayilari[t] += n;
    }
    for (const auto& [k, n] : sonuc.kaynaklar) toplam.kaynaklar[k] += n;
    if (!ilk_mod) continue;
    json tablolar = json::object();
    for (const auto& [t, n] : toplam.tablo_sayilari) tablolar[t] = n;
    (void)olay_yayinla(s.kabuk, olay::ILK_ILERLEME,
                       {{"imlec", sonuc.imlec},
                        {"hedef", sonuc.hedef},
                        {"tablolar", std::move(tablolar)},
                        {"bitti", sonuc.bitti}});
  }
  if (sonraki_hata) return senk_hatasi(std::move(*sonraki_hata));
  return !yazilanlar.back().bitti;
}

}  // namespace

SenkSonuc<void> degisiklikleri_al(SenkBaglami& s, bool ilk_mod, CekmeSonucu& toplam) {
  std::optional<KontrolNoktasiErtelemesi> erteleme;
  if (ilk_mod) erteleme.emplace(s);
  // The first download reads a few pages ahead, so that a page is in hand
  // when the one before it has been written; a sync cycle's pull one.
  OnOkuma on_okuma(s.u.istemci, ilk_mod ? ON_OKUMA_DERINLIGI : 1);
  YerelKayitlar yereller;
  for (;;) {
    const SayfaAyarlari ayar = SENK_TRY(sayfa_ayarlari(s));
    Sayfa sayfa = SENK_TRY(sayfa_al(s, on_okuma, ayar));
    if (!SENK_TRY(sayfalari_yaz(s, std::move(sayfa), ayar, ilk_mod, on_okuma, yereller, toplam))) return {};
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
