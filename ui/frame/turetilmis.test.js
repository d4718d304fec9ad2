import { afterEach, describe, expect, it, vi } from "vitest";
import { acikBorc, bekleyenKomutlar, peronAdi, referansMi, sunucuIdIleBul, turet, uuidIleBul } from "./turetilmis.js";
import { bosVeri } from "./depo.jsx";

afterEach(() => {
  vi.useRealTimers();
});

const hedef = { _u: "uye-1", _sid: 12 };

it.each([
  ["the server id as a text", { member_id: "12" }, hedef, true],
  ["the server id as a number", { member_id: 12 }, hedef, true],
  ["another server id", { member_id: 13 }, hedef, false],
  ["a local reference while the server id is null", { member_id: null, _ref: { member_id: "uye-1" } }, hedef, true],
  ["a local reference to a record without a server id", { _ref: { member_id: "uye-1" } }, { _u: "uye-1", _sid: null }, true],
  ["the server id with no _ref at all", { member_id: 12 }, { _u: "uye-1", _sid: 12 }, true],
  ["a local reference to another record", { _ref: { member_id: "uye-2" } }, hedef, false],
  ["a reference through another field", { _ref: { boat_id: "uye-1" } }, hedef, false],
  ["no field and no _ref against a partial target", {}, {}, false],
  ["a field against a target without a server id", { member_id: 12 }, { _u: "uye-1", _sid: null }, false],
  ["an empty _ref entry against a target without a uuid", { _ref: { member_id: "" } }, { _u: "" }, false],
  ["an empty field against server id 0", { member_id: "" }, { _u: "x", _sid: 0 }, false],
  ["a text that is no number", { member_id: "on iki" }, hedef, false],
  ["no record", null, hedef, false],
])("referansMi: %s → %s", (_, kayit, h, beklenen) => {
  expect(referansMi(kayit, "member_id", h)).toBe(beklenen);
});

it.each([
  ["an open due", { amount: "100.50", interest_amount: "4.5", paid_amount: "20" }, 85],
  ["paid, even when the payments fall short", { status: "paid", amount: 100, paid_amount: 10 }, 0],
  ["over-paid", { amount: 100, paid_amount: 150 }, 0],
  ["unreadable amounts", { amount: "abc", interest_amount: null }, 0],
  ["a floating-point residue", { amount: 0.1, interest_amount: 0.2, paid_amount: 0.3 }, 0],
  ["a kuruş left", { amount: 0.3, paid_amount: 0.29 }, 0.01],
  ["no due", null, 0],
])("acikBorc of %s", (_, borc, beklenen) => {
  expect(acikBorc(borc)).toBe(beklenen);
});

it.each([
  [{ name: "A-12", zone: "A", number: 12 }, "A-12"],
  [{ name: "", zone: "B", number: 3 }, "B-3"],
  [{ zone: "C" }, "C-"],
  [null, ""],
])("peronAdi(%j) = %s", (peron, beklenen) => {
  expect(peronAdi(peron)).toBe(beklenen);
});

