// The custodian depot's vocabulary, helpers and derived data: units, record
// kinds, the product-name key, the depot's own reading of times, the four
// depot tables grouped for the pages, and the stock.
import { useEffect, useMemo, useState } from "react";
import { arkaUc, saatMetni, tarihMetni, useTablolar } from "../frame/index.js";

export const yedieminBirimleri = Object.freeze({
  adet: "Adet",
  cift: "Çift",
  kg: "Kg",
  metre: "Metre",
  takim: "Takım",
});
export const birimEtiketi = (birim) => yedieminBirimleri[birim] ?? String(birim ?? "");

export const yedieminEvrakTurleri = Object.freeze({ acik: "Açık Evrak", kapali: "Kapalı Evrak" });
export const yedieminKabulTurleri = ".pdf,.jpg,.jpeg,.png,.webp,application/pdf,image/jpeg,image/png,image/webp";
export const YEDIEMIN_BELGE_TURLERI = Object.freeze(["application/pdf", "image/jpeg", "image/png", "image/webp"]);
export const YEDIEMIN_EN_BUYUK_BELGE = 20 * 1024 * 1024;

export const kapaliMi = (evrak) => evrak?.tur === "kapali";

const MIKTAR = new Intl.NumberFormat("tr-TR", { maximumFractionDigits: 3 });
export function miktarMetni(x) {
  const n = Number(x);
  return MIKTAR.format(Number.isFinite(n) ? n : 0);
}

export function urunAdiAnahtari(ad) {
  return String(ad ?? "")
    .trim()
    .replace(/\s+/g, " ")
    .replace(/I/g, "ı")
    .replace(/İ/g, "i")
    .toLocaleLowerCase("tr-TR");
}

// Depot times are the wall time the office entered ("YYYY-MM-DD HH:MM[:SS]",
// or the input's "T" form), stored and sent back without a zone. They are
// read as that same local wall time everywhere (list, print, report, form),
// never as UTC, so a time shows as it was typed and a date near midnight
// stays on its day. A text that is not of that form gives null.
export function yedieminZamani(deger) {
  const m = String(deger ?? "").match(/^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?/);
  if (!m) return null;
  const [y, a, g, s, d, sn] = m.slice(1).map((p) => Number(p ?? 0));
  const t = new Date(y, a - 1, g, s, d, sn);
  t.setFullYear(y);
  return t.getMonth() === a - 1 && t.getDate() === g ? t : null;
}

export const yedieminTarihi = (v) => tarihMetni(yedieminZamani(v));
export const yedieminSaati = (v) => saatMetni(yedieminZamani(v));

export function tarihSaatMetni(v) {
  if (!yedieminZamani(v)) return "—";
  return yedieminTarihi(v) + " " + yedieminSaati(v);
}

export const kapanisZamani = (evrak) => String(evrak?.kapanis_tarihi || evrak?.evrak_tarihi || "");

const iki = (n) => String(n).padStart(2, "0");
// The value form of a date-and-time input (16 characters, local time).
export function yerelZamanDegeri(tarih = new Date()) {
  const t = tarih instanceof Date ? tarih : new Date();
  return `${String(t.getFullYear()).padStart(4, "0")}-${iki(t.getMonth() + 1)}-${iki(t.getDate())}T${iki(t.getHours())}:${iki(t.getMinutes())}`;
}

const metin = (v) => String(v ?? "");
const gun10 = (v) => metin(v).slice(0, 10);
export const trSirala = new Intl.Collator("tr").compare;

function grupla(satirlar, kosul = () => true) {
  const gruplar = new Map();
  for (const s of satirlar) {
    if (!kosul(s)) continue;
    const id = Number(s.evrak_id);
    if (!gruplar.has(id)) gruplar.set(id, []);
    gruplar.get(id).push(s);
  }
  return gruplar;
}

