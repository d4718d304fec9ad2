// Lookups derived from the store's tables, and the reference rule they share.
// Pure functions of the tables and today's date; the hook `useTuretilmisVeri`
// (depo.jsx) memoises `turet` on both, so that the active reservations follow
// the date as well as the data.
import { kalanGun, sayi } from "./bicim.js";

const bosMu = (deger) => deger === null || deger === undefined || deger === "";

// Does `kayit` refer through its field `alan` to `hedef`? By server id when
// both sides have one (the field read as a number), else by the local uuid
// that `_ref` holds for references made on this computer. Two missing values
// never match: `_ref` must hold a non-empty text.
export function referansMi(kayit, alan, hedef) {
  if (!kayit || !hedef) return false;
  const deger = kayit[alan];
  if (!bosMu(deger) && hedef._sid != null) {
    const n = Number(deger);
    if (Number.isFinite(n) && n === Number(hedef._sid)) return true;
  }
  const yerel = kayit._ref?.[alan];
  return typeof yerel === "string" && yerel !== "" && yerel === hedef._u;
}

// The queued server commands of the sync information (`komutlar`, newest
// first), optionally of one command name, each with its fields parsed as
// `veri`. Fields that are missing or not a JSON object give {}.
export function bekleyenKomutlar(senkBilgisi, ad) {
  const komutlar = Array.isArray(senkBilgisi?.komutlar) ? senkBilgisi.komutlar : [];
  return komutlar
    .filter((k) => k && k.durum === "bekliyor" && (ad == null || k.komut === ad))
    .map((k) => ({ ...k, veri: alanlariOku(k.alanlar) }));
}

function alanlariOku(alanlar) {
  if (typeof alanlar !== "string" || alanlar === "") return {};
  try {
    const deger = JSON.parse(alanlar);
    return deger !== null && typeof deger === "object" && !Array.isArray(deger) ? deger : {};
  } catch {
    return {};
  }
}

// Kuruş are the smallest unit: amounts are compared after rounding to them,
// so 0.10 + 0.20 − 0.30 is nothing open rather than 5.6e-17.
const kurusa = (n) => Math.round(n * 100) / 100;

export function acikBorc(borc) {
  if (!borc || borc.status === "paid") return 0;
  const acik = kurusa(sayi(borc.amount) + sayi(borc.interest_amount) - sayi(borc.paid_amount));
  return acik > 0 ? acik : 0;
}

export function peronAdi(peron) {
  if (!peron) return "";
  return peron.name || `${peron.zone ?? ""}-${peron.number ?? ""}`;
}

// A table's records by server id (read as a number) and by local uuid, each
// to the position of the first record that has it; built once per array.
function kimlikDizini(dizi) {
  return tablodan(dizi, "kimlik", (kayitlar) => {
    const sidler = new Map();
    const uuidler = new Map();
    kayitlar.forEach((h, i) => {
      if (!h) return;
      if (h._sid != null) {
        const n = Number(h._sid);
        if (Number.isFinite(n) && !sidler.has(n)) sidler.set(n, i);
      }
      if (typeof h._u === "string" && h._u !== "" && !uuidler.has(h._u)) uuidler.set(h._u, i);
    });
    return { sidler, uuidler };
  });
}

// The first record of `dizi` whose server id is `sid` (both read as finite
// numbers), or null: what a search of the table by `_sid` finds, looked up.
export function sunucuIdIleBul(dizi, sid) {
  if (bosMu(sid)) return null;
  const i = kimlikDizini(dizi).sidler.get(Number(sid));
  return i === undefined ? null : dizi[i];
}

// The first record of `dizi` whose `_u` is `uuid` (a non-empty text), or null.
export function uuidIleBul(dizi, uuid) {
  if (typeof uuid !== "string" || uuid === "") return null;
  const i = kimlikDizini(dizi).uuidler.get(uuid);
  return i === undefined ? null : dizi[i];
}

// What `referansMi(kayit, alan, hedef)` finds, looked up rather than
// searched: `hedefler` indexed once by server id and by local uuid, so that a
// table of thousands finds each record's target at once. Answers the first
// target in `hedefler`' order that `kayit` refers to, or null: the same as
// hedefler.find((h) => referansMi(kayit, alan, h)).
function hedefDizini(hedefler) {
  let dizin = null;
  return (kayit, alan) => {
    if (!kayit) return null;
    dizin ??= kimlikDizini(hedefler);
    const { sidler, uuidler } = dizin;
    let en = Infinity;
    const deger = kayit[alan];
    if (!bosMu(deger)) {
      const i = sidler.get(Number(deger));
      if (i !== undefined) en = i;
    }
    const yerel = kayit._ref?.[alan];
    if (typeof yerel === "string" && yerel !== "") {
      const i = uuidler.get(yerel);
      if (i !== undefined && i < en) en = i;
    }
    return en === Infinity ? null : hedefler[en];
  };
}

