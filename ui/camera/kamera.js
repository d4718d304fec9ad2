// The camera pages' pure pieces: the layouts and their grids, paging, the
// cells' rectangles in physical pixels, the kept choices in local storage,
// the channel labels, and the playback view's time and timeline arithmetic.
// Nothing here touches the bridge or the DOM beyond local storage.

// Live cells use the ids 0..63; the playback view's cells are 100..103.
export const CANLI_HUCRE_SINIRI = 64;
export const kayitHucreBaslangici = 100;

// The colour of playback cell 1..4: its border when selected, its timeline
// bars, its legend.
export const kanalRenkleri = Object.freeze(["#e8c547", "#5fc8f0", "#3ed08b", "#ff8a7a"]);

// Speed step and its button's label.
export const hizSecenekleri = Object.freeze([
  [-2, "¼x"],
  [-1, "½x"],
  [0, "1x"],
  [1, "2x"],
  [2, "4x"],
  [3, "8x"],
  [4, "16x"],
]);

// Minutes the timeline shows and the button's label, widest first.
export const zamanOlcekleri = Object.freeze([
  [1440, "24 saat"],
  [360, "6 saat"],
  [60, "1 saat"],
  [15, "15 dk"],
]);

export const kameraDuzenleri = Object.freeze([
  ["1", "Tek"],
  ["4", "4’lü"],
  ["9", "9’lu"],
  ["16", "16’lı"],
  ["1+5", "1 büyük + 5"],
  ["1+7", "1 büyük + 7"],
  ["2+8", "2 büyük + 8"],
]);

export const duzenHucreSayilari = Object.freeze({ 1: 1, 4: 4, 9: 9, 16: 16, "1+5": 6, "1+7": 8, "2+8": 10 });

// Each position's area as [first column, column span, first row, row span].
const OZEL_ALANLAR = {
  "1+5": [3, [[1, 2, 1, 2], [3, 1, 1, 1], [3, 1, 2, 1], [1, 1, 3, 1], [2, 1, 3, 1], [3, 1, 3, 1]]],
  "1+7": [
    4,
    [[1, 3, 1, 3], [4, 1, 1, 1], [4, 1, 2, 1], [4, 1, 3, 1], [1, 1, 4, 1], [2, 1, 4, 1], [3, 1, 4, 1], [4, 1, 4, 1]],
  ],
  "2+8": [
    4,
    [
      [1, 2, 1, 2], [3, 2, 1, 2], [1, 1, 3, 1], [2, 1, 3, 1], [3, 1, 3, 1],
      [4, 1, 3, 1], [1, 1, 4, 1], [2, 1, 4, 1], [3, 1, 4, 1], [4, 1, 4, 1],
    ],
  ],
};

// The grid of a layout: {kolon, satir, alan}, an unknown id as "1".
export function duzenIzgarasi(duzen) {
  const ozel = OZEL_ALANLAR[duzen];
  if (ozel) return { kolon: ozel[0], satir: ozel[0], alan: ozel[1] };
  const n = Math.sqrt(duzenHucreSayilari[duzen] ?? 1);
  const alan = Array.from({ length: n * n }, (_, a) => [(a % n) + 1, 1, Math.floor(a / n) + 1, 1]);
  return { kolon: n, satir: n, alan };
}

export const duzenGecerliMi = (duzen) => Object.hasOwn(duzenHucreSayilari, duzen);

// How many pages the active channels fill in a layout (at least one).
export function sayfaSayisi(aktifKanalSayisi, duzen) {
  const n = duzenHucreSayilari[duzen] ?? 1;
  return Math.ceil(Math.max(1, aktifKanalSayisi) / n);
}

// The cell indexes on screen: the enlarged cell alone, else the page's
// cells of the layout, below the live id limit.
export function gorunurHucreler(duzen, sayfa, buyuk) {
  if (buyuk != null) return [buyuk];
  const n = duzenHucreSayilari[duzen] ?? 1;
  const liste = [];
  for (let i = sayfa * n; i < sayfa * n + n && i < CANLI_HUCRE_SINIRI; i++) liste.push(i);
  return liste;
}

// A rectangle in CSS pixels of the viewport as the backend takes it:
// physical pixels, each value multiplied by the device pixel ratio (1 when
// none is given) and rounded.
export function fizikselAlan(dikdortgen, oran) {
  const o = Number.isFinite(oran) && oran > 0 ? oran : 1;
  return {
    x: Math.round(dikdortgen.left * o),
    y: Math.round(dikdortgen.top * o),
    w: Math.round(dikdortgen.width * o),
    h: Math.round(dikdortgen.height * o),
  };
}

