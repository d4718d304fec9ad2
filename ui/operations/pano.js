// The dashboard's figures as pure functions of the store's tables, the
// derived lookups and today's date, so that the page only draws them. Each
// figure is kept with the tables it reads (`bellek`), so that after a save
// the page computes again only what reads the table that changed.
import { bugun, evrakSureDurumu, incelenecekMi, kalanGun, sayi } from "../frame/index.js";
import { sunucuIdIleBul, uuidIleBul } from "../frame/turetilmis.js";
import { misafirMi, sayili } from "./peron.js";

export const kisaAyAdlari = Object.freeze([
  "Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara",
]);

export const panoPeronRenkleri = Object.freeze({
  occupied: "#1597B5",
  available: "#e7f5f9",
  reserved: "#C89A52",
  maintenance: "#d98b2b",
});

export const akisTabloEtiketleri = Object.freeze({
  members: ["Üye", "mavi"],
  boats: ["Tekne", "mavi"],
  piers: ["Peron", "mavi"],
  member_dues: ["Borç", "bek"],
  member_collections: ["Tahsilat", "ok"],
  payment_receipts: ["Makbuz", "ok"],
  financial_transactions: ["Gelir/Gider", "ok"],
  service_requests: ["Talep", "bek"],
  member_feedback: ["Öneri/Şikayet", "bek"],
  work_orders: ["İş emri", "mor"],
  fault_reports: ["Arıza", "hata"],
  pier_reservations: ["Rezervasyon", "mor"],
  users: ["Kullanıcı", "not"],
  payment_notifications: ["Ödeme bildirimi", "ok"],
  contracts: ["Sözleşme", "not"],
  meters: ["Sayaç", "not"],
  meter_readings: ["Sayaç", "not"],
  member_movements: ["Hareket", "not"],
  news_posts: ["Haber", "not"],
  member_feedback_updates: ["Öneri/Şikayet", "bek"],
});

// A missing table is this one empty array, so that what is kept for it is
// found again.
const BOS = Object.freeze([]);
const liste = (veri, tablo) => (Object.hasOwn(veri ?? {}, tablo) && Array.isArray(veri[tablo]) ? veri[tablo] : BOS);
const ilk10 = (deger) => String(deger ?? "").slice(0, 10);
const bos = (deger) => deger === null || deger === undefined || deger === "";
const ayAnahtari = (yil, ay0) => `${yil}-${String(ay0 + 1).padStart(2, "0")}`;

// The month key `adim` months before the month of `gun` ("YYYY-MM-DD").
export function oncekiAy(gun, adim) {
  const yil = Number(gun.slice(0, 4));
  const ay0 = Number(gun.slice(5, 7)) - 1 - adim;
  const t = new Date(yil, ay0, 1);
  return ayAnahtari(t.getFullYear(), t.getMonth());
}

// Is the date before today? A plain "YYYY-MM-DD" is compared as text (the
// dues are many and a date object per due is what the list costs); any other
// form is read through `kalanGun`. A missing date is never before today.
const DUZ_TARIH = /^\d{4}-\d{2}-\d{2}$/;
function gunOnceMi(tarih, gun) {
  if (typeof tarih === "string" && DUZ_TARIH.test(tarih)) return tarih < gun;
  const k = kalanGun(tarih);
  return k !== null && k < 0;
}

// A value computed from tables, kept with the array of its first input for
// as long as its other inputs are the same (Object.is) and the clock's date
// has not moved (`kalanGun` and the derived lookups read it). The store
// replaces a table's array whenever a row of it changes and never changes
// one in place, so the same arrays give the same value; the lookups of the
// derived data that a computation uses are functions of the tables in its
// inputs, so they are not inputs themselves.
function bellek() {
  const kayitli = new WeakMap();
  return ([dizi, ...digerleri], hesapla) => {
    const tarih = bugun();
    const k = kayitli.get(dizi);
    if (k && k.tarih === tarih && k.digerleri.every((d, i) => Object.is(d, digerleri[i]))) return k.deger;
    const deger = hesapla();
    kayitli.set(dizi, { tarih, digerleri, deger });
    return deger;
  };
}

// The number of records of `tablo` that satisfy `kosul`, kept with the table.
function sayim(tablo, kosul) {
  const kayitli = bellek();
  return (veri) => {
    const kayitlar = liste(veri, tablo);
    return kayitli([kayitlar], () => kayitlar.filter(kosul).length);
  };
}

// The member a debt counts for: `member_id`, else the local reference.
const borcunUyesi = (b) => (bos(b.member_id) ? b._ref?.member_id : String(b.member_id));

