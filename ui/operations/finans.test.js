import { describe, expect, it } from "vitest";
import { acikBorc } from "../frame/turetilmis.js";
import {
  acikBorclar,
  borcDurumu,
  borcOzeti,
  dagitimOnizleme,
  etiketKisalt,
  geciciNo,
  gunSonuRaporu,
  kasaDefteriOzeti,
  kategoriEtiketi,
  kurusaYuvarla,
  tutarAlani,
  tutarYaziyla,
} from "./finans.js";

function gunSonra(n) {
  const t = new Date();
  t.setDate(t.getDate() + n);
  return `${t.getFullYear()}-${String(t.getMonth() + 1).padStart(2, "0")}-${String(t.getDate()).padStart(2, "0")}`;
}

describe("the amount in words", () => {
  it.each([
    [0, "sıfır Türk lirası"],
    [1001, "bin bir Türk lirası"],
    [21000, "yirmi bir bin Türk lirası"],
    [1250.5, "bin iki yüz elli Türk lirası elli kuruş"],
    [1001001.99, "bir milyon bin bir Türk lirası doksan dokuz kuruş"],
    [100, "yüz Türk lirası"],
    [200, "iki yüz Türk lirası"],
    [1000000, "bir milyon Türk lirası"],
    [1001001000, "bir milyar bir milyon bin Türk lirası"],
    [0.5, "sıfır Türk lirası elli kuruş"],
    [-75.25, "yetmiş beş Türk lirası yirmi beş kuruş"],
    ["1500", "bin beş yüz Türk lirası"],
    [999999999999999, "dokuz yüz doksan dokuz trilyon dokuz yüz doksan dokuz milyar dokuz yüz doksan dokuz milyon dokuz yüz doksan dokuz bin dokuz yüz doksan dokuz Türk lirası"],
  ])("%s → %s", (tutar, yazi) => {
    expect(tutarYaziyla(tutar)).toBe(yazi);
  });

  // An amount with a third decimal is split after rounding to kuruş, so the
  // words agree with the printed 2,00 ₺.
  it.each([
    [1.999, "iki Türk lirası", 2],
    [1.005, "bir Türk lirası bir kuruş", 1.01],
    [0.29, "sıfır Türk lirası yirmi dokuz kuruş", 0.29],
    [1234.567, "bin iki yüz otuz dört Türk lirası elli yedi kuruş", 1234.57],
    [99.995, "yüz Türk lirası", 100],
  ])("%s is rounded to kuruş first", (tutar, yazi, yuvarlak) => {
    expect(tutarYaziyla(tutar)).toBe(yazi);
    expect(kurusaYuvarla(tutar)).toBe(yuvarlak);
  });

  it("keeps the sign when rounding and writes the amount field's text", () => {
    expect(kurusaYuvarla(-5.555)).toBe(-5.56);
    expect(tutarAlani(1250.5)).toBe("1250,50");
    expect(tutarAlani(0)).toBe("");
  });
});

describe("the oldest-first preview", () => {
  const borc = (id, vade, tutar, ekler = {}) => ({ _u: id, _sid: ekler._sid, due_date: vade, amount: tutar, ...ekler });

  it("orders by due date, ties by server id, and leaves paid debts out", () => {
    const liste = acikBorclar(
      [
        borc("c", "2026-03-10", 100, { _sid: 9 }),
        borc("b", "2026-03-10", 100, { _sid: 4 }),
        borc("a", "2026-02-10", 100, { _sid: 12 }),
        borc("yok", "2026-01-10", 100, { status: "paid" }),
        borc("bos", "2026-03-10", 100),
      ],
      acikBorc,
    );
    expect(liste.map((x) => x.borc._u)).toEqual(["a", "bos", "b", "c"]);
  });

  it.each([
    ["an overpayment", 2600, [["a", 1000, false], ["b", 1500, false]], 100],
    ["a payment smaller than the oldest debt", 400, [["a", 400, true]], 0],
    ["a payment that ends inside the second debt", 1000.1, [["a", 1000, false], ["b", 0.1, true]], 0],
  ])("%s", (_, tutar, satirlar, fazla) => {
    const acik = acikBorclar([borc("a", "2026-01-10", 1000), borc("b", "2026-02-10", 1500)], acikBorc);
    const o = dagitimOnizleme(acik, tutar);
    expect(o.satirlar.map((s) => [s.borc._u, s.pay, s.kismi])).toEqual(satirlar);
    expect(o.fazla).toBe(fazla);
  });

  it("settles float-unfriendly amounts exactly", () => {
    const acik = acikBorclar([borc("a", "2026-01-10", 0.1), borc("b", "2026-01-11", 0.2)], acikBorc);
    expect(dagitimOnizleme(acik, 0.3)).toEqual({
      satirlar: [
        { borc: acik[0].borc, pay: 0.1, kismi: false },
        { borc: acik[1].borc, pay: 0.2, kismi: false },
      ],
      fazla: 0,
    });
  });
});

