// Turkish formatting for the whole UI: money, numbers, dates, times,
// durations, names, the organisation badge and the search key. Pure functions
// of their arguments and the local clock and time zone; nothing here calls the
// backend. Every locale-dependent step uses "tr-TR" (full stop for thousands,
// decimal comma, day.month.year, 24-hour times, Turkish case rules).

const YEREL = "tr-TR";

export const ondalikBicim = new Intl.NumberFormat(YEREL, {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
});
// Intl rounds half away from zero, so -2.5 gives "-3".
export const tamBicim = new Intl.NumberFormat(YEREL, { maximumFractionDigits: 0 });

const TARIH = new Intl.DateTimeFormat(YEREL, { day: "2-digit", month: "2-digit", year: "numeric" });
const SAAT = new Intl.DateTimeFormat(YEREL, { hour: "2-digit", minute: "2-digit", hourCycle: "h23" });
const HAFTA_GUNU = new Intl.DateTimeFormat(YEREL, { weekday: "long" });
const AY = new Intl.DateTimeFormat(YEREL, { month: "long" });

const TL = " ₺";
const BOS = "—";
const GUN_MS = 86_400_000;

// ---------------------------------------------------------------- labels

export const uyeTurleri = {
  uye: "Üye",
  gecici_uye: "Geçici üye",
  misafir: "Misafir",
  yonetim: "Yönetim kadrosu",
  calisan: "Çalışan",
  uye_degil: "Üye değil",
  web_uye: "Web üye",
};

export const tekneTurleri = [
  "Yelkenli",
  "Motoryat",
  "Gulet",
  "Sürat teknesi",
  "Bot",
  "Balıkçı teknesi",
  "Katamaran",
  "Diğer",
];

export const odemeSekilleri = {
  nakit: "Nakit",
  kredi_karti: "Kredi kartı",
  havale: "Havale / EFT",
  diger: "Diğer",
  online: "Online kart",
};

// Avatar backgrounds, usable as a CSS `background` value.
export const avatarRenkleri = [
  ["#1597B5", "#0f5a7a"],
  ["#C89A52", "#9c7336"],
  ["#7c5cd6", "#4b33a0"],
  ["#1f9d63", "#126c45"],
  ["#d14b3d", "#8f2a20"],
].map(([bas, son]) => `linear-gradient(135deg, ${bas}, ${son})`);

// Words that say what kind of organisation a name is rather than which one;
// they are left out of the badge letters.
export const rozetDisiKelimeler = [
  "s.s.",
  "s.s",
  "ss",
  "su",
  "ürünleri",
  "kooperatifi",
  "kooperatif",
  "marina",
  "marinası",
  "barınağı",
  "balıkçı",
  "balıkçılar",
  "ve",
  "yat",
  "limanı",
  "liman",
  "işletmesi",
  "a.ş.",
  "ltd.",
  "şti.",
];
const ROZET_DISI = new Set(rozetDisiKelimeler);

// ---------------------------------------------------------------- numbers

// A formatted zero keeps no minus: -0.001 shows as 0,00, not -0,00.
function sifirIsaretsiz(metin) {
  return /^[-\u2212]/.test(metin) && !/[1-9]/.test(metin) ? metin.slice(1) : metin;
}

// The leading-number rule: a number stays itself, anything else is read as
// text from its start (leading blanks skipped); whatever is not finite is 0.
export function sayi(deger) {
  const n = typeof deger === "number" ? deger : Number.parseFloat(String(deger ?? "0"));
  return Number.isFinite(n) ? n : 0;
}

export function paraMetni(deger) {
  return sifirIsaretsiz(ondalikBicim.format(sayi(deger))) + TL;
}

// Whole lira, halves rounded upwards (-2.5 gives -2).
export function paraTamMetni(deger) {
  return sifirIsaretsiz(tamBicim.format(Math.round(sayi(deger)))) + TL;
}

