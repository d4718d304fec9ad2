/*
 * Turns the text of one change-log reply into a page of change records. sayfa_oku first walks the
 * text once with sayfa_tara, and when that gives nothing it builds a JSON tree of the same text in
 * sayfa_agactan_oku. On both roads the records hold views, not strings of their own: into the
 * reply kept in the page's `metin`, or into the strings kept in its `yazilanlar`. The records
 * therefore must not outlive their page, and a rule changed on one road has to be changed on the
 * other.
 */
#include "senk/cekme_sayfasi.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "lib/ayar.h"
#include "lib/json_tarama.h"
#include "senk/senk_istek.h"
#include "temel/json_oku.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

// ---- The strict pass -------------------------------------------------------

using Tur = JsonAkisi::Tur;

// The last occurrence of a scalar field of a change record.
struct Alan {
  Tur tur = Tur::Yok;  // Yok: missing
  // `tur` says which of the two values counts. A repeated key can leave a value from its earlier
  // occurrence here, so test `tur` before reading either.
  JsonMetni metin;
  std::string_view sayi;
};

// Values other than texts and numbers are stepped over with just their type kept, so `"id": null`
// ends as no number and later becomes 0.
bool alan_oku(JsonAkisi& a, Alan& alan) {
  alan.tur = a.siradaki();
  if (alan.tur == Tur::Metin) return a.metin_oku(alan.metin);
  if (alan.tur == Tur::Sayi) return a.sayi_oku(alan.sayi);
  return a.atla();
}

std::optional<int64_t> tamsayi(const Alan& alan) {
  return alan.tur == Tur::Sayi ? json_tamsayisi(alan.sayi) : std::nullopt;
}

// A string field's text: its bytes in the reply, or decoded into the page.
std::string_view metin_gorunumu(Sayfa& s, const JsonMetni& m) {
  if (!m.kacisli) return m.ham;
  // The view points into the stored string, so strings added to `yazilanlar` later must not move
  // this one.
  return s.yazilanlar.emplace_back(json_metni_coz(m.ham));
}

// The `uuid` of an object `v` already checked: its last occurrence, when
// that is a string.
std::optional<std::string_view> v_uuid(Sayfa& s, std::string_view v) {
  JsonAkisi a(v);
  std::optional<std::string_view> uuid;
  JsonMetni anahtar;
  if (!a.nesne_ac()) return std::nullopt;
  while (a.sonraki_uye(anahtar)) {
    if (!json_metni_esit(anahtar, "uuid")) {
      a.atla();
      continue;
    }
    // Forgotten before the new value is looked at: `{"uuid":"a","uuid":5}` gives no uuid, not "a".
    uuid.reset();
    JsonMetni m;
    if (a.siradaki() == Tur::Metin) {
      if (a.metin_oku(m)) uuid = metin_gorunumu(s, m);
    } else {
      a.atla();
    }
  }
  return uuid;
}

// One element of the list; false when the text is broken.
bool degisiklik_tara(JsonAkisi& a, Sayfa& s, Degisiklik& g) {
  if (a.siradaki() != Tur::Nesne) return a.atla();  // every field missing
  a.nesne_ac();
  Alan t, id, i, u, k, c;
  Tur v_tur = Tur::Yok;
  MetinAraligi v_aralik;
  bool v_bosluklu = false;
  JsonMetni ad;
  while (a.sonraki_uye(ad)) {
    // The keys are one character; an escaped one is decoded first.
    const std::string cozulmus = ad.kacisli ? json_metni_coz(ad.ham) : std::string();
    const std::string_view anahtar = ad.kacisli ? std::string_view(cozulmus) : ad.ham;
    Alan* hedef = nullptr;
    if (anahtar.size() == 1) {
      switch (anahtar[0]) {
        case 't': hedef = &t; break;
        case 'i': hedef = &i; break;
        case 'u': hedef = &u; break;
        case 'k': hedef = &k; break;
        case 'c': hedef = &c; break;
        case 'v':
          v_tur = a.siradaki();
          if (!a.atla(&v_aralik, &v_bosluklu)) return false;
          // Goes on with the next member of the while loop; `v` is kept as a span and must not
          // reach the skip below, which would consume another value.
          continue;
        default: break;
      }
    } else if (anahtar == "id") {
      hedef = &id;
    }
    if (!(hedef ? alan_oku(a, *hedef) : a.atla())) return false;
  }
  // The member loop ends both at the closing brace and on broken text; this tells them apart.
  if (a.bozuk()) return false;

  const std::string_view metin = *s.metin;
  if (t.tur == Tur::Metin) g.t = metin_gorunumu(s, t.metin);
  g.id = tamsayi(id).value_or(0);
  // Whatever is not the text "U", a missing field included, makes the record a deletion for the
  // page writer.
  g.upsert = i.tur == Tur::Metin && json_metni_esit(i.metin, "U");
  // The span is an offset into the whole reply, so `a` has to be walking the very text held in
  // `s.metin`.
  const std::string_view v = metin.substr(v_aralik.bas, v_aralik.son - v_aralik.bas);
  if (u.tur == Tur::Metin) g.uuid = metin_gorunumu(s, u.metin);
  else if (v_tur == Tur::Nesne) g.uuid = v_uuid(s, v);
  if (g.upsert && g.uuid) {
    if (v_tur == Tur::Yok) {
      g.v_metni = "null";
    } else if (!v_bosluklu) {
      g.v_metni = v;
    } else {
      // Written with blanks: stored in compact form, as it is stored always.
      std::optional<json> deger = json_oku(v);
      if (!deger) return false;
      g.v_metni = s.yazilanlar.emplace_back(json_yaz(*deger));
    }
  }
  if (k.tur == Tur::Metin) g.k = metin_gorunumu(s, k.metin);
  // Stays empty when missing, unlike `id`: the writer compares it with a device id that itself
  // falls back to 0, and a 0 here could pass for this computer's own change.
  g.c = tamsayi(c);
  return true;
}

