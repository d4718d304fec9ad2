#include "lib/dagitici.h"

#include <exception>
#include <memory>
#include <set>

#include "lib/ayar.h"
#include "temel/is_parcacigi.h"

namespace dokvara {

using nlohmann::json;

namespace {

// The body, with an exception that escapes it turned into the call's error:
// the page is answered, and a lock its holder left by the exception stays
// broken for everyone after.
CagriSonucu govdeyi_calistir(const KomutTanimi& k, KomutOrtami& o) {
  try {
    return k.govde(o);
  } catch (...) {
    return hata(yakalanan_hata_metni());
  }
}

// Arguments in table order, the lock check, the body, the answer.
void calistir(platform::Kabuk& kabuk, Uygulama& u, const KomutTanimi& k, platform::Cagri& cagri) {
  Argumanlar argumanlar(k.ad, cagri.argumanlar);
  for (const ArgumanTanimi& tanim : k.argumanlar) {
    if (auto okundu = argumanlar.denetle(tanim); !okundu) {
      hata_gonder(cagri, std::move(okundu).error());
      return;
    }
  }
  if (k.kilit_denetimi) {
    if (auto acik = kilit_denetle(u); !acik) {
      hata_gonder(cagri, std::move(acik).error());
      return;
    }
  }
  KomutOrtami ortam{kabuk, u, argumanlar};
  if (k.metin_govde != nullptr) {
    Sonuc<std::string> metin = [&]() -> Sonuc<std::string> {
      try {
        return k.metin_govde(ortam);
      } catch (...) {
        return hata(yakalanan_hata_metni());
      }
    }();
    if (metin) cagri.kanal->deger(std::move(*metin));
    else hata_gonder(cagri, std::move(metin).error());
    return;
  }
  yanit_gonder(cagri, govdeyi_calistir(k, ortam));
}

// The task starter: takes the call over and runs it on a detached thread of
// its own (tasks may wait minutes for the network or the sync lock, so they
// never share a fixed pool). Whatever goes wrong, the call is answered: the
// page's promise must not stay pending forever.
void gorev_baslat(platform::Kabuk& kabuk, Uygulama& u, const KomutTanimi& k, platform::Cagri& cagri) {
  auto is = std::make_shared<platform::Cagri>(std::move(cagri));
  auto basladi = is_parcacigi_baslat([&kabuk, &u, k, is] { calistir(kabuk, u, k, *is); },
                                     [is](const std::string& metin) { hata_gonder(*is, metin); });
  if (!basladi) hata_gonder(*is, std::move(basladi).error());
}

}  // namespace

Sonuc<KomutTablosu> KomutTablosu::olustur(std::initializer_list<KomutListesi> listeler) {
  KomutTablosu tablo;
  std::set<std::string_view> adlar;
  for (KomutListesi liste : listeler) {
    for (const KomutTanimi& k : liste) {
      if (k.ad.empty()) return hata("Komut tablosunda adı boş bir komut var.");
      if (!adlar.insert(k.ad).second)
        return hata("Komut tablosunda " + std::string(k.ad) + " iki kez geçiyor.");
      tablo.komutlar_.push_back(k);
    }
  }
  return tablo;
}

const KomutTanimi* KomutTablosu::bul(std::string_view ad) const {
  for (const KomutTanimi& k : komutlar_)
    if (k.ad == ad) return &k;
  return nullptr;
}

bool komut_dagitici(const KomutTablosu& tablo, platform::Kabuk& kabuk, Uygulama& u, platform::Cagri& cagri) {
  const KomutTanimi* k = tablo.bul(cagri.ad);
  if (k == nullptr || k->govde == nullptr) return false;

  if (k->calisma == Calisma::Gorev) {
    gorev_baslat(kabuk, u, *k, cagri);
  } else if (kabuk.ana_is_parcacigi_mi()) {
    calistir(kabuk, u, *k, cagri);
  } else {
    auto is = std::make_shared<platform::Cagri>(std::move(cagri));
    kabuk.ana_is([&kabuk, &u, k = *k, is] { calistir(kabuk, u, k, *is); });
  }
  return true;
}

Sonuc<std::string> yanit_govdesi(const json& deger) {
  try {
    return json_yaz(deger);
  } catch (const json::exception& e) {
    return hata(e.what());
  }
}

void yanit_gonder(platform::Cagri& cagri, CagriSonucu sonuc) {
  if (!sonuc) {
    hata_gonder(cagri, std::move(sonuc).error());
    return;
  }
  auto metin = yanit_govdesi(*sonuc);
  if (!metin) {
    hata_gonder(cagri, std::move(metin).error());
    return;
  }
  cagri.kanal->deger(std::move(*metin));
}

void hata_gonder(platform::Cagri& cagri, std::string metin) { cagri.kanal->hata(std::move(metin)); }

Sonuc<JsonNesnesi> nesne_argumani(const platform::Cagri& cagri, std::string_view anahtar) {
  return Argumanlar(cagri.ad, cagri.argumanlar).nesne(anahtar);
}

}  // namespace dokvara