// The open debts (`acikBorc` > 0) in one pass: their sum, and the distinct
// members among all of them, among those due today and among the overdue.
const borcBellegi = bellek();
function borcOzeti(veri, t, gun) {
  const borclar = liste(veri, "member_dues");
  return borcBellegi([borclar, gun], () => {
    let toplam = 0;
    const borclular = new Set();
    const bugunku = new Set();
    const gecmis = new Set();
    for (const b of borclar) {
      const acik = t.acikBorc(b);
      if (!(acik > 0)) continue;
      toplam += acik;
      const uye = borcunUyesi(b);
      borclular.add(uye);
      if (ilk10(b.due_date) === gun) bugunku.add(uye);
      if (gunOnceMi(b.due_date, gun)) gecmis.add(uye);
    }
    return { toplam, borclu: borclular.size, vadeBugun: bugunku.size, gecmis: gecmis.size };
  });
}

// Active members of `uyeler` and those of them who joined this month.
const uyeBellegi = bellek();
function uyeRakamlari(t, buAy) {
  return uyeBellegi([t.uyeler, buAy], () => {
    const aktif = t.uyeler.filter((u) => u.status === "active");
    return { aktif: aktif.length, yeni: aktif.filter((u) => String(u.created_at ?? "").startsWith(buAy)).length };
  });
}

// This month's and the previous month's collections.
const tahsilatBellegi = bellek();
function tahsilatlar(veri, gun) {
  const kayitlar = liste(veri, "member_collections");
  return tahsilatBellegi([kayitlar, gun], () => {
    const buAy = gun.slice(0, 7);
    const gecenAy = oncekiAy(gun, 1);
    let bu = 0;
    let gecen = 0;
    for (const c of kayitlar) {
      const tarih = String(c.payment_date ?? "");
      if (tarih.startsWith(buAy)) bu += sayi(c.amount);
      else if (tarih.startsWith(gecenAy)) gecen += sayi(c.amount);
    }
    return { bu, gecen };
  });
}

// The guest boats among the active reservations and those leaving today.
const misafirBellegi = bellek();
function misafirler(veri, t, gun) {
  return misafirBellegi([liste(veri, "pier_reservations"), gun], () => {
    const m = t.aktifRez.filter(misafirMi);
    return { sayi: m.length, bugunCikan: m.filter((r) => ilk10(r.end_date) === gun).length };
  });
}

// Every pier under its state (`peronDurumu` reads the piers, the boats and
// the reservations), the occupancy, the tiles (piers by zone as text, then
// by number, at most 80, each with its state) and the sorted zones.
const peronBellegi = bellek();
export function peronOzeti(veri, t, gun) {
  const peronlar = liste(veri, "piers");
  return peronBellegi([peronlar, liste(veri, "boats"), liste(veri, "pier_reservations"), gun], () => {
    const sayilar = { occupied: 0, available: 0, reserved: 0, maintenance: 0 };
    const durumlar = new Map();
    for (const p of peronlar) {
      const d = t.peronDurumu(p);
      durumlar.set(p, d);
      sayilar[d]++;
    }
    const doluluk = peronlar.length ? Math.round(((sayilar.occupied + sayilar.reserved) / peronlar.length) * 100) : 0;
    const karolar = [...peronlar]
      .sort((a, b) => sayili.compare(String(a.zone ?? ""), String(b.zone ?? "")) || Number(a.number) - Number(b.number))
      .slice(0, 80)
      .map((peron) => ({ peron, durum: durumlar.get(peron) }));
    const bolgeler = [...new Set(peronlar.map((p) => String(p.zone ?? "")))].sort(sayili.compare);
    return { sayilar, sayi: peronlar.length, doluluk, karolar, bolgeler };
  });
}

export function panoRakamlari(veri, t, gun) {
  const uye = uyeRakamlari(t, gun.slice(0, 7));
  const peron = peronOzeti(veri, t, gun);
  const borc = borcOzeti(veri, t, gun);
  const tahsilat = tahsilatlar(veri, gun);
  const misafir = misafirler(veri, t, gun);
  return {
    aktifUye: uye.aktif,
    yeniUye: uye.yeni,
    peronSayilari: peron.sayilar,
    peronSayisi: peron.sayi,
    doluluk: peron.doluluk,
    bekleyenBorc: borc.toplam,
    borclu: borc.borclu,
    buAyTahsilat: tahsilat.bu,
    degisim: tahsilat.gecen > 0 ? Math.round(((tahsilat.bu - tahsilat.gecen) / tahsilat.gecen) * 100) : null,
    misafir: misafir.sayi,
    bugunCikan: misafir.bugunCikan,
  };
}

// The chart's top: the first digit of the largest value rounded up.
export function olcekUst(degerler) {
  const m = Math.max(1, ...degerler);
  const p = 10 ** Math.floor(Math.log10(m));
  return Math.ceil(m / p) * p;
}

