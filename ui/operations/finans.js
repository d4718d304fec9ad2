// The money pages' pure parts: value lists, the amount in words, rounding to
// kuruş, the oldest-first allocation preview, the debts page's figures and
// status tags, the cash-book figures, the receipt print objects and the
// end-of-day cash report. No React and no store here: every function takes
// what it reads.
import { aramaMetni, kalanGun, odemeSekilleri, sayi } from "../frame/index.js";

export const tahsilatOdemeSekilleri = Object.freeze(["nakit", "kredi_karti", "havale", "diger"]);
export const tahsilatOdemeEtiketleri = Object.freeze({
  nakit: "Nakit",
  kredi_karti: "Kredi kartı (POS)",
  havale: "Havale / EFT",
  diger: "Diğer",
});

export const borcTurleri = Object.freeze({
  aidat: "Aidat",
  ceza: "Ceza",
  ozel: "Özel",
  peron_rezervasyon: "Peron rezervasyon",
  diger: "Diğer",
});
// The kinds a new debt may have; "peron_rezervasyon" is made by reservations.
export const secilebilirBorcTurleri = Object.freeze(["aidat", "ceza", "ozel", "diger"]);

export const ayAdlari = Object.freeze([
  "Ocak",
  "Şubat",
  "Mart",
  "Nisan",
  "Mayıs",
  "Haziran",
  "Temmuz",
  "Ağustos",
  "Eylül",
  "Ekim",
  "Kasım",
  "Aralık",
]);

export const gelirKategorileri = Object.freeze({
  aidat: "Aidat Geliri",
  hizmet: "Hizmet Geliri",
  kira: "Kira Geliri",
  fazla_odeme: "Fazla Ödeme",
  diger: "Diğer Gelir",
});
export const giderKategorileri = Object.freeze({
  maas: "Personel / Maaş",
  bakim: "Bakım Onarım",
  fatura: "Fatura / Enerji",
  yakit: "Yakıt",
  sigorta: "Sigorta",
  vergi: "Vergi / Resmi",
  diger: "Diğer Gider",
});

export function kategoriEtiketi(kayit) {
  const liste = kayit?.direction === "expense" ? giderKategorileri : gelirKategorileri;
  return Object.hasOwn(liste, kayit?.category ?? "") ? liste[kayit.category] : (kayit?.category ?? "");
}

// The label of a payment method, else the raw value, else "—".
export function odemeEtiketi(deger) {
  if (deger === null || deger === undefined || deger === "") return "—";
  return Object.hasOwn(odemeSekilleri, deger) ? odemeSekilleri[deger] : String(deger);
}

// ---------------------------------------------------------------- kuruş

// Whole lira and kuruş of |v|, the kuruş rounded halves up. The fraction is
// rounded on its own, after a cut to 12 significant digits that drops the
// binary noise of decimal input (1.005 is 1.00499999…), so that what the user
// typed rounds as written; 1.999 becomes two lira and no kuruş.
function liraKurus(deger) {
  const v = Math.abs(sayi(deger));
  let lira = Math.floor(v);
  let kurus = Math.round(Number(((v - lira) * 100).toPrecision(12)));
  if (kurus >= 100) {
    lira += 1;
    kurus -= 100;
  }
  return { lira, kurus };
}

// The amount rounded to kuruş, keeping its sign. Every amount is rounded so
// before it is previewed, printed or sent.
export function kurusaYuvarla(deger) {
  const n = sayi(deger);
  const { lira, kurus } = liraKurus(n);
  // In whole kuruş while they fit a double exactly, so 5.56 stays 5.56.
  const sonuc = lira < 1e13 ? (lira * 100 + kurus) / 100 : lira + kurus / 100;
  return n < 0 && sonuc !== 0 ? -sonuc : sonuc;
}

// ---------------------------------------------------------------- in words

const BIRLER = ["", "bir", "iki", "üç", "dört", "beş", "altı", "yedi", "sekiz", "dokuz"];
const ONLAR = ["", "on", "yirmi", "otuz", "kırk", "elli", "altmış", "yetmiş", "seksen", "doksan"];
const OLCEKLER = ["", "bin", "milyon", "milyar", "trilyon"];

function ucBasamak(g) {
  const y = Math.floor(g / 100);
  const parcalar = [];
  if (y === 1) parcalar.push("yüz");
  else if (y > 1) parcalar.push(BIRLER[y] + " yüz");
  parcalar.push(ONLAR[Math.floor((g % 100) / 10)], BIRLER[g % 10]);
  return parcalar.filter(Boolean).join(" ");
}