describe("turet", () => {
  const GUN = "2026-03-10";
  const tablolar = (ekler) => ({ ...bosVeri, ...ekler });

  it("members: the archived ones are left out of uyeler but still found for old records", () => {
    const aktif = { _u: "m1", _sid: 1, archived_at: null };
    const arsivli = { _u: "m2", _sid: 2, archived_at: "2025-01-01" };
    const t = turet(tablolar({ members: [aktif, arsivli, { _u: "m3", _sid: 3, archived_at: "" }] }), GUN);
    expect(t.uyeler.map((u) => u._u)).toEqual(["m1", "m3"]);
    expect(t.uyeBul({ member_id: 2 })).toBe(arsivli);
    expect(t.uyeBul({ reporter_member_id: "1" }, "reporter_member_id")).toBe(aktif);
    expect(t.uyeBul({ member_id: 99 })).toBeNull();
  });

  it("a member's boats and dues, and whether one is overdue", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 10, 12));
    const u = { _u: "m1", _sid: 1 };
    const t = turet(
      tablolar({
        members: [u],
        boats: [{ _u: "b1", member_id: 1 }, { _u: "b2", _ref: { member_id: "m1" } }, { _u: "b3", member_id: 2 }],
        member_dues: [
          { _u: "d1", member_id: 1, amount: 100, paid_amount: 100, due_date: "2026-01-01" },
          { _u: "d2", member_id: 1, amount: 50, due_date: "2026-03-10" },
        ],
      }),
      GUN,
    );
    expect(t.uyeTekneleri(u).map((b) => b._u)).toEqual(["b1", "b2"]);
    expect(t.uyeBorclari(u).map((b) => b._u)).toEqual(["d1", "d2"]);
    // d1 is past but settled; d2 is open but due today.
    expect(t.gecikmis(u)).toBe(false);

    const gec = turet(
      tablolar({
        members: [u],
        member_dues: [
          { member_id: 1, amount: 50, due_date: "2026-03-09" },
          { member_id: 1, amount: 50, due_date: "tarih yok" },
        ],
      }),
      GUN,
    );
    expect(gec.gecikmis(u)).toBe(true);
    const tarihsiz = turet(tablolar({ members: [u], member_dues: [{ member_id: 1, amount: 50 }] }), GUN);
    expect(tarihsiz.gecikmis(u)).toBe(false);
  });

  it.each([
    ["ends today", "2026-03-01", "2026-03-10", true],
    ["ended yesterday", "2026-03-01", "2026-03-09", false],
    ["starts today", "2026-03-10", "2026-03-20", true],
    ["starts tomorrow", "2026-03-11", "2026-03-20", false],
    ["has no end", "2026-01-01", null, true],
    ["has no start", undefined, "2026-03-10", true],
  ])("a reservation that %s is active: %s", (_, bas, son, beklenen) => {
    const r = { _u: "r", status: "active", start_date: bas, end_date: son };
    expect(turet(tablolar({ pier_reservations: [r] }), GUN).aktifRez.length === 1).toBe(beklenen);
  });

  it("a cancelled reservation is not active", () => {
    const r = { status: "cancelled", start_date: "2026-03-01", end_date: "2026-03-20" };
    expect(turet(tablolar({ pier_reservations: [r] }), GUN).aktifRez).toEqual([]);
  });

  it.each([
    ["under maintenance, even with a reservation and a boat", { status: "maintenance" }, true, "active", "maintenance"],
    ["with an active reservation, even with a boat", { status: "available" }, true, "active", "reserved"],
    ["with a boat moored", { status: "available" }, false, "active", "occupied"],
    ["with an inactive boat only", { status: "available" }, false, "inactive", "available"],
    ["assigned to a member", { status: "available", assigned_member_id: 7 }, false, null, "occupied"],
    ["marked occupied", { status: "occupied" }, false, null, "occupied"],
    ["marked reserved, no reservation", { status: "reserved" }, false, null, "reserved"],
    ["empty", {}, false, null, "available"],
  ])("a pier %s is %s", (_, alanlar, rezervasyonlu, tekneDurumu, beklenen) => {
    const peron = { _u: "p1", _sid: 4, ...alanlar };
    const t = turet(
      tablolar({
        piers: [peron],
        pier_reservations: rezervasyonlu
          ? [{ pier_id: 4, status: "active", start_date: "2026-03-01", end_date: "2026-03-31" }]
          : [],
        boats: tekneDurumu ? [{ _u: "b", pier_id: "4", status: tekneDurumu }] : [],
      }),
      GUN,
    );
    expect(t.peronDurumu(peron)).toBe(beklenen);
  });
});

it("bekleyenKomutlar keeps the queued commands, optionally of one name, with their fields parsed", () => {
  const bilgi = {
    komutlar: [
      { id: "4", komut: "tahsilat", durum: "bekliyor", alanlar: '{"uye":"m1","tutar":50}' },
      { id: "3", komut: "tahsilat", durum: "gonderildi", alanlar: "{}" },
      { id: "2", komut: "tekne_foto_duzen", durum: "bekliyor", alanlar: "" },
      { id: "1", komut: "tahsilat", durum: "bekliyor", alanlar: "{bozuk" },
      { id: "0", komut: "tahsilat", durum: "bekliyor", alanlar: "[1,2]" },
    ],
  };
  expect(bekleyenKomutlar(bilgi).map((k) => [k.id, k.veri])).toEqual([
    ["4", { uye: "m1", tutar: 50 }],
    ["2", {}],
    ["1", {}],
    ["0", {}],
  ]);
  expect(bekleyenKomutlar(bilgi, "tahsilat").map((k) => k.id)).toEqual(["4", "1", "0"]);
  expect(bekleyenKomutlar(bilgi)[0].alanlar).toBe('{"uye":"m1","tutar":50}');
  expect(bekleyenKomutlar(null)).toEqual([]);
});

