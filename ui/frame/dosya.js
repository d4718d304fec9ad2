// Files for the pages: stored files fetched as object URLs (cached for the
// page's life, at most three downloads at a time), the upload queue, a boat's
// photo list with queued edits applied, and chosen files prepared for upload.
import { useEffect, useState } from "react";
import { arkaUc, hataMetni } from "./arkaUc.js";
import { paylasilanKaynak } from "./paylasilanKaynak.js";
import { bekleyenKomutlar } from "./turetilmis.js";

export const uzantiMime = Object.freeze({
  pdf: "application/pdf",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  png: "image/png",
  webp: "image/webp",
  heic: "image/heic",
  heif: "image/heif",
});

const EN_COK_INDIRME = 3;
export const FOTO_EN_BUYUK_BAYT = 5_242_880;
export const FOTO_EN_BUYUK_KENAR = 2560;
const JPEG_KALITELERI = [0.86, 0.78, 0.68, 0.58];
const FOTO_TURLERI = new Set(["image/jpeg", "image/png", "image/webp"]);

export const DOSYA_OKUNAMADI = "Dosya okunamadı.";
const FOTO_TURU_HATASI = ": tekne fotoğrafı JPG, PNG veya WEBP olmalı.";
const FOTO_ACILAMADI = ": fotoğraf açılamadı.";
const FOTO_KUCULMEDI = ": fotoğraf 5 MB'a küçültülemedi.";

// ---------------------------------------------------------------- downloads

// "tur|uuid|yol" -> promise of {url, mime}. A failed promise is removed, so
// that the next request tries again. The object URLs live as long as the page.
const dosyaAdresleri = new Map();
let calisanIndirme = 0;
const bekleyenIndirmeler = [];

function yuvaAl() {
  if (calisanIndirme < EN_COK_INDIRME) {
    calisanIndirme++;
    return Promise.resolve();
  }
  return new Promise((baslat) => bekleyenIndirmeler.push(baslat));
}

// Hands the slot to the longest-waiting download, or frees it.
function yuvaBirak() {
  const sonraki = bekleyenIndirmeler.shift();
  if (sonraki) sonraki();
  else calisanIndirme--;
}

// The bytes of a Base64 text; the engine's own decoder where it has one (a
// piece of 12 MiB decodes several times faster than through the loop, so the
// page stalls that much less).
export function base64Baytlar(b64) {
  if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(String(b64 ?? ""));
  const ikili = atob(String(b64 ?? ""));
  const baytlar = new Uint8Array(ikili.length);
  for (let i = 0; i < ikili.length; i++) baytlar[i] = ikili.charCodeAt(i);
  return baytlar;
}

// The file's bytes as Blob parts, with its MIME type. A file larger than one
// answer of `dosya_al` comes in pieces: while fewer bytes have come than the
// answer's `boyut`, the next piece is asked for from where the last one
// ended. Pieces that disagree on the file (another size or type) or stop
// short fail with "Dosya okunamadı." rather than show a broken file.
async function dosyaParcalari(tur, uuid, yol) {
  const ilk = await arkaUc.dosyaAl(tur, uuid, yol);
  const mime = typeof ilk?.mime === "string" ? ilk.mime : "";
  const boyut = ilk?.boyut;
  const parcalar = [];
  let alinan = 0;
  for (let cevap = ilk; ; ) {
    const baytlar = base64Baytlar(cevap?.b64);
    parcalar.push(baytlar);
    alinan += baytlar.length;
    if (!Number.isSafeInteger(boyut) || alinan >= boyut) break;
    if (baytlar.length === 0) throw DOSYA_OKUNAMADI;
    cevap = await arkaUc.dosyaAl(tur, uuid, yol, alinan);
    if (cevap?.boyut !== boyut || cevap?.mime !== ilk.mime) throw DOSYA_OKUNAMADI;
  }
  return { parcalar, mime };
}