// The list; the page's records are those of the last list of the reply.
bool liste_tara(JsonAkisi& a, Sayfa& s) {
  s.degisiklikler.clear();
  if (!a.dizi_ac()) return false;
  while (a.sonraki_oge()) {
    // The record is filled in place, so a failure leaves a partial one behind; sayfa_tara then
    // drops the whole page.
    if (!degisiklik_tara(a, s, s.degisiklikler.emplace_back())) return false;
  }
  return !a.bozuk();
}

// ---- The parser's road -----------------------------------------------------

std::string_view sakla(Sayfa& s, std::string metin) { return s.yazilanlar.emplace_back(std::move(metin)); }

// `v_metni`: the record's text as the reply holds it, in compact form, when
// it could be found there.
Degisiklik degisiklik_oku(Sayfa& s, const json& d, std::optional<std::string_view> v_metni) {
  Degisiklik g;
  if (!d.is_object()) return g;
  if (auto t = metin_alani(d, "t")) g.t = sakla(s, std::move(*t));
  g.id = tamsayi_alani(d, "id").value_or(0);
  g.upsert = metin_alani(d, "i") == std::optional<std::string>("U");
  auto v = d.find("v");
  std::optional<std::string> uuid = metin_alani(d, "u");
  if (!uuid && v != d.end()) uuid = metin_alani(*v, "uuid");
  if (uuid) g.uuid = sakla(s, std::move(*uuid));
  if (g.upsert && g.uuid) {
    if (v == d.end()) g.v_metni = "null";
    else if (v_metni) g.v_metni = *v_metni;
    else g.v_metni = sakla(s, json_yaz(*v));
  }
  if (auto k = metin_alani(d, "k")) g.k = sakla(s, std::move(*k));
  g.c = tamsayi_alani(d, "c");
  return g;
}

}  // namespace

std::optional<Sayfa> sayfa_tara(std::shared_ptr<const std::string> metin, int64_t gonderilen) {
  Sayfa s;
  s.metin = std::move(metin);
  s.imlec = gonderilen;
  JsonAkisi a(*s.metin);
  if (!a.nesne_ac()) return std::nullopt;
  bool liste = false;
  Alan imlec;
  Tur daha_var = Tur::Yok;
  JsonMetni ad;
  while (a.sonraki_uye(ad)) {
    bool tamam;
    if (json_metni_esit(ad, "degisiklikler")) {
      // Follows the last occurrence of the key: a list followed by `"degisiklikler": null` leaves
      // no list, and the page is refused.
      liste = a.siradaki() == Tur::Dizi;
      tamam = liste ? liste_tara(a, s) : a.atla();
    } else if (json_metni_esit(ad, "imlec")) {
      tamam = alan_oku(a, imlec);
    } else if (json_metni_esit(ad, "daha_var")) {
      daha_var = a.siradaki();
      tamam = a.atla();
    } else {
      tamam = a.atla();
    }
    if (!tamam) return std::nullopt;
  }
  // Text left after the closing brace or a missing list refuses the page, while an empty list is a
  // valid page without changes.
  if (!a.bitti() || !liste) return std::nullopt;
  // Without a usable cursor the one sent is kept. Sent 500 and told that more follows, the caller
  // sees 500 <= 500 and stops the pull instead of asking for the same page again.
  s.imlec = tamsayi(imlec).value_or(gonderilen);
  s.daha_var = daha_var == Tur::Dogru;
  return s;
}

std::optional<Sayfa> sayfa_agactan_oku(std::shared_ptr<const std::string> metin, int64_t gonderilen) {
  std::optional<json> okunan = json_oku(*metin);
  if (!okunan || !okunan->is_object()) return std::nullopt;
  const json& yanit = *okunan;
  auto d = yanit.find("degisiklikler");
  if (d == yanit.end() || !d->is_array()) return std::nullopt;

  Sayfa s;
  s.metin = std::move(metin);
  const std::string_view m = *s.metin;
  auto araliklar = dizi_alan_araliklari(m, "degisiklikler", "v");
  // Spans and elements are paired by index, so with 3 spans for 2 elements a record could get
  // another's text; all spans are then dropped and each needed `v` is written out from the tree.
  if (araliklar && araliklar->size() != d->size()) araliklar.reset();
  s.degisiklikler.reserve(d->size());
  for (std::size_t i = 0; i < d->size(); ++i) {
    std::optional<std::string_view> v_metni;
    if (araliklar && (*araliklar)[i])
      v_metni = m.substr((*araliklar)[i]->bas, (*araliklar)[i]->son - (*araliklar)[i]->bas);
    s.degisiklikler.push_back(degisiklik_oku(s, (*d)[i], v_metni));
  }
  s.imlec = tamsayi_alani(yanit, "imlec").value_or(gonderilen);
  auto dv = yanit.find("daha_var");
  s.daha_var = dv != yanit.end() && dv->is_boolean() && dv->get<bool>();
  return s;
}

std::optional<Sayfa> sayfa_oku(std::string metin, int64_t gonderilen) {
  // Shared so that the second road can read the text after the first has failed, without a copy;
  // the first call must not move the pointer away.
  auto paylasilan = std::make_shared<const std::string>(std::move(metin));
  if (std::optional<Sayfa> s = sayfa_tara(paylasilan, gonderilen)) return s;
  return sayfa_agactan_oku(std::move(paylasilan), gonderilen);
}

}  // namespace dokvara::senk