// The lookups are indexed; they must find exactly what searching with
// referansMi finds, in the same order, whatever the ids and `_ref`s hold.
describe("the indexed lookups", () => {
  it("agree with a search by referansMi over awkward ids, shared ids and local references", () => {
    const sidler = [1, 2, "2", "3", null, undefined, "", "x", 0, -0, 7.5, "7.5", Infinity];
    const uuidler = ["u0", "u1", "u2", "", null, 5];
    let tohum = 7;
    const rastgele = (n) => {
      tohum = (tohum * 1103515245 + 12345) % 2147483648;
      return tohum % n;
    };
    const sec = (dizi) => dizi[rastgele(dizi.length)];
    const uyeler = Array.from({ length: 40 }, (_, i) => ({
      _u: rastgele(4) ? "u" + rastgele(8) : sec(uuidler),
      _sid: sec(sidler),
      archived_at: rastgele(5) ? "" : "2024-01-01",
      i,
    }));
    const kayit = (i) => ({
      member_id: sec(sidler),
      pier_id: sec(sidler),
      ...(rastgele(2) ? { _ref: { member_id: rastgele(3) ? "u" + rastgele(8) : sec(uuidler), pier_id: "u1" } } : {}),
      i,
    });
    const borclar = Array.from({ length: 200 }, (_, i) => kayit(i));
    const tekneler = Array.from({ length: 60 }, (_, i) => kayit(i));
    const peronlar = uyeler.slice(0, 10);
    const veri = { ...bosVeri, members: uyeler, member_dues: borclar, boats: tekneler, piers: peronlar };
    uyusur(veri);

    // As the store puts a saved row in place: one table's array replaced by
    // a copy with one row changed, the other tables' arrays kept. What was
    // derived from the old array must not be taken for the new one, and what
    // was derived from the kept ones still holds.
    const yerine = (dizi, i, ekler) => dizi.map((k, j) => (j === i ? { ...k, ...ekler } : k));
    const yeniUye = { _u: "u-yeni", _sid: 99, archived_at: "" };
    // Each change builds on the one before it.
    for (const degistir of [
      (v) => ({ members: yerine(v.members, 3, { _sid: 2, archived_at: "2024-01-01" }) }), // a member's id, archived
      (v) => ({ members: [...v.members, yeniUye] }), // a member joins
      (v) => ({ boats: yerine(v.boats, 5, { member_id: 99, _ref: { member_id: "u3" } }) }), // a boat's owner
      (v) => ({ member_dues: yerine(v.member_dues, 8, { member_id: null, _ref: { member_id: "u-yeni" } }) }),
    ]) {
      const degisen = degistir(veri);
      const onceki = turet(veri, "2025-01-01");
      const sonraki = { ...veri, ...degisen };
      uyusur(sonraki);
      // The lookups of the tables that were not replaced are the same ones.
      if (!degisen.member_dues) expect(turet(sonraki, "2025-01-01").uyeBorclari).toBe(onceki.uyeBorclari);
      if (!degisen.boats) expect(turet(sonraki, "2025-01-01").uyeTekneleri).toBe(onceki.uyeTekneleri);
      Object.assign(veri, sonraki);
    }
  });
});

// Every lookup of turet(veri) finds what a search by referansMi finds.
function uyusur(veri) {
  const { members: uyeler, member_dues: borclar, boats: tekneler, piers: peronlar } = veri;
  const t = turet(veri, "2025-01-01");
  const etkin = uyeler.filter((u) => u.archived_at === "");
  expect(t.uyeler).toEqual(etkin);
  for (const k of [...borclar, ...tekneler]) {
    const beklenen =
      etkin.find((u) => referansMi(k, "member_id", u)) ?? uyeler.find((u) => referansMi(k, "member_id", u)) ?? null;
    expect(t.uyeBul(k)).toBe(beklenen);
    expect(t.peronBul(k)).toBe(peronlar.find((p) => referansMi(k, "pier_id", p)) ?? null);
  }
  for (const u of uyeler) {
    expect(t.uyeBorclari(u)).toEqual(borclar.filter((b) => referansMi(b, "member_id", u)));
    expect(t.uyeTekneleri(u)).toEqual(tekneler.filter((b) => referansMi(b, "member_id", u)));
  }
  // A record by its server id (a finite number on both sides) and by its uuid.
  const bos = (d) => d === null || d === undefined || d === "";
  for (const k of borclar) {
    const sid = k.member_id;
    const n = Number(sid);
    const beklenen = uyeler.find((u) => !bos(sid) && u._sid != null && Number.isFinite(n) && Number(u._sid) === n);
    expect(sunucuIdIleBul(uyeler, sid)).toBe(beklenen ?? null);
    const uuid = k._ref?.member_id;
    expect(uuidIleBul(uyeler, uuid)).toBe(uyeler.find((u) => typeof uuid === "string" && uuid !== "" && u._u === uuid) ?? null);
  }
}