// The current month and the five before it, oldest first, with their sums.
const altiAyBellegi = bellek();
export function altiAy(veri, gun) {
  const kayitlar = liste(veri, "financial_transactions");
  return altiAyBellegi([kayitlar, gun], () => altiAyHesabi(kayitlar, gun));
}

function altiAyHesabi(kayitlar, gun) {
  const aylar = [5, 4, 3, 2, 1, 0].map((adim) => {
    const anahtar = oncekiAy(gun, adim);
    return { anahtar, ad: kisaAyAdlari[Number(anahtar.slice(5)) - 1], gelir: 0, gider: 0 };
  });
  const ayaGore = new Map(aylar.map((a) => [a.anahtar, a]));
  for (const k of kayitlar) {
    const ay = ayaGore.get(String(k.transaction_date ?? "").slice(0, 7));
    if (!ay) continue;
    if (k.direction === "expense") ay.gider += sayi(k.amount);
    else ay.gelir += sayi(k.amount);
  }
  const ust = olcekUst(aylar.flatMap((a) => [a.gelir, a.gider]));
  const gelir = aylar.reduce((s, a) => s + a.gelir, 0);
  const gider = aylar.reduce((s, a) => s + a.gider, 0);
  return { aylar, ust, gelir, gider, net: gelir - gider, bos: aylar.every((a) => a.gelir === 0 && a.gider === 0) };
}

// The entries of the active reservations (in store order) that start or end
// today: the boat's name (the guest boat's, else that of the boat whose
// server id is `boat_id`, else "Tekne") and the pier.
const rezervasyonBellegi = bellek();
function rezervasyonIsleri(veri, t, gun) {
  const rezervasyonlar = liste(veri, "pier_reservations");
  const tekneler = liste(veri, "boats");
  return rezervasyonBellegi([rezervasyonlar, tekneler, liste(veri, "piers"), gun], () => {
    const isler = [];
    for (const r of rezervasyonlar) {
      if (r.status !== "active") continue;
      const ad = r.guest_boat_name || sunucuIdIleBul(tekneler, r.boat_id)?.name || "Tekne";
      const peron = t.peronAdi(t.peronBul(r));
      const rez = { ikon: "takvim", renk: "var(--deniz)", zemin: "#eef6fb", hedef: null };
      if (ilk10(r.start_date) === gun) isler.push({ ...rez, anahtar: "g" + r._u, kalin: "“" + ad + "”", metin: " giriş · " + peron });
      if (ilk10(r.end_date) === gun) isler.push({ ...rez, anahtar: "c" + r._u, kalin: "“" + ad + "”", metin: " çıkış · " + peron });
    }
    return isler;
  });
}

const yeniOneriler = sayim("member_feedback", (r) => r.status === "new");
const bekleyenTalepler = sayim("service_requests", (r) => r.status === "pending");
const acikIsEmirleri = sayim("work_orders", (r) => r.status !== "tamamlandi" && r.status !== "iptal");
const acikArizalar = sayim("fault_reports", (r) => r.status !== "yapildi" && r.status !== "reddedildi");
// Active boats whose insurance ends within 15 days (or has ended). The
// boats are thousands and their dates repeat, so each distinct date is read
// once per pass.
const sigortaBellegi = bellek();
function sigortasiBitenler(veri) {
  const tekneler = liste(veri, "boats");
  return sigortaBellegi([tekneler], () => {
    const kalan = new Map();
    return tekneler.filter((b) => {
      if (b.status !== "active" || bos(b.insurance_expiry)) return false;
      if (!kalan.has(b.insurance_expiry)) kalan.set(b.insurance_expiry, kalanGun(b.insurance_expiry));
      const k = kalan.get(b.insurance_expiry);
      return k !== null && k <= 15;
    }).length;
  });
}
const incelenecekEvraklar = sayim("member_documents", incelenecekMi);
const suresiDolanEvraklar = sayim("member_documents", (e) => !!evrakSureDurumu(e));
const evraklarKapali = (durum) => Array.isArray(durum?.moduller_kapali) && durum.moduller_kapali.includes("evraklar");