// Compact money for tiles and charts; the thresholds use the magnitude.
export function paraKisaMetni(deger) {
  const n = sayi(deger);
  const buyukluk = Math.abs(n);
  if (buyukluk >= 1_000_000) {
    const metin = sifirIsaretsiz(ondalikBicim.format(n / 1_000_000)).replace(/,(\d*?)0+$/, (_, kalan) =>
      kalan ? "," + kalan : "",
    );
    return metin + " M" + TL;
  }
  if (buyukluk >= 1_000) return sifirIsaretsiz(tamBicim.format(n / 1_000)) + " B" + TL;
  return sifirIsaretsiz(tamBicim.format(n)) + TL;
}

export function sayiMetni(deger) {
  return sifirIsaretsiz(tamBicim.format(sayi(deger)));
}

// An amount typed by the user. A leading minus and anything after the last
// digit (a currency word or sign such as "TL" or "₺") are set aside first, so
// that they cannot defeat the decimal rules below: "-12.5" reads -12.5 and
// "12.50 TL" reads 12.5. Then: with a comma, full stops group thousands and
// the first comma is the decimal point (1.234,56); without one, digits, a full
// stop and one or two digits is a decimal (1234.5); any other full stops group
// thousands (1.234 reads 1234).
export function paraOku(metin) {
  const m = String(metin ?? "")
    .trim()
    .match(/^(-?)\s*(.*?)\D*$/s);
  const eksi = m[1] === "-";
  let govde = m[2];
  if (govde.includes(",")) govde = govde.replace(/\./g, "").replace(",", ".");
  else if (!/^\d+\.\d{1,2}$/.test(govde)) govde = govde.replace(/\./g, "");
  const n = sayi(govde === "" ? "0" : govde);
  return eksi && n !== 0 ? -n : n;
}

// ---------------------------------------------------------------- dates

const iki = (n) => String(n).padStart(2, "0");

function gunMetni(tarih) {
  return `${String(tarih.getFullYear()).padStart(4, "0")}-${iki(tarih.getMonth() + 1)}-${iki(tarih.getDate())}`;
}

// A value as a point in time, or null for an empty value (null, missing, "",
// 0) or one that does not parse:
//   "2026-03-01"                   local midnight of that day
//   "2026-03-01 10:00[:00[.123]]"  UTC (the server writes UTC without a zone)
//   anything else                  the browser's reading, after the first blank
//                                  became "T" (an offset is kept)
// A Date is taken as it is.
export function tarihOku(deger) {
  if (deger === null || deger === undefined || deger === "" || deger === 0) return null;
  if (deger instanceof Date) return Number.isNaN(deger.getTime()) ? null : new Date(deger.getTime());
  const metin = String(deger);
  const gun = metin.match(/^(\d{4})-(\d{2})-(\d{2})$/);
  if (gun) {
    const [y, a, g] = [Number(gun[1]), Number(gun[2]), Number(gun[3])];
    const t = new Date(y, a - 1, g);
    t.setFullYear(y); // years below 100 are not shifted into the 1900s
    return t.getFullYear() === y && t.getMonth() === a - 1 && t.getDate() === g ? t : null;
  }
  const t = /^\d{4}-\d{2}-\d{2}[ T]\d{2}:\d{2}(:\d{2}(\.\d+)?)?$/.test(metin)
    ? new Date(metin.replace(" ", "T") + "Z")
    : new Date(metin.replace(" ", "T"));
  return Number.isNaN(t.getTime()) ? null : t;
}

export function tarihMetni(deger) {
  const t = tarihOku(deger);
  return t ? TARIH.format(t) : BOS;
}

export function saatMetni(deger) {
  const t = tarihOku(deger);
  return t ? SAAT.format(t) : "";
}

export function bugun() {
  return gunMetni(new Date());
}

// Whole days from today to the date, both at local midnight; rounding keeps a
// day of 23 or 25 hours (a daylight-saving change) one day.
export function kalanGun(deger) {
  const t = tarihOku(deger);
  if (!t) return null;
  const simdi = new Date();
  const hedef = new Date(t.getFullYear(), t.getMonth(), t.getDate());
  const bugunGece = new Date(simdi.getFullYear(), simdi.getMonth(), simdi.getDate());
  return Math.round((hedef - bugunGece) / GUN_MS) || 0;
}

