// The dashboard's figures as pure functions of the store's tables, the
// derived lookups and today's date, so that the page only draws them.
import { evrakSureDurumu, incelenecekMi, kalanGun, sayi } from "../frame/index.js";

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

const liste = (veri, tablo) => (Object.hasOwn(veri ?? {}, tablo) && Array.isArray(veri[tablo]) ? veri[tablo] : []);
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

// Distinct members of the debts: `member_id`, else the local reference.
function farkliUyeler(borclar) {
  return new Set(borclar.map((b) => (bos(b.member_id) ? b._ref?.member_id : String(b.member_id)))).size;
}

export function panoRakamlari(veri, t, gun) {
  const { acikBorc } = t;
  const buAy = gun.slice(0, 7);
  const aktif = t.uyeler.filter((u) => u.status === "active");
  const peronSayilari = { occupied: 0, available: 0, reserved: 0, maintenance: 0 };
  const peronlar = liste(veri, "piers");
  for (const p of peronlar) peronSayilari[t.peronDurumu(p)]++;
  const doluluk = peronlar.length
    ? Math.round(((peronSayilari.occupied + peronSayilari.reserved) / peronlar.length) * 100)
    : 0;
  const acik = liste(veri, "member_dues").filter((b) => acikBorc(b) > 0);
  const tahsilat = (ay) =>
    liste(veri, "member_collections")
      .filter((c) => String(c.payment_date ?? "").startsWith(ay))
      .reduce((s, c) => s + sayi(c.amount), 0);
  const buAyTahsilat = tahsilat(buAy);
  const gecenAyTahsilat = tahsilat(oncekiAy(gun, 1));
  const misafirler = t.aktifRez.filter((r) => r.reservation_kind === "guest" || bos(r.member_id));
  return {
    aktifUye: aktif.length,
    yeniUye: aktif.filter((u) => String(u.created_at ?? "").startsWith(buAy)).length,
    peronSayilari,
    peronSayisi: peronlar.length,
    doluluk,
    bekleyenBorc: acik.reduce((s, b) => s + acikBorc(b), 0),
    borclu: farkliUyeler(acik),
    buAyTahsilat,
    degisim: gecenAyTahsilat > 0 ? Math.round(((buAyTahsilat - gecenAyTahsilat) / gecenAyTahsilat) * 100) : null,
    misafir: misafirler.length,
    bugunCikan: misafirler.filter((r) => ilk10(r.end_date) === gun).length,
  };
}

// The chart's top: the first digit of the largest value rounded up.
export function olcekUst(degerler) {
  const m = Math.max(1, ...degerler);
  const p = 10 ** Math.floor(Math.log10(m));
  return Math.ceil(m / p) * p;
}

// The current month and the five before it, oldest first, with their sums.
export function altiAy(veri, gun) {
  const aylar = [5, 4, 3, 2, 1, 0].map((adim) => {
    const anahtar = oncekiAy(gun, adim);
    return { anahtar, ad: kisaAyAdlari[Number(anahtar.slice(5)) - 1], gelir: 0, gider: 0 };
  });
  const ayaGore = new Map(aylar.map((a) => [a.anahtar, a]));
  for (const k of liste(veri, "financial_transactions")) {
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

// Today's tasks in their order, each only with a non-zero count:
// {anahtar, ikon, renk, zemin, kalin, metin, hedef}.
export function bugunIsleri(veri, t, gun, durum) {
  const { acikBorc } = t;
  const isler = [];
  const ekle = (n, is) => n > 0 && isler.push(is);
  const acik = liste(veri, "member_dues").filter((b) => acikBorc(b) > 0);
  const vadeBugun = acik.filter((b) => ilk10(b.due_date) === gun);
  const gecmis = acik.filter((b) => gunOnceMi(b.due_date, gun));
  const n1 = farkliUyeler(vadeBugun);
  ekle(n1, { anahtar: "vade", ikon: "cuzdan", renk: "#b26b12", zemin: "#fdf6ea", kalin: n1 + " üyenin", metin: " aidat vadesi bugün", hedef: "uyeler" });
  const n2 = farkliUyeler(gecmis);
  ekle(n2, { anahtar: "gecikme", ikon: "uyari", renk: "var(--hata)", zemin: "#fdeeee", kalin: n2 + " üyenin", metin: " vadesi geçmiş borcu var", hedef: "uyeler" });

  const tekneler = liste(veri, "boats");
  for (const r of liste(veri, "pier_reservations")) {
    if (r.status !== "active") continue;
    const tekne = tekneler.find((b) => !bos(r.boat_id) && b._sid != null && Number(b._sid) === Number(r.boat_id));
    const ad = r.guest_boat_name || tekne?.name || "Tekne";
    const peron = t.peronAdi(t.peronBul(r));
    const rez = { ikon: "takvim", renk: "var(--deniz)", zemin: "#eef6fb", hedef: null };
    if (ilk10(r.start_date) === gun) isler.push({ ...rez, anahtar: "g" + r._u, kalin: "“" + ad + "”", metin: " giriş · " + peron });
    if (ilk10(r.end_date) === gun) isler.push({ ...rez, anahtar: "c" + r._u, kalin: "“" + ad + "”", metin: " çıkış · " + peron });
  }
  const say = (tablo, f) => liste(veri, tablo).filter(f).length;
  const n4 = say("member_feedback", (r) => r.status === "new");
  ekle(n4, { anahtar: "oneri", ikon: "mesaj", renk: "var(--hata)", zemin: "#fdeeee", kalin: n4 + " öneri/şikayet", metin: " yanıt bekliyor", hedef: null });
  const n5 = say("service_requests", (r) => r.status === "pending");
  ekle(n5, { anahtar: "talep", ikon: "mesaj", renk: "#b26b12", zemin: "#fdf6ea", kalin: n5 + " hizmet talebi", metin: " onay bekliyor", hedef: null });
  const n6 = say("work_orders", (r) => r.status !== "tamamlandi" && r.status !== "iptal");
  ekle(n6, { anahtar: "isemri", ikon: "araci", renk: "var(--mor)", zemin: "#f3effd", kalin: "", metin: "Açık iş emri: " + n6, hedef: null });
  const n7 = say("fault_reports", (r) => r.status !== "yapildi" && r.status !== "reddedildi");
  ekle(n7, { anahtar: "ariza", ikon: "sayac", renk: "#4b5b6e", zemin: "#f2f4f7", kalin: "", metin: "Arıza bildirimi: " + n7, hedef: null });
  const n8 = tekneler.filter((b) => {
    const k = b.status === "active" && !bos(b.insurance_expiry) ? kalanGun(b.insurance_expiry) : null;
    return k !== null && k <= 15;
  }).length;
  ekle(n8, { anahtar: "sigorta", ikon: "tekne", renk: "var(--deniz)", zemin: "#eef6fb", kalin: n8 + " teknenin", metin: " sigortası 15 gün içinde bitiyor", hedef: "tekne" });
  const kapali = Array.isArray(durum?.moduller_kapali) && durum.moduller_kapali.includes("evraklar");
  if (!kapali) {
    const n9 = say("member_documents", incelenecekMi);
    ekle(n9, { anahtar: "evrak", ikon: "klasor", renk: "#b26b12", zemin: "#fdf6ea", kalin: n9 + " yeni evrak", metin: " üyelerden geldi, incelenecek", hedef: "evrak" });
    const n10 = say("member_documents", (e) => !!evrakSureDurumu(e));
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
  const kayit = liste(veri, tablo).find((r) => r._u === satir.uuid) ?? null;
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