// ---------------------------------------------------------------- the kept choices

// The JSON value kept under `anahtar`, or `varsayilan` when it is missing,
// unreadable, or refused by `gecerli`.
export function kameraDepoOku(anahtar, varsayilan, gecerli = () => true) {
  try {
    const metin = window.localStorage.getItem(anahtar);
    if (metin === null) return varsayilan;
    const deger = JSON.parse(metin);
    return gecerli(deger) ? deger : varsayilan;
  } catch {
    return varsayilan;
  }
}

// Keeps `deger`; a storage that refuses it is ignored.
export function kameraDepoYaz(anahtar, deger) {
  try {
    window.localStorage.setItem(anahtar, JSON.stringify(deger));
  } catch {
    // Full or switched off: the choice lasts for this run only.
  }
}

const tamSayiMi = (d) => Number.isInteger(d) && d >= 0;

export const varsayilanHucreler = () => Array.from({ length: 16 }, (_, i) => ({ kanal: i + 1, mod: "canli" }));
export const hucrelerGecerliMi = (d) =>
  Array.isArray(d) && d.length <= CANLI_HUCRE_SINIRI && d.every((h) => h === null || tamSayiMi(h?.kanal));
export const kayitKanallariGecerliMi = (d) => Array.isArray(d) && d.length <= 4 && d.every(tamSayiMi);

// The channel stored for a live cell (0 = none).
export const hucreKanali = (hucreler, i) => hucreler[i]?.kanal ?? 0;

// The cell list with `kanal` for cell `i` (filling the cells before it).
export function hucreyeAta(hucreler, i, kanal) {
  const yeni = hucreler.slice();
  while (yeni.length < i) yeni.push({ kanal: 0, mod: "canli" });
  yeni[i] = { kanal, mod: "canli" };
  return yeni;
}

// ---------------------------------------------------------------- channels

export const aktifKanallar = (cevap) =>
  Array.isArray(cevap?.kanallar) ? cevap.kanallar.filter((k) => k && k.aktif === true) : [];

export const ikiBasamak = (n) => String(n).padStart(2, "0");

// A channel's name among the active ones, else "Kanal N", else "Boş".
export function kanalEtiketi(aktif, kanal) {
  const k = aktif.find((a) => a.kanal === kanal);
  if (k && k.ad != null && String(k.ad) !== "") return String(k.ad);
  return kanal ? "Kanal " + kanal : "Boş";
}

// ---------------------------------------------------------------- time

const GUN_SONU = 1440;

// Minutes of the day (with the seconds as a fraction) of a text whose
// characters 12 to 19 are HH:MM:SS ("2024-05-01T10:15:30"); null otherwise.
export function dakikaOku(metin) {
  const m = /^(\d{2}):(\d{2}):(\d{2})$/.exec(String(metin ?? "").slice(11, 19));
  if (!m) return null;
  return Number(m[1]) * 60 + Number(m[2]) + Number(m[3]) / 60;
}

// HH:MM:SS of a minute value, kept within the day (00:00:00 .. 23:59:59).
// A hair is added before rounding down, so that a time read back from its
// own text (10:00:00 as 599.99999...) keeps its second.
export function dakikaSaatMetni(dakika) {
  const s = Math.min(86399, Math.max(0, Math.floor((Number(dakika) || 0) * 60 + 1e-6)));
  return ikiBasamak(Math.floor(s / 3600)) + ":" + ikiBasamak(Math.floor(s / 60) % 60) + ":" + ikiBasamak(s % 60);
}

// HH:MM of a whole minute of the grid (24:00 for the day's end).
export const dakikaKisaMetni = (dakika) => ikiBasamak(Math.floor(dakika / 60)) + ":" + ikiBasamak(dakika % 60);

// The local date YYYY-MM-DD of `tarih`.
export const gunMetni = (tarih) =>
  tarih.getFullYear() + "-" + ikiBasamak(tarih.getMonth() + 1) + "-" + ikiBasamak(tarih.getDate());

// The day `gun` (YYYY-MM-DD) as DD.MM.YYYY.
export const gunGosterimi = (gun) => String(gun).split("-").reverse().join(".");