// The records of `kayitlar` that refer through `alan` to a target, in their
// order: the same as kayitlar.filter((k) => referansMi(k, alan, hedef)),
// with the table indexed once by the referring values.
function kaynakDizini(kayitlar, alan) {
  let sidler = null;
  let uuidler = null;
  const ekle = (harita, anahtar, i) => {
    const liste = harita.get(anahtar);
    if (liste) liste.push(i);
    else harita.set(anahtar, [i]);
  };
  return (hedef) => {
    if (!hedef) return [];
    if (sidler === null) {
      sidler = new Map();
      uuidler = new Map();
      kayitlar.forEach((k, i) => {
        if (!k) return;
        const deger = k[alan];
        if (!bosMu(deger)) {
          const n = Number(deger);
          if (Number.isFinite(n)) ekle(sidler, n, i);
        }
        const yerel = k._ref?.[alan];
        if (typeof yerel === "string" && yerel !== "") ekle(uuidler, yerel, i);
      });
    }
    const sid = hedef._sid != null ? sidler.get(Number(hedef._sid)) ?? [] : [];
    const yerel = typeof hedef._u === "string" && hedef._u !== "" ? uuidler.get(hedef._u) ?? [] : [];
    if (yerel.length === 0) return sid.map((i) => kayitlar[i]);
    if (sid.length === 0) return yerel.map((i) => kayitlar[i]);
    return [...new Set([...sid, ...yerel])].sort((a, b) => a - b).map((i) => kayitlar[i]);
  };
}

// What is derived from one table, kept with that table's array: the store
// replaces a table's array whenever a row of it changes and never changes an
// array in place, so a value kept here is right for as long as its array
// lives, and a save in one table leaves the others' indexes built.
const tablodanTuretilen = new WeakMap();
function tablodan(dizi, anahtar, kur) {
  let kayitli = tablodanTuretilen.get(dizi);
  if (!kayitli) {
    kayitli = new Map();
    tablodanTuretilen.set(dizi, kayitli);
  }
  if (!kayitli.has(anahtar)) kayitli.set(anahtar, kur(dizi));
  return kayitli.get(anahtar);
}

// The tables that turet reads; it reads no other.
export const turetilenTablolar = Object.freeze(["members", "boats", "piers", "member_dues", "pier_reservations"]);

// All derived values for the tables `veri` on the day `gun` ("YYYY-MM-DD").
export function turet(veri, gun) {
  const tumUyeler = veri.members ?? [];
  const tekneler = veri.boats ?? [];
  const peronlar = veri.piers ?? [];
  const borclar = veri.member_dues ?? [];
  const rezervasyonlar = veri.pier_reservations ?? [];

  const uyeler = tablodan(tumUyeler, "uyeler", (d) => d.filter((u) => bosMu(u.archived_at)));

  const etkinUye = tablodan(tumUyeler, "etkinUye", () => hedefDizini(uyeler));
  const herhangiUye = tablodan(tumUyeler, "herhangiUye", hedefDizini);
  const peronHedefi = tablodan(peronlar, "peronHedefi", hedefDizini);
  const uyeBul = (kayit, alan = "member_id") => etkinUye(kayit, alan) ?? herhangiUye(kayit, alan);
  const peronBul = (kayit, alan = "pier_id") => peronHedefi(kayit, alan);
  const uyeTekneleri = tablodan(tekneler, "member_id", (d) => kaynakDizini(d, "member_id"));
  const uyeBorclari = tablodan(borclar, "member_id", (d) => kaynakDizini(d, "member_id"));
  const perondakiTekneler = tablodan(tekneler, "pier_id", (d) => kaynakDizini(d, "pier_id"));
  const gecikmis = (uye) =>
    uyeBorclari(uye).some((b) => {
      if (!(acikBorc(b) > 0)) return false;
      const gun = kalanGun(b.due_date);
      return gun !== null && gun < 0;
    });

  const aktifRez = rezervasyonlar.filter(
    (r) => r.status === "active" && String(r.start_date ?? "") <= gun && String(r.end_date || "9999") >= gun,
  );

  const peronDurumu = (peron) => {
    if (peron?.status === "maintenance") return "maintenance";
    if (aktifRez.some((r) => referansMi(r, "pier_id", peron))) return "reserved";
    if (
      peron?.status === "occupied" ||
      !bosMu(peron?.assigned_member_id) ||
      perondakiTekneler(peron).some((t) => t.status !== "inactive")
    )
      return "occupied";
    if (peron?.status === "reserved") return "reserved";
    return "available";
  };

  return {
    uyeler,
    uyeBul,
    peronBul,
    uyeTekneleri,
    uyeBorclari,
    acikBorc,
    gecikmis,
    aktifRez,
    peronDurumu,
    peronAdi,
  };
}