describe("the debts page's figures and tags", () => {
  it.each([
    [{ status: "paid", due_date: gunSonra(-9) }, "Ödendi"],
    [{ due_date: gunSonra(-3), status: "partial" }, "3 gün gecikti"],
    [{ due_date: null }, "Vadesi bugün"],
    [{ due_date: gunSonra(0) }, "Vadesi bugün"],
    [{ due_date: gunSonra(4), status: "partial" }, "Kısmi ödendi"],
    [{ due_date: gunSonra(4), status: "pending" }, "Bekliyor"],
  ])("%o → %s", (borc, metin) => {
    expect(borcDurumu(borc).metin).toBe(metin);
  });

  it("counts the open balance, the debtors, the overdue part and the month's accrual and rate", () => {
    const ay = "2099-01";
    const o = borcOzeti(
      [
        { member_id: 1, amount: 1000, interest_amount: 50, paid_amount: 0, due_date: gunSonra(-40) },
        { member_id: 1, amount: 500, paid_amount: 200, due_date: ay + "-10" },
        { member_id: 2, amount: 300, paid_amount: 300, status: "paid", due_date: ay + "-20" },
        { member_id: 3, amount: 80, paid_amount: 0, due_date: null },
      ],
      acikBorc,
      ay,
    );
    expect(o).toEqual({ acik: 1050 + 300 + 80, borcluSayisi: 2, geciken: 1050, tahakkuk: 800, oran: "%63" });
    expect(borcOzeti([], acikBorc, ay).oran).toBe("—");
  });
});

describe("the cash book and the end-of-day report", () => {
  const gun = "2026-05-14";

  it("totals the year and the month; other directions count in neither", () => {
    const o = kasaDefteriOzeti(
      [
        { direction: "income", amount: 100, transaction_date: "2026-05-02" },
        { direction: "expense", amount: 40.1, transaction_date: "2026-05-03" },
        { direction: "income", amount: 10, transaction_date: "2026-01-03" },
        { direction: "transfer", amount: 999, transaction_date: "2026-05-03" },
        { direction: "income", amount: 7, transaction_date: "2025-05-03" },
      ],
      gun,
    );
    expect(o).toMatchObject({ yil: "2026", yilGelir: 110, yilGider: 40.1, yilNet: 69.9, ayGelir: 100, ayNet: 59.9 });
  });

  it("lists the day's collections, totals methods in first-seen order and skips collection-made movements", () => {
    const rapor = gunSonuRaporu({
      tahsilatlar: [
        { _u: "1", payment_date: gun, payment_method: "havale", amount: 500 },
        { _u: "2", payment_date: gun + " 10:00:00", payment_method: "nakit", amount: 250.25 },
        { _u: "3", payment_date: "2026-05-13", payment_method: "nakit", amount: 9 },
        { _u: "4", payment_date: gun, payment_method: "havale", amount: 100 },
      ],
      hareketler: [
        { _u: "a", transaction_date: gun, direction: "income", amount: 500, collection_id: 7 },
        { _u: "b", transaction_date: gun, direction: "expense", amount: 60, collection_id: null },
        { _u: "c", transaction_date: "2026-05-15", direction: "expense", amount: 1 },
      ],
      gun,
      bekleyen: 2,
    });
    expect(rapor.tahsilatlar.map((t) => t._u)).toEqual(["1", "2", "4"]);
    expect(rapor.sekilToplamlari).toEqual([
      { sekil: "havale", tutar: 600 },
      { sekil: "nakit", tutar: 250.25 },
    ]);
    expect(rapor.toplam).toBe(850.25);
    expect(rapor.digerleri.map((h) => h._u)).toEqual(["b"]);
    expect(rapor.bekleyen).toBe(2);
  });

  it("labels categories by direction, keeping unknown ones raw", () => {
    expect(kategoriEtiketi({ direction: "income", category: "fazla_odeme" })).toBe("Fazla Ödeme");
    expect(kategoriEtiketi({ direction: "expense", category: "bakim" })).toBe("Bakım Onarım");
    expect(kategoriEtiketi({ direction: "expense", category: "hizmet" })).toBe("hizmet");
  });
});

describe("receipt helpers", () => {
  it.each([
    ["Ali Kaya (U-012)", "Ali Kaya"],
    ["Ali Kaya", "Ali Kaya"],
    ["Ayşe (Eski) Demir (U-1)", "Ayşe (Eski) Demir"],
    [null, ""],
  ])("the snapshot %s reads %s", (etiket, ad) => {
    expect(etiketKisalt(etiket)).toBe(ad);
  });

  it("numbers a provisional receipt by the operation id", () => {
    expect(geciciNo("3fa85f64-5717-4562-b3fc-2c963f66afa6")).toBe("GEÇİCİ-3FA85F64");
  });
});