// Today's tasks in their order, each only with a non-zero count:
// {anahtar, ikon, renk, zemin, kalin, metin, hedef}.
export function bugunIsleri(veri, t, gun, durum) {
  const isler = [];
  const ekle = (n, is) => n > 0 && isler.push(is);
  const borc = borcOzeti(veri, t, gun);
  const n1 = borc.vadeBugun;
  ekle(n1, { anahtar: "vade", ikon: "cuzdan", renk: "#b26b12", zemin: "#fdf6ea", kalin: n1 + " üyenin", metin: " aidat vadesi bugün", hedef: "uyeler" });
  const n2 = borc.gecmis;
  ekle(n2, { anahtar: "gecikme", ikon: "uyari", renk: "var(--hata)", zemin: "#fdeeee", kalin: n2 + " üyenin", metin: " vadesi geçmiş borcu var", hedef: "uyeler" });
  isler.push(...rezervasyonIsleri(veri, t, gun));
  const n4 = yeniOneriler(veri);
  ekle(n4, { anahtar: "oneri", ikon: "mesaj", renk: "var(--hata)", zemin: "#fdeeee", kalin: n4 + " öneri/şikayet", metin: " yanıt bekliyor", hedef: null });
  const n5 = bekleyenTalepler(veri);
  ekle(n5, { anahtar: "talep", ikon: "mesaj", renk: "#b26b12", zemin: "#fdf6ea", kalin: n5 + " hizmet talebi", metin: " onay bekliyor", hedef: null });
  const n6 = acikIsEmirleri(veri);
  ekle(n6, { anahtar: "isemri", ikon: "araci", renk: "var(--mor)", zemin: "#f3effd", kalin: "", metin: "Açık iş emri: " + n6, hedef: null });
  const n7 = acikArizalar(veri);
  ekle(n7, { anahtar: "ariza", ikon: "sayac", renk: "#4b5b6e", zemin: "#f2f4f7", kalin: "", metin: "Arıza bildirimi: " + n7, hedef: null });
  const n8 = sigortasiBitenler(veri);
  ekle(n8, { anahtar: "sigorta", ikon: "tekne", renk: "var(--deniz)", zemin: "#eef6fb", kalin: n8 + " teknenin", metin: " sigortası 15 gün içinde bitiyor", hedef: "tekne" });
  if (!evraklarKapali(durum)) {
    const n9 = incelenecekEvraklar(veri);
    ekle(n9, { anahtar: "evrak", ikon: "klasor", renk: "#b26b12", zemin: "#fdf6ea", kalin: n9 + " yeni evrak", metin: " üyelerden geldi, incelenecek", hedef: "evrak" });
    const n10 = suresiDolanEvraklar(veri);
    ekle(n10, { anahtar: "evraksure", ikon: "klasor", renk: "var(--hata)", zemin: "#fdeeee", kalin: n10 + " evrakın", metin: " süresi dolmuş ya da 30 gün içinde doluyor", hedef: "evrak" });
  }
  return isler;
}

const KAYNAKLAR = {
  bu_cihaz: ["Bu bilgisayar", "pc", "mavi"],
  masaustu: ["Masaüstü", "pc", "mavi"],
  mobil: ["Mobil", "tel", "not"],
};

// One row of the latest changes. The table name comes from the server, so it
// is looked up only as an own property of the tables that holds a list: a name
// such as "constructor" finds no record instead of breaking the page.
export function akisSatiri(satir, veri, uyeBul) {
  const tablo = String(satir?.tablo ?? "");
  const kayit = uuidIleBul(liste(veri, tablo), satir?.uuid);
  const [etiket, sinif] = Object.hasOwn(akisTabloEtiketleri, tablo) ? akisTabloEtiketleri[tablo] : [tablo, "not"];
  const uye = kayit ? (tablo === "members" ? kayit : uyeBul(kayit)) : null;
  let metin;
  let uyeAdi = null;
  if (satir.ozet) metin = String(satir.ozet);
  else if (!kayit) metin = "Kayıt silindi";
  else {
    if (tablo === "boats") metin = "“" + (kayit.name ?? "") + "”";
    else if (tablo === "piers") metin = (kayit.name ?? "") + " · " + (kayit.status === "available" ? "boş" : "güncellendi");
    else metin = kayit.title || kayit.subject || kayit.service_type || adi(uye);
    if (tablo !== "members" && uye) uyeAdi = adi(uye);
  }
  const tutar = kayit && !bos(kayit.amount) ? { deger: kayit.amount, gider: kayit.direction === "expense" } : null;
  const islem = satir.islem === "D" || satir.islem === "sil" ? "silindi" : satir.islem === "ekle" ? "eklendi" : "güncellendi";
  const [kaynak, kaynakIkon, kaynakSinif] = KAYNAKLAR[satir.kaynak] ?? ["Web", "kure", "not"];
  return { etiket, sinif, metin, uyeAdi, tutar, islem, kaynak, kaynakIkon, kaynakSinif };
}

const adi = (uye) => (uye ? `${uye.first_name ?? ""} ${uye.last_name ?? ""}`.trim() : "");

// The feed without the user rows, the first eight.
export function sonAkis(bilgi) {
  const akis = Array.isArray(bilgi?.akis) ? bilgi.akis : [];
  return akis.filter((s) => s && s.tablo !== "users").slice(0, 8);
}