export function dosyaAdresiAl(tur, uuid, yol) {
  const anahtar = [tur, uuid, yol ?? ""].join("|");
  const onceki = dosyaAdresleri.get(anahtar);
  if (onceki) return onceki;

  const soz = (async () => {
    await yuvaAl();
    try {
      const { parcalar, mime } = await dosyaParcalari(tur, uuid, yol);
      const blob = new Blob(parcalar, { type: mime || "application/octet-stream" });
      return { url: URL.createObjectURL(blob), mime };
    } finally {
      yuvaBirak();
    }
  })();
  dosyaAdresleri.set(anahtar, soz);
  soz.catch(() => {
    if (dosyaAdresleri.get(anahtar) === soz) dosyaAdresleri.delete(anahtar);
  });
  return soz;
}

// For tests: forgets every cached file and waiting download.
export function dosyaOnbelleginiSifirla() {
  dosyaAdresleri.clear();
  bekleyenIndirmeler.length = 0;
  calisanIndirme = 0;
}

const BOS_DOSYA = Object.freeze({ url: null, mime: "", hata: null, bekle: false });
const BEKLIYOR = Object.freeze({ url: null, mime: "", hata: null, bekle: true });

// A stored file for a component: {url, mime, hata, bekle}. An answer for
// other arguments, or after the component went away, is dropped.
export function useDosya(tur, uuid, yol, etkin = true) {
  const istek = uuid && etkin ? [tur, uuid, yol ?? ""].join("|") : null;
  const [sonuc, setSonuc] = useState({ istek: null, deger: BOS_DOSYA });

  useEffect(() => {
    if (!istek) return undefined;
    let gecerli = true;
    dosyaAdresiAl(tur, uuid, yol).then(
      ({ url, mime }) => gecerli && setSonuc({ istek, deger: { url, mime, hata: null, bekle: false } }),
      (hata) => gecerli && setSonuc({ istek, deger: { url: null, mime: "", hata: hataMetni(hata), bekle: false } }),
    );
    return () => {
      gecerli = false;
    };
  }, [istek, tur, uuid, yol]);

  if (!istek) return BOS_DOSYA;
  return sonuc.istek === istek ? sonuc.deger : BEKLIYOR;
}

// The upload queue (`yuklemeler`), [] at first; read on mount and on every
// `veri` and `durum` event, a failure keeping the last list.
export const useYuklemeler = paylasilanKaynak(() => arkaUc.yuklemeler(), []);

// ---------------------------------------------------------------- boat photos

function fotoListesi(photos) {
  if (Array.isArray(photos)) return [...photos];
  if (typeof photos === "string" && photos.trim().startsWith("[")) {
    try {
      const liste = JSON.parse(photos);
      return Array.isArray(liste) ? liste : [];
    } catch {
      return [];
    }
  }
  return [];
}

// The boat's photo paths as the pages show them: the stored list with the
// queued `tekne_foto_duzen` commands for this boat applied, oldest first
// (each removes its `sil` paths, then moves its `sira` paths to the front).
export function tekneFotolari(tekne, senkBilgisi) {
  let liste = fotoListesi(tekne?.photos);
  const duzenler = bekleyenKomutlar(senkBilgisi, "tekne_foto_duzen")
    .filter((k) => tekne?._u && k.veri.tekne === tekne._u)
    .reverse();
  for (const { veri } of duzenler) {
    const sil = Array.isArray(veri.sil) ? veri.sil : [];
    liste = liste.filter((yol) => !sil.includes(yol));
    const one = [...new Set(Array.isArray(veri.sira) ? veri.sira : [])].filter((yol) => liste.includes(yol));
    liste = [...one, ...liste.filter((yol) => !one.includes(yol))];
  }
  return liste.filter((yol) => typeof yol === "string" && yol !== "");
}

// ---------------------------------------------------------------- chosen files