function liraYaziyla(lira) {
  if (lira === 0) return "sıfır";
  const gruplar = [];
  for (let i = 0, kalan = lira; kalan > 0 && i < OLCEKLER.length; i++, kalan = Math.floor(kalan / 1000)) {
    const g = kalan % 1000;
    if (g === 0) continue;
    const sozcukler = i === 1 && g === 1 ? "bin" : [ucBasamak(g), OLCEKLER[i]].filter(Boolean).join(" ");
    gruplar.unshift(sozcukler);
  }
  return gruplar.join(" ");
}

// The amount in Turkish words: "bin iki yüz elli Türk lirası elli kuruş".
// The sign is dropped; the amount is split after rounding to kuruş.
export function tutarYaziyla(tutar) {
  const { lira, kurus } = liraKurus(tutar);
  return liraYaziyla(lira) + " Türk lirası" + (kurus > 0 ? " " + ucBasamak(kurus) + " kuruş" : "");
}

// The amount as the amount field shows it: two decimals, a decimal comma and
// no grouping (1250,50); "" for nothing.
export function tutarAlani(tutar) {
  const n = kurusaYuvarla(tutar);
  return n > 0 ? n.toFixed(2).replace(".", ",") : "";
}

// What the amount fields let through: digits, full stops and commas.
export const tutarSuz = (metin) => String(metin ?? "").replace(/[^\d.,]/g, "");

// ---------------------------------------------------------------- dues

const metin = (deger) => (deger === null || deger === undefined ? "" : String(deger));
const sid = (kayit) => Number(kayit?._sid) || 0;

// The member's debts with something open, oldest due date first (as text),
// ties by server id; with their open amounts.
export function acikBorclar(borclar, acikBorc) {
  return borclar
    .map((b) => ({ borc: b, acik: acikBorc(b) }))
    .filter((x) => x.acik > 0)
    .sort((a, b) => {
      const ta = metin(a.borc.due_date);
      const tb = metin(b.borc.due_date);
      return ta < tb ? -1 : ta > tb ? 1 : sid(a.borc) - sid(b.borc);
    });
}

// The client's estimate of how the amount settles the open debts (in the
// order of `acikBorclar`): one line per debt that receives something, and
// what is left over.
export function dagitimOnizleme(acik, tutar) {
  let kalan = kurusaYuvarla(tutar);
  const satirlar = [];
  for (const { borc, acik: borcAcik } of acik) {
    const pay = Math.min(kalan, borcAcik);
    kalan = kurusaYuvarla(kalan - pay);
    if (pay > 0) satirlar.push({ borc, pay, kismi: pay < borcAcik });
  }
  return { satirlar, fazla: Math.max(0, kalan) };
}

// The days to the due date, a missing date counting as today.
const vadeGunu = (borc) => kalanGun(borc?.due_date) ?? 0;

// {metin, sinif} of a debt's status tag.
export function borcDurumu(borc) {
  if (borc?.status === "paid") return { metin: "Ödendi", sinif: "ok" };
  const d = vadeGunu(borc);
  if (d < 0) return { metin: -d + " gün gecikti", sinif: "hata" };
  if (d === 0) return { metin: "Vadesi bugün", sinif: "bek" };
  if (borc?.status === "partial") return { metin: "Kısmi ödendi", sinif: "mavi" };
  return { metin: "Bekliyor", sinif: "not" };
}

export const gecikmisMi = (borc, acikBorc) => acikBorc(borc) > 0 && vadeGunu(borc) < 0;

// The figures above the debts list, over all debts; `ay` is "YYYY-MM".
export function borcOzeti(borclar, acikBorc, ay) {
  let acikToplam = 0;
  let geciken = 0;
  let tahakkuk = 0;
  let odenen = 0;
  const borclular = new Set();
  for (const b of borclar) {
    const acik = acikBorc(b);
    if (acik > 0) {
      acikToplam += acik;
      borclular.add(metin(b.member_id));
      const d = kalanGun(b.due_date);
      if (d !== null && d < 0) geciken += acik;
    }
    if (metin(b.due_date).startsWith(ay)) {
      tahakkuk += sayi(b.amount) + sayi(b.interest_amount);
      odenen += sayi(b.paid_amount);
    }
  }
  return {
    acik: kurusaYuvarla(acikToplam),
    borcluSayisi: borclular.size,
    geciken: kurusaYuvarla(geciken),
    tahakkuk: kurusaYuvarla(tahakkuk),
    oran: tahakkuk > 0 ? "%" + Math.round((odenen / tahakkuk) * 100) : "—",
  };
}

// The title of a monthly due: "2026 Kasım Aidatı".
export const aidatBasligi = (yil, ay) => `${yil} ${ayAdlari[ay - 1] ?? ""} Aidatı`;

// ---------------------------------------------------------------- cash book