// The playback's first start: one hour before the current hour began.
export const ilkBaslangic = (simdi) => Math.max(0, (simdi.getHours() - 1) * 60);

// The earliest day the date field offers: today minus the days kept.
export function enEskiGun(simdi, kayitGun) {
  const t = new Date(simdi.getFullYear(), simdi.getMonth(), simdi.getDate() - kayitGun);
  return gunMetni(t);
}

// The time field's value (HH:MM or HH:MM:SS) as minutes; null without hours.
export function saatAlaniOku(deger) {
  const m = /^(\d{1,2}):(\d{2})(?::(\d{2}))?$/.exec(String(deger ?? ""));
  if (!m) return null;
  const d = Number(m[1]) * 60 + Number(m[2]) + Number(m[3] ?? 0) / 60;
  return d < GUN_SONU ? d : null;
}

// ---------------------------------------------------------------- the timeline

const sinirla = (d, alt, ust) => Math.min(ust, Math.max(alt, d));

// The window the timeline shows around the position `d` at a scale of `j`
// minutes: {bas, bit}, never before midnight or past the day's end.
export function zamanPenceresi(d, j) {
  const bas = j >= GUN_SONU ? 0 : sinirla(d - j / 2, 0, GUN_SONU - j);
  return { bas, bit: bas + j };
}

// Where the minute `t` lies in the window, in per cent of the width.
export const yuzde = (t, pencere) => ((t - pencere.bas) / (pencere.bit - pencere.bas)) * 100;

export function izgaraAdimi(j) {
  if (j <= 15) return 1;
  if (j <= 60) return 5;
  if (j <= 360) return 30;
  return 60;
}

// The grid lines of the window: {dakika, yuzde, etiket, saatBasi}.
export function izgaraCizgileri(pencere) {
  const j = pencere.bit - pencere.bas;
  const adim = izgaraAdimi(j);
  const cizgiler = [];
  for (let t = Math.ceil(pencere.bas / adim) * adim; t < pencere.bit; t += adim) {
    cizgiler.push({ dakika: t, yuzde: yuzde(t, pencere), etiket: dakikaKisaMetni(t), saatBasi: t % 60 === 0 });
  }
  return cizgiler;
}

// A recorded range's bar in the window of the day `gun`: {sol, genislik} in
// per cent, or null when nothing of it lies in the window. A range that
// began on an earlier day starts at midnight; one that ends on a later day
// runs to the day's end; one wholly on another day is not drawn.
export function aralikCubugu(aralik, gun, pencere) {
  const basGun = String(aralik?.bas ?? "").slice(0, 10);
  const bitGun = String(aralik?.bit ?? "").slice(0, 10);
  if (basGun > gun || bitGun < gun) return null;
  const bas = basGun < gun ? 0 : dakikaOku(aralik.bas);
  const bit = bitGun > gun ? GUN_SONU : dakikaOku(aralik.bit);
  if (bas == null || bit == null) return null;
  const a = Math.max(bas, pencere.bas);
  const b = Math.min(bit, pencere.bit);
  if (b <= a) return null;
  return { sol: yuzde(a, pencere), genislik: yuzde(b, pencere) - yuzde(a, pencere) };
}

// The minute under the pointer at `x` on a bar from `sol` of width `genislik`.
export function imlecDakikasi(x, sol, genislik, pencere) {
  const oran = genislik > 0 ? sinirla((x - sol) / genislik, 0, 1) : 0;
  return pencere.bas + oran * (pencere.bit - pencere.bas);
}

// The scale after a wheel step: down widens, up narrows, stopping at the ends.
export function tekerlekOlcegi(j, asagi) {
  const i = zamanOlcekleri.findIndex(([d]) => d === j);
  const yeni = sinirla((i < 0 ? 0 : i) + (asagi ? -1 : 1), 0, zamanOlcekleri.length - 1);
  return zamanOlcekleri[yeni][0];
}

// The playback position to show from a `kamera_kayit_zaman` answer: the
// selected cell's value, else the first cell's, else any; null unless it
// lies on the shown day.
export function kayitKonumu(cevap, seciliId, ilkId, gun) {
  if (!cevap || typeof cevap !== "object") return null;
  const deger = cevap[String(seciliId)] ?? cevap[String(ilkId)] ?? Object.values(cevap)[0];
  if (typeof deger !== "string" || !deger.startsWith(gun)) return null;
  return dakikaOku(deger);
}