export function onceMetni(deger) {
  const t = tarihOku(deger);
  if (!t) return BOS;
  const sn = Math.max(0, Math.round((Date.now() - t.getTime()) / 1000));
  if (sn < 60) return `${sn} sn önce`;
  const dk = Math.round(sn / 60);
  if (dk < 60) return `${dk} dk önce`;
  const sa = Math.floor(dk / 60);
  if (sa < 24) return `${sa} sa ${dk % 60} dk önce`;
  return `${Math.floor(sa / 24)} gün önce`;
}

export function sureMetni(dakika) {
  const dk = sayi(dakika);
  if (dk <= 0) return "0 dk";
  const sa = Math.floor(dk / 60);
  return sa > 0 ? `${sa} sa ${dk % 60} dk` : `${dk} dk`;
}

export function selamlama() {
  const saat = new Date().getHours();
  if (saat < 5) return "İyi geceler";
  if (saat < 12) return "Günaydın";
  if (saat < 18) return "İyi günler";
  return "İyi akşamlar";
}

// "Cumartesi, 19 Aralık 2026"
export function uzunTarih() {
  const t = new Date();
  return `${HAFTA_GUNU.format(t)}, ${t.getDate()} ${AY.format(t)} ${t.getFullYear()}`;
}

// ---------------------------------------------------------------- people

const ilkKarakter = (metin) => Array.from(String(metin ?? ""))[0] ?? "";

export function adSoyad(kisi) {
  if (!kisi) return BOS;
  const ad = `${kisi.first_name ?? ""} ${kisi.last_name ?? ""}`.trim();
  return ad || BOS;
}

export function basHarfler(kisi) {
  if (!kisi) return "?";
  const harfler = (ilkKarakter(kisi.first_name) + ilkKarakter(kisi.last_name)).toLocaleUpperCase(YEREL);
  return harfler || "?";
}

export function avatarRengi(metin) {
  let h = 0;
  for (const karakter of String(metin ?? "")) h = (h * 31 + karakter.charCodeAt(0)) % 4294967296;
  return avatarRenkleri[h % avatarRenkleri.length];
}

// The marina's name from the status object: `ad`, else `tam_ad`, else
// `kisa_ad`, trimmed; "" when there is none.
export function marinaAdi(durum) {
  const marina = durum?.marina;
  if (!marina || typeof marina !== "object") return "";
  for (const anahtar of ["ad", "tam_ad", "kisa_ad"]) {
    const ad = typeof marina[anahtar] === "string" ? marina[anahtar].trim() : "";
    if (ad) return ad;
  }
  return "";
}

export function kurumTuru(ad) {
  const kucuk = String(ad ?? "").toLocaleLowerCase(YEREL);
  if (kucuk.includes("kooperatif")) return "Kooperatif";
  if (kucuk.includes("barına")) return "Barınak";
  if (kucuk.includes("liman")) return "Liman";
  if (kucuk.includes("marina")) return "Marina";
  return "Kurum";
}

// The badge letters: the first letters of the first two words that say which
// organisation it is, or of the first two words when all of them are left out.
// The name is trimmed first, so leading blanks change nothing.
export function kurumRozeti(ad) {
  const parcalar = String(ad ?? "")
    .trim()
    .split(/\s+/);
  const kelimeler = parcalar.filter((k) => k !== "" && !ROZET_DISI.has(k.toLocaleLowerCase(YEREL)));
  const secilen = (kelimeler.length > 0 ? kelimeler : parcalar).slice(0, 2);
  const harfler = secilen.map(ilkKarakter).join("").toLocaleUpperCase(YEREL);
  return harfler || "M";
}

// ---------------------------------------------------------------- search

// The search key: Turkish lower case, accents dropped, dotless ı as i, so that
// Işık, ışık, IŞIK and isik all give "isik". Compared by containment.
export function aramaMetni(metin) {
  return String(metin ?? "")
    .toLocaleLowerCase(YEREL)
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/ı/g, "i");
}

// The first `n` characters of a text, counted by code points, so that a cut
// never splits a character written as two UTF-16 units (an emoji).
export function ilkKarakterler(metin, n) {
  return Array.from(String(metin ?? "")).slice(0, Math.max(0, n)).join("");
}