// The depot tables as the pages read them (pure, for tests and the hook).
export function yedieminHesapla(veri) {
  const urunler = veri?.yediemin_urunler ?? [];
  const evraklar = (veri?.yediemin_evraklar ?? [])
    .filter((e) => !e.deleted_at)
    .sort((a, b) => {
      const x = metin(a.evrak_tarihi);
      const y = metin(b.evrak_tarihi);
      if (x !== y) return x < y ? 1 : -1;
      return (Number(b._sid) || 0) - (Number(a._sid) || 0);
    });
  const kalemGruplari = grupla(veri?.yediemin_kalemler ?? []);
  const dosyaGruplari = grupla(veri?.yediemin_dosyalar ?? [], (d) => !d.deleted_at);
  for (const g of dosyaGruplari.values()) g.sort((a, b) => Number(a.sira) - Number(b.sira));
  const urunBySid = new Map(urunler.filter((u) => u._sid != null).map((u) => [Number(u._sid), u]));

  const grup = (gruplar) => (evrak) => (evrak?._sid == null ? [] : (gruplar.get(Number(evrak._sid)) ?? []));
  const evrakKalemleri = grup(kalemGruplari);
  const evrakDosyalari = grup(dosyaGruplari);
  const urunAdi = (kalem) => urunBySid.get(Number(kalem?.urun_id))?.ad ?? "?";

  function stok(tarih) {
    const satirlar = new Map();
    for (const e of evraklar) {
      const kalemler = evrakKalemleri(e);
      if (kalemler.length === 0) continue;
      if (tarih && gun10(e.evrak_tarihi) > tarih) continue;
      const cikti = kapaliMi(e) && (!tarih || gun10(kapanisZamani(e)) <= tarih);
      for (const k of kalemler) {
        const anahtar = Number(k.urun_id) + "|" + metin(k.birim);
        if (!satirlar.has(anahtar)) {
          satirlar.set(anahtar, { urun: Number(k.urun_id), ad: urunAdi(k), birim: metin(k.birim), giren: 0, cikan: 0 });
        }
        const s = satirlar.get(anahtar);
        const n = Number(k.miktar);
        const m = Number.isFinite(n) ? n : 0;
        s.giren += m;
        if (cikti) s.cikan += m;
      }
    }
    return [...satirlar.values()]
      .map((s) => ({ ...s, kalan: Math.round((s.giren - s.cikan) * 1000) / 1000 }))
      .sort((a, b) => trSirala(a.ad, b.ad));
  }

  return { urunler, evraklar, evrakKalemleri, evrakDosyalari, urunAdi, stok };
}

export function useYedieminVerisi() {
  const { veri } = useTablolar();
  const { yediemin_urunler, yediemin_evraklar, yediemin_kalemler, yediemin_dosyalar } = veri ?? {};
  return useMemo(
    () => yedieminHesapla({ yediemin_urunler, yediemin_evraklar, yediemin_kalemler, yediemin_dosyalar }),
    [yediemin_urunler, yediemin_evraklar, yediemin_kalemler, yediemin_dosyalar],
  );
}

const BILGI_YOK = Object.freeze({ bilgi: null, cevrimici: false });

// The depot information, fetched once at mount; null until it arrives.
export function useYedieminBilgi() {
  const [cevap, setCevap] = useState(null);
  useEffect(() => {
    let gecerli = true;
    arkaUc.yedieminBilgi().then(
      (c) => gecerli && setCevap(c && typeof c === "object" ? c : BILGI_YOK),
      () => gecerli && setCevap(BILGI_YOK),
    );
    return () => {
      gecerli = false;
    };
  }, []);
  return cevap;
}

// People who acted: one entry per `islem_yapan` with the first duty seen and
// the open and closed counts, most records first.
export function islemYapanlar(evraklar, anahtar = (e) => metin(e.islem_yapan)) {
  const kisiler = new Map();
  for (const e of evraklar) {
    const ad = anahtar(e);
    if (!kisiler.has(ad)) kisiler.set(ad, { ad, gorev: metin(e.islem_yapan_gorev), acik: 0, kapali: 0 });
    const k = kisiler.get(ad);
    if (!k.gorev && e.islem_yapan_gorev) k.gorev = metin(e.islem_yapan_gorev);
    if (kapaliMi(e)) k.kapali++;
    else k.acik++;
  }
  return [...kisiler.values()].sort((a, b) => b.acik + b.kapali - (a.acik + a.kapali));
}
