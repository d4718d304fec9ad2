// The welcome data of the entry screens and the dashboard banner: exchange
// rates and the maker's announcements from the central service, the weather
// and sea state from the marina's server. `useKarsilama` polls the backend's
// `karsilama` and keeps the last good copy of every feed in local storage, so
// that a computer without internet still shows what it saw last.
//
// Everything that comes from the feeds is outside text: it is rendered as
// text by React, never as HTML.
import { useEffect, useRef, useState } from "react";
import { arkaUc, tarihOku } from "../frame/index.js";

export const karsilamaAnahtari = "karsilama-v1";
export const gizliDuyuruAnahtari = "duyuru-kapali";
export const KARSILAMA_ARALIGI_MS = 900_000;

const YEREL = "tr-TR";
const BOS = "—";

export const bosKarsilama = Object.freeze({
  doviz: null,
  duyurular: null,
  hava: null,
  marina: null,
  zaman: null,
  bagli: false,
});

const nesneMi = (d) => d !== null && typeof d === "object" && !Array.isArray(d);

// Storage may be unavailable or full; the welcome data is decoration, so a
// failing read gives the empty value and a failing write is ignored.
function oku(anahtar) {
  try {
    return JSON.parse(window.localStorage.getItem(anahtar));
  } catch {
    return null;
  }
}

function yaz(anahtar, deger) {
  try {
    window.localStorage.setItem(anahtar, JSON.stringify(deger));
  } catch {
    // ignored: the next successful fetch writes it again
  }
}

export function karsilamaOnbellekOku() {
  const kayitli = oku(karsilamaAnahtari);
  return nesneMi(kayitli) ? { ...bosKarsilama, ...kayitli } : { ...bosKarsilama };
}

// One `karsilama` answer laid over the previous value. A feed that answered
// replaces its fields; one that did not keeps them, except that the marina's
// weather goes when no marina server is known any more.
export function karsilamaBirlestir(onceki, cevap, simdi) {
  const merkez = cevap?.merkez_ok === true;
  const marina = cevap?.marina_ok === true;
  const bagli = cevap?.bagli === true;
  const yeni = { ...onceki, bagli };
  if (merkez) {
    yeni.doviz = cevap.doviz ?? null;
    yeni.duyurular = Array.isArray(cevap.duyurular) ? cevap.duyurular : [];
  }
  if (marina) {
    yeni.hava = cevap.hava ?? null;
    yeni.marina = cevap.marina ?? null;
  } else if (!bagli) {
    yeni.hava = null;
    yeni.marina = null;
  }
  if (merkez || marina) yeni.zaman = simdi;
  return yeni;
}

// The welcome data, starting from the cache, fetched at mount and every 15
// minutes; each mounted user polls on its own. `yukleniyor` is true until the
// first call has returned or failed.
export function useKarsilama() {
  const [veri, setVeri] = useState(karsilamaOnbellekOku);
  const [yukleniyor, setYukleniyor] = useState(true);
  const son = useRef(veri);

  useEffect(() => {
    let canli = true;
    const cek = async () => {
      try {
        const cevap = await arkaUc.karsilama();
        if (!canli) return;
        const yeni = karsilamaBirlestir(son.current, cevap, Date.now());
        son.current = yeni;
        setVeri(yeni);
        yaz(karsilamaAnahtari, yeni);
      } catch {
        // a failed call changes nothing
      } finally {
        if (canli) setYukleniyor(false);
      }
    };
    cek();
    const yoklama = setInterval(cek, KARSILAMA_ARALIGI_MS);
    return () => {
      canli = false;
      clearInterval(yoklama);
    };
  }, []);

  return { ...veri, yukleniyor };
}

// ---------------------------------------------------------------- hidden announcements

export function gizliDuyurulariOku() {
  const liste = oku(gizliDuyuruAnahtari);
  return Array.isArray(liste) ? liste : [];
}

export function gizliDuyurulariYaz(liste) {
  yaz(gizliDuyuruAnahtari, liste);
}

// ---------------------------------------------------------------- kinds, texts and numbers

// A feed's field as text: a text or a number as it is, anything else (an
// object, a list) as nothing, so that a malformed feed cannot break a screen.
export function disMetin(v) {
  return typeof v === "string" ? v : typeof v === "number" ? String(v) : "";
}

export const duyuruTurleri = Object.freeze({
  bilgi: { etiket: "Bilgi", renk: "#7cc4f0" },
  guncelleme: { etiket: "Güncelleme", renk: "#5fd3c6" },
  bakim: { etiket: "Bakım", renk: "#f2b866" },
  uyari: { etiket: "Önemli", renk: "#ff8a7a" },
});

// The kind's own entry; anything else (unknown, missing, or a name such as
// "constructor" that an object inherits) is `bilgi`.
export function duyuruTuru(tur) {
  return typeof tur === "string" && Object.hasOwn(duyuruTurleri, tur) ? tur : "bilgi";
}

const bicimler = new Map();
function bicim(hane) {
  if (!bicimler.has(hane)) {
    bicimler.set(hane, new Intl.NumberFormat(YEREL, { minimumFractionDigits: hane, maximumFractionDigits: hane }));
  }
  return bicimler.get(hane);
}

// A rounded zero keeps no minus: -0.3 with no decimals is "0", not "-0".
function sifirIsaretsiz(metin) {
  return /^[-\u2212]/.test(metin) && !/[1-9]/.test(metin) ? metin.slice(1) : metin;
}

export function ondalikMetni(n, hane = 0) {
  if (n === null || n === undefined || n === "") return BOS;
  const sayi = Number(n);
  return Number.isFinite(sayi) ? sifirIsaretsiz(bicim(hane).format(sayi)) : BOS;
}

// Figures the feeds give without a fixed precision (Beaufort, wave period,
// gusts, daily highs and lows): up to one decimal.
const SERBEST = new Intl.NumberFormat(YEREL, { maximumFractionDigits: 1 });
export function serbestSayi(n) {
  if (n === null || n === undefined || n === "") return BOS;
  const sayi = Number(n);
  return Number.isFinite(sayi) ? sifirIsaretsiz(SERBEST.format(sayi)) : BOS;
}

const KISA_GUN = new Intl.DateTimeFormat(YEREL, { weekday: "short" });
const GUN_AY = new Intl.DateTimeFormat(YEREL, { day: "numeric", month: "long" });

// The short weekday of a YYYY-MM-DD date, taken at local noon so that no zone
// offset moves it to the neighbouring day.
export function kisaGunAdi(tarih) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(tarih ?? ""));
  if (!m) return "";
  const t = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), 12);
  return Number.isNaN(t.getTime()) ? "" : KISA_GUN.format(t);
}

// "1 Mayıs" for an announcement's date; "" when it does not read.
export function gunAyMetni(tarih) {
  const t = tarihOku(tarih);
  return t ? GUN_AY.format(t) : "";
}

// The drawing a WMO weather code gets.
const KAR = new Set([71, 73, 75, 77, 85, 86]);
const FIRTINA = new Set([95, 96, 99]);
export function havaTuru(kod) {
  const k = kod === null || kod === undefined || kod === "" ? NaN : Number(kod);
  if (k === 0) return "gunes";
  if (k === 1 || k === 2) return "parcali";
  if (k === 3) return "bulutlu";
  if (k === 45 || k === 48) return "sis";
  if (KAR.has(k)) return "kar";
  if (FIRTINA.has(k)) return "firtina";
  if (k >= 51) return "yagmur";
  return "bulut";
}
