// The page's one door to the backend and the shell. Nothing else in the UI
// touches `window.dokvara`, the bridge that the native shell defines before
// the page loads:
//   invoke(name, args)    -> Promise of the command's JSON value; rejects with
//                            the backend's plain error text (a string)
//   listen(name, handler) -> calls handler(payload) per event; returns a
//                            function that ends the subscription
//   pencere               -> the main window's operations (kucult,
//                            buyutmeyiDegistir, kapat, basligiAyarla, tamEkran,
//                            durum); dragging is the shell's own, by marking
//                            elements with data-surukle
//   guncelleme.denetle()  -> null or {version, notes, date,
//                            downloadAndInstall(onEvent)}
//   surec.yenidenBaslat() -> restarts the program
// Outside the program's window (a plain browser) there is no bridge: calls
// then reject with KOPRU_YOK and subscriptions receive nothing.

export const KOPRU_YOK = "Arka uca ulaşılamıyor: bu sayfa yalnızca Dokvara penceresinde çalışır.";
export const BEKLENMEYEN_HATA = "Beklenmeyen bir hata oluştu.";

function kopru() {
  return typeof window === "undefined" ? undefined : window.dokvara;
}

// Calls f() and turns every failure, thrown or rejected, into a rejection
// with a text.
function metinleReddet(f) {
  try {
    return Promise.resolve(f()).catch((hata) => Promise.reject(hataMetni(hata)));
  } catch (hata) {
    return Promise.reject(hataMetni(hata));
  }
}

// Runs the backend command `ad` with the named arguments `args`. The camera
// pages call their commands through this; everything else goes through the
// named wrappers of `arkaUc`.
export function cagir(ad, args = {}) {
  const k = kopru();
  if (!k || typeof k.invoke !== "function") return Promise.reject(KOPRU_YOK);
  return metinleReddet(() => k.invoke(ad, iyiBicimli(args)));
}

// A text with a lone UTF-16 surrogate (half an emoji, cut in the middle) is
// not valid Unicode and the backend's JSON reader refuses the whole command
// for it: each lone half becomes U+FFFD before the arguments leave the page.
const YALNIZ_YARIM = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

export function iyiBicimli(deger) {
  if (typeof deger === "string") return deger.replace(YALNIZ_YARIM, "\uFFFD");
  if (Array.isArray(deger)) return deger.map(iyiBicimli);
  if (deger !== null && typeof deger === "object" && Object.getPrototypeOf(deger) === Object.prototype) {
    return Object.fromEntries(Object.entries(deger).map(([a, d]) => [iyiBicimli(a), iyiBicimli(d)]));
  }
  return deger;
}

// Every command the UI uses but the camera ones, with positional arguments
// sent under the command's argument names. `undefined` arguments are dropped
// by the JSON encoding, which the backend reads as "absent".
export const arkaUc = Object.freeze({
  durum: () => cagir("durum"),
  kesif: (kod) => cagir("kesif", { kod }),
  etkinlestir: (kod, kullanici, sifre, cihazAdi) => cagir("etkinlestir", { kod, kullanici, sifre, cihazAdi }),
  ilkEsitleme: () => cagir("ilk_esitleme"),
  yerelGiris: (kullanici, sifre) => cagir("yerel_giris", { kullanici, sifre }),
  kilitle: () => cagir("kilitle"),
  tablolar: (adlar) => cagir("tablolar", { adlar }),
  senkBilgi: () => cagir("senk_bilgi"),
  kaydet: (tablo, tur, uuid, alanlar, ozet) => cagir("kaydet", { tablo, tur, uuid, alanlar, ozet }),
  esitle: () => cagir("esitle"),
  komut: (ad, veri, ozet, bekle = true) => cagir("komut", { ad, veri, ozet, bekle }),
  cakismaCoz: (id, secim) => cagir("cakisma_coz", { id, secim }),
  reddedileniKapat: (id) => cagir("reddedileni_kapat", { id }),
  yedekAl: () => cagir("yedek_al"),
  cihaziKaldir: () => cagir("cihazi_kaldir"),
  programiKapat: () => cagir("programi_kapat"),
  // A file larger than one answer comes in pieces: `bas` asks for the bytes
  // from there on.
  dosyaAl: (tur, uuid, yol, bas) =>
    cagir("dosya_al", bas ? { tur, uuid, yol: yol ?? null, bas } : { tur, uuid, yol: yol ?? null }),
  dosyaKaydet: (tur, uuid, yol, ad) => cagir("dosya_kaydet", { tur, uuid, yol, ad }),
  dosyaYukle: (tur, hedef, ad, mime, b64, alanlar, ozet) =>
    cagir("dosya_yukle", { tur, hedef, ad, mime, b64, alanlar, ozet }),
  yuklemeler: () => cagir("yuklemeler"),
  yuklemeKaldir: (id) => cagir("yukleme_kaldir", { id }),
  karsilama: () => cagir("karsilama"),
  yedieminBilgi: () => cagir("yediemin_bilgi"),
  yedieminKaydet: (alanlar, dosyalar) => cagir("yediemin_kaydet", { alanlar, dosyalar }),
  yedieminSil: (evrak, pin) => cagir("yediemin_sil", { evrak, pin }),
  kayitSil: (tur, kayit, pin) => cagir("kayit_sil", { tur, kayit, pin }),
  panelAyarAl: () => cagir("panel_ayar_al"),
  panelAyarKaydet: (bolum, veri, logo) => cagir("panel_ayar_kaydet", { bolum, veri, logo }),
});