// Year and month figures of the cash book; `gun` is today ("YYYY-MM-DD").
export function kasaDefteriOzeti(hareketler, gun) {
  const yil = gun.slice(0, 4);
  const ay = gun.slice(0, 7);
  const t = { yilGelir: 0, yilGider: 0, ayGelir: 0, ayGider: 0 };
  for (const h of hareketler) {
    const tarih = metin(h.transaction_date);
    const tutar = sayi(h.amount);
    const gelir = h.direction === "income";
    if (!gelir && h.direction !== "expense") continue;
    if (tarih.startsWith(yil)) t[gelir ? "yilGelir" : "yilGider"] += tutar;
    if (tarih.startsWith(ay)) t[gelir ? "ayGelir" : "ayGider"] += tutar;
  }
  for (const k of Object.keys(t)) t[k] = kurusaYuvarla(t[k]);
  return { ...t, yil, yilNet: kurusaYuvarla(t.yilGelir - t.yilGider), ayNet: kurusaYuvarla(t.ayGelir - t.ayGider) };
}

// Newest first by a date field as text, ties by server id.
export function yeniIlk(liste, alan) {
  return [...liste].sort((a, b) => {
    const ta = metin(a[alan]);
    const tb = metin(b[alan]);
    return ta < tb ? 1 : ta > tb ? -1 : sid(b) - sid(a);
  });
}

// Does the search key `anahtar` (already through `aramaMetni`) occur in any of
// the values?
export const aramaUyar = (anahtar, ...degerler) => !anahtar || degerler.some((d) => aramaMetni(d).includes(anahtar));

// ---------------------------------------------------------------- receipts

// The provisional receipt number of a queued collection: the same for the
// dialog and a later reprint, since both take it from the operation id.
export const geciciNo = (id) => "GEÇİCİ-" + Array.from(String(id ?? "")).slice(0, 8).join("").toUpperCase();

// One receipt of a collection's answer, ready to print.
export function makbuzBilgisi(makbuz, uye, uyeNo) {
  return {
    no: makbuz?.no,
    tarih: makbuz?.tarih,
    uye,
    uyeNo,
    baslik: makbuz?.baslik,
    aciklama: makbuz?.aciklama,
    tutar: makbuz?.tutar,
    odemeSekli: makbuz?.odeme_sekli,
  };
}

// The payer's label of a receipt whose member is not in the store: its
// snapshot without a trailing part in parentheses ("Ali Kaya (U-012)").
export const etiketKisalt = (etiket) => metin(etiket).replace(/\s*\([^()]*\)\s*$/, "");

// A stored receipt as a print object; `uye` the member it refers to or null.
export function makbuzKaydiBilgisi(kayit, uye, uyeAdi) {
  return {
    no: kayit.receipt_no,
    tarih: kayit.issued_at || kayit.created_at,
    uye: uye ? uyeAdi : etiketKisalt(kayit.member_label_snapshot),
    uyeNo: uye?.member_no,
    baslik: kayit.title,
    aciklama: kayit.description,
    tutar: sayi(kayit.amount),
    odemeSekli: kayit.payment_method,
  };
}

// The provisional receipt of a queued collection (`bekleyenKomutlar` row).
export function geciciMakbuzBilgisi(komut, uye, uyeAdi) {
  const v = komut.veri ?? {};
  return {
    no: geciciNo(komut.id),
    tarih: komut.zaman,
    uye: uyeAdi,
    uyeNo: uye?.member_no,
    baslik: metin(v.notlar).trim() || "Tahsilat",
    tutar: sayi(v.tutar),
    odemeSekli: v.odeme_sekli,
    gecici: true,
  };
}

// ---------------------------------------------------------------- the day's cash

const gunuMu = (deger, gun) => metin(deger).slice(0, 10) === gun;

// The end-of-day cash report of the day `gun` over the store's collections
// and cash book: the day's collections in store order, their totals per
// method in the order the methods first occur, the grand total, and the
// day's other movements (those not made by a collection). `bekleyen` is the
// number of collections still queued, which the report leaves out.
export function gunSonuRaporu({ tahsilatlar, hareketler, gun, bekleyen = 0 }) {
  const gunun = tahsilatlar.filter((t) => gunuMu(t.payment_date, gun));
  const sekiller = new Map();
  let toplam = 0;
  for (const t of gunun) {
    const tutar = sayi(t.amount);
    const anahtar = metin(t.payment_method);
    sekiller.set(anahtar, (sekiller.get(anahtar) ?? 0) + tutar);
    toplam += tutar;
  }
  const digerleri = hareketler.filter(
    (h) => gunuMu(h.transaction_date, gun) && (h.collection_id === null || h.collection_id === undefined || h.collection_id === ""),
  );
  return {
    gun,
    tahsilatlar: gunun,
    sekilToplamlari: [...sekiller].map(([sekil, tutar]) => ({ sekil, tutar: kurusaYuvarla(tutar) })),
    toplam: kurusaYuvarla(toplam),
    digerleri,
    bekleyen,
  };
}
