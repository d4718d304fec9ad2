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

// All derived values for the tables `veri` on the day `gun` ("YYYY-MM-DD").
export function turet(veri, gun) {
  const tumUyeler = veri.members ?? [];
  const tekneler = veri.boats ?? [];
  const peronlar = veri.piers ?? [];
  const borclar = veri.member_dues ?? [];
  const rezervasyonlar = veri.pier_reservations ?? [];

  const uyeler = tumUyeler.filter((u) => bosMu(u.archived_at));

  const uyeBul = (kayit, alan = "member_id") =>
    uyeler.find((u) => referansMi(kayit, alan, u)) ?? tumUyeler.find((u) => referansMi(kayit, alan, u)) ?? null;
  const peronBul = (kayit, alan = "pier_id") => peronlar.find((p) => referansMi(kayit, alan, p)) ?? null;
  const uyeTekneleri = (uye) => tekneler.filter((t) => referansMi(t, "member_id", uye));
  const uyeBorclari = (uye) => borclar.filter((b) => referansMi(b, "member_id", uye));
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
      tekneler.some((t) => t.status !== "inactive" && referansMi(t, "pier_id", peron))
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