// Subscribes `isleyici` to the backend event `ad`; it receives the payload
// alone. The returned function ends the subscription at once: no payload
// reaches the handler after it, even when the shell completes the
// subscription later (a listen that answers with a promise of its
// unsubscribe function) or still has an event on its way.
export function olayDinle(ad, isleyici) {
  const k = kopru();
  if (!k || typeof k.listen !== "function") return () => {};

  let acik = true;
  let birak = null;
  const bagla = (f) => {
    if (typeof f !== "function") return;
    if (acik) birak = f;
    else f();
  };

  const sonuc = k.listen(ad, (yuk) => {
    if (acik) isleyici(yuk);
  });
  if (sonuc && typeof sonuc.then === "function") sonuc.then(bagla, () => {});
  else bagla(sonuc);

  return () => {
    if (!acik) return;
    acik = false;
    const f = birak;
    birak = null;
    if (f) f();
  };
}

// The text the UI shows for a failure: a text as it is (every backend error
// is one), else an object's `message`, else a generic notice. Never throws.
export function hataMetni(hata) {
  if (typeof hata === "string") return hata;
  try {
    if (hata !== null && typeof hata === "object" && hata.message != null) return String(hata.message);
  } catch {
    // A message whose conversion throws falls through to the generic text.
  }
  return BEKLENMEYEN_HATA;
}

// ---------------------------------------------------------------- the window

function pencereIslemi(ad, ...args) {
  const p = kopru()?.pencere;
  if (!p || typeof p[ad] !== "function") return Promise.reject(KOPRU_YOK);
  return metinleReddet(() => p[ad](...args));
}

// The main window's operations. The page may minimise, toggle maximise, ask
// to close (the shell answers with the event `kapatma-istegi`; the window
// stays until `programi_kapat`), set the title and switch full screen; it can
// neither destroy the window nor end the process.
const ANA_PENCERE = Object.freeze({
  kucult: () => pencereIslemi("kucult"),
  buyutmeyiDegistir: () => pencereIslemi("buyutmeyiDegistir"),
  kapat: () => pencereIslemi("kapat"),
  basligiAyarla: (metin) => pencereIslemi("basligiAyarla", metin),
  tamEkran: (acik) => pencereIslemi("tamEkran", acik),
  durum: () => pencereIslemi("durum"),
});

export function anaPencere() {
  return ANA_PENCERE;
}

// ---------------------------------------------------------------- the updater

// Asks the shell's updater whether a newer signed release exists. Answers null
// or {version, notes, date, indirVeKur(olay)}; `indirVeKur` downloads,
// verifies and installs it, reporting {event: "Started", data:
// {contentLength}}, {event: "Progress", data: {chunkLength}} and {event:
// "Finished"} to `olay`.
export function guncellemeDenetle() {
  const g = kopru()?.guncelleme;
  if (!g || typeof g.denetle !== "function") return Promise.reject(KOPRU_YOK);
  return metinleReddet(() => g.denetle()).then((bulunan) => {
    if (!bulunan) return null;
    return {
      version: String(bulunan.version ?? ""),
      notes: bulunan.notes ?? null,
      date: bulunan.date ?? null,
      indirVeKur: (olay) => metinleReddet(() => bulunan.downloadAndInstall(olay)),
    };
  });
}

// Restarts the program after an installed update.
export function yenidenBaslat() {
  const g = kopru()?.surec;
  if (!g || typeof g.yenidenBaslat !== "function") return Promise.reject(KOPRU_YOK);
  return metinleReddet(() => g.yenidenBaslat());
}