export function mimeBul(dosya) {
  const tur = String(dosya?.type ?? "").toLowerCase();
  if (tur) return tur;
  const ad = String(dosya?.name ?? "");
  const nokta = ad.lastIndexOf(".");
  return nokta >= 0 ? (uzantiMime[ad.slice(nokta + 1).toLowerCase()] ?? "") : "";
}

// The bytes of a file or blob as Base64 (the part of its data URL after the
// first comma).
export function base64Oku(dosya) {
  return new Promise((coz, reddet) => {
    const okuyucu = new FileReader();
    okuyucu.onload = () => {
      const metin = String(okuyucu.result ?? "");
      const virgul = metin.indexOf(",");
      coz(virgul >= 0 ? metin.slice(virgul + 1) : "");
    };
    okuyucu.onerror = () => reddet(DOSYA_OKUNAMADI);
    try {
      okuyucu.readAsDataURL(dosya);
    } catch {
      reddet(DOSYA_OKUNAMADI);
    }
  });
}

export async function dosyaHazirla(dosya) {
  return { ad: dosya.name, mime: mimeBul(dosya), b64: await base64Oku(dosya), boyut: dosya.size };
}

function resimAc(url) {
  return new Promise((coz, reddet) => {
    const resim = new Image();
    resim.onload = () => coz(resim);
    resim.onerror = () => reddet(new Error("decode"));
    resim.src = url;
  });
}

function jpegYap(tuval, kalite) {
  return new Promise((coz) => tuval.toBlob((blob) => coz(blob), "image/jpeg", kalite));
}

const jpgAdi = (ad) => {
  const nokta = ad.lastIndexOf(".");
  return (nokta > 0 ? ad.slice(0, nokta) : ad) + ".jpg";
};

// A boat photo ready for upload: at most 5 MiB and 2560 px on its longer side.
// A larger one is scaled down and re-encoded as JPEG, laid on white first so
// that transparent parts of a PNG or WEBP do not turn black. Fails with a text
// that starts with the file's name.
export async function fotoHazirla(dosya) {
  const ad = dosya.name;
  const mime = mimeBul(dosya);
  if (!FOTO_TURLERI.has(mime)) throw ad + FOTO_TURU_HATASI;

  const url = URL.createObjectURL(dosya);
  try {
    let resim;
    try {
      resim = await resimAc(url);
    } catch {
      throw ad + FOTO_ACILAMADI;
    }
    const [en, boy] = [resim.naturalWidth, resim.naturalHeight];
    const uzun = Math.max(en, boy);
    if (dosya.size <= FOTO_EN_BUYUK_BAYT && uzun <= FOTO_EN_BUYUK_KENAR) {
      return { ad, mime, b64: await base64Oku(dosya), boyut: dosya.size };
    }

    const olcek = Math.min(1, FOTO_EN_BUYUK_KENAR / uzun);
    const tuval = document.createElement("canvas");
    tuval.width = Math.round(en * olcek);
    tuval.height = Math.round(boy * olcek);
    const ctx = tuval.getContext("2d");
    ctx.fillStyle = "#ffffff";
    ctx.fillRect(0, 0, tuval.width, tuval.height);
    ctx.drawImage(resim, 0, 0, tuval.width, tuval.height);
    for (const kalite of JPEG_KALITELERI) {
      const blob = await jpegYap(tuval, kalite);
      if (blob && blob.size <= FOTO_EN_BUYUK_BAYT) {
        return { ad: jpgAdi(ad), mime: "image/jpeg", b64: await base64Oku(blob), boyut: blob.size };
      }
    }
    throw ad + FOTO_KUCULMEDI;
  } finally {
    URL.revokeObjectURL(url);
  }
}

export function boyutMetni(bayt) {
  const n = Number(bayt) || 0;
  if (n >= 1_048_576) return (n / 1_048_576).toFixed(1).replace(".", ",") + " MB";
  return Math.max(1, Math.round(n / 1024)) + " KB";
}
