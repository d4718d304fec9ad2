import { afterEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { bugun, paraMetni, paraTamMetni } from "../frame/bicim.js";
import { sunucuTablolari } from "../frame/depo.jsx";
import { turet } from "../frame/turetilmis.js";
import { depoIleKur, depoYoklayici, durumOlustur, tabloCevabi } from "../frame/testAraclari.jsx";
import { akisSatiri, altiAy, bugunIsleri, oncekiAy, olcekUst, panoRakamlari, peronOzeti } from "./pano.js";
import { haritaGeometrisi, peronGruplari } from "./peron.js";
import { KontrolPaneli } from "./KontrolPaneli.jsx";

afterEach(() => {
  cleanup();
  delete window.dokvara;
});

const GUN = bugun();
const dun = (() => {
  const t = new Date();
  t.setDate(t.getDate() - 3);
  return `${t.getFullYear()}-${String(t.getMonth() + 1).padStart(2, "0")}-${String(t.getDate()).padStart(2, "0")}`;
})();

describe("months and scale", () => {
  it("the six months run across a new year, oldest first", () => {
    expect(altiAy({}, "2026-01-15").aylar.map((a) => a.anahtar)).toEqual([
      "2025-08", "2025-09", "2025-10", "2025-11", "2025-12", "2026-01",
    ]);
    expect(oncekiAy("2026-01-31", 1)).toBe("2025-12");
    expect(oncekiAy("2026-03-31", 1)).toBe("2026-02");
  });

  it.each([
    [[37400], 40000],
    [[0, 0], 1],
    [[101], 200],
    [[9], 9],
  ])("top of %j is %d", (degerler, ust) => expect(olcekUst(degerler)).toBe(ust));

  it("sums income and expense per month; any direction but expense is income", () => {
    const g = altiAy(
      {
        financial_transactions: [
          { amount: 100, direction: "income", transaction_date: "2026-01-02" },
          { amount: 40, direction: "expense", transaction_date: "2026-01-05" },
          { amount: 5, direction: "transfer", transaction_date: "2025-12-31" },
          { amount: 999, direction: "income", transaction_date: "2025-07-31" },
        ],
      },
      "2026-01-15",
    );
    expect(g.aylar.slice(-2).map((a) => [a.gelir, a.gider])).toEqual([[5, 0], [100, 40]]);
    expect([g.gelir, g.gider, g.net, g.bos]).toEqual([105, 40, 65, false]);
  });
});

describe("figures", () => {
  const gun = "2026-03-10";
  it("no piers gives 0 occupancy; no previous month gives no change", () => {
    const veri = { member_collections: [{ amount: 500, payment_date: "2026-03-02" }] };
    const r = panoRakamlari(veri, turet(veri, gun), gun);
    expect([r.doluluk, r.peronSayisi, r.buAyTahsilat, r.degisim]).toEqual([0, 0, 500, null]);
  });

  it("occupancy, debtors by id or local reference, change and guests", () => {
    const veri = {
      members: [{ _u: "m1", _sid: 1, status: "active", created_at: "2026-03-01" }, { _u: "m2", _sid: 2, status: "passive" }],
      piers: [
        { _u: "p1", _sid: 1, status: "occupied" },
        { _u: "p2", _sid: 2, status: "available" },
        { _u: "p3", _sid: 3, status: "maintenance" },
        { _u: "p4", _sid: 4, status: "available" },
      ],
      member_dues: [
        { member_id: 1, amount: 100 },
        { member_id: 1, amount: 50 },
        { member_id: null, _ref: { member_id: "yerel" }, amount: 25 },
        { member_id: 2, amount: 10, paid_amount: 10 },
      ],
      member_collections: [
        { amount: 150, payment_date: "2026-03-01" },
        { amount: 200, payment_date: "2026-02-27" },
      ],
      pier_reservations: [
        { _u: "r1", pier_id: 2, status: "active", reservation_kind: "guest", start_date: "2026-03-09", end_date: gun },
        { _u: "r2", pier_id: 4, status: "active", member_id: 1, start_date: "2026-03-01", end_date: null },
      ],
    };
    const r = panoRakamlari(veri, turet(veri, gun), gun);
    expect(r).toMatchObject({
      aktifUye: 1,
      yeniUye: 1,
      doluluk: 75,
      bekleyenBorc: 175,
      borclu: 2,
      degisim: -25,
      misafir: 1,
      bugunCikan: 1,
    });
  });
});

describe("today's tasks", () => {
  it("a reservation that starts and ends today gives two entries", () => {
    const veri = {
      piers: [{ _u: "p1", _sid: 7, name: "A-1" }],
      boats: [{ _u: "b1", _sid: 3, name: "Poyraz" }],
      pier_reservations: [
        { _u: "r1", pier_id: 7, boat_id: 3, status: "active", start_date: GUN, end_date: GUN },
        { _u: "r2", pier_id: 7, status: "cancelled", start_date: GUN },
      ],
    };
    const isler = bugunIsleri(veri, turet(veri, GUN), GUN, durumOlustur());
    expect(isler.map((i) => i.kalin + i.metin)).toEqual(["“Poyraz” giriş · A-1", "“Poyraz” çıkış · A-1"]);
  });

  it("only a readable date before today is overdue, counted by distinct members", () => {
    const borc = (member_id, due_date) => ({ member_id, amount: 10, due_date });
    const veri = { member_dues: [borc(1, dun), borc(1, dun + "T10:00:00"), borc(2, ""), borc(3, null), borc(4, "2999-01-01"), borc(5, "tarih")] };
    const isler = bugunIsleri(veri, turet(veri, GUN), GUN, durumOlustur());
    expect(isler.map((i) => i.kalin + i.metin)).toEqual(["1 üyenin vadesi geçmiş borcu var"]);
  });

  it("documents to review and expiring ones are left out while their module is switched off", () => {
    const veri = { member_documents: [{ _u: "e1", yukleyen_tur: "uye", incelendi_at: null, gecerlilik_bitis: GUN }] };
    const t = turet(veri, GUN);
    expect(bugunIsleri(veri, t, GUN, durumOlustur()).map((i) => i.kalin + i.metin)).toEqual([
      "1 yeni evrak üyelerden geldi, incelenecek",
      "1 evrakın süresi dolmuş ya da 30 gün içinde doluyor",
    ]);
    expect(bugunIsleri(veri, t, GUN, durumOlustur({ moduller_kapali: ["evraklar"] }))).toEqual([]);
  });
});

// The figures are kept with the tables they read. After a save replaces one
// table's array (the others kept, as the store does), each figure must equal
// what a copy of every table, which nothing was kept for, gives.
describe("figures kept with their tables", () => {
  const buAy = GUN.slice(0, 7);
  const tablolar = () => ({
    members: [
      { _u: "m1", _sid: 1, status: "active", created_at: buAy + "-01", first_name: "Ada" },
      { _u: "m2", _sid: 2, status: "active", created_at: "2020-01-01" },
    ],
    piers: [
      { _u: "p1", _sid: 1, name: "A-1", zone: "A", number: 1, status: "available" },
      { _u: "p2", _sid: 2, name: "A-2", zone: "A", number: 2, status: "available" },
    ],
    boats: [
      { _u: "b1", _sid: 5, name: "Rüzgar", member_id: 1, status: "active", insurance_expiry: "2999-01-01" },
      { _u: "b2", _sid: 6, name: "Poyraz", member_id: 2, status: "active" },
    ],
    member_dues: [
      { _u: "d1", _sid: 1, member_id: 1, amount: 100, due_date: GUN },
      { _u: "d2", _sid: 2, member_id: 2, amount: 100, due_date: dun },
    ],
    member_collections: [{ _u: "c1", amount: 50, payment_date: GUN }],
    financial_transactions: [{ _u: "f1", amount: 70, direction: "income", transaction_date: GUN }],
    pier_reservations: [{ _u: "r1", pier_id: 2, boat_id: 6, status: "cancelled", start_date: GUN, end_date: "2099-01-01" }],
    member_feedback: [{ _u: "o1", status: "new" }],
    service_requests: [],
    work_orders: [],
    fault_reports: [],
    member_documents: [{ _u: "e1", yukleyen_tur: "uye", incelendi_at: null }],
  });
  const yerine = (dizi, u, ekler) => dizi.map((k) => (k._u === u ? { ...k, ...ekler } : k));
  const hepsi = (veri) => {
    const t = turet(veri, GUN);
    return {
      rakamlar: panoRakamlari(veri, t, GUN),
      aylar: altiAy(veri, GUN),
      peron: peronOzeti(veri, t, GUN),
      isler: bugunIsleri(veri, t, GUN, durumOlustur()),
    };
  };

  it("each figure follows a change of each table it reads, and only what changed is recomputed", () => {
    // Each change builds on the ones before, on one marina, so that each
    // starts from figures already kept for most of its tables.
    const veri = tablolar();
    for (const [ad, degistir] of [
      ["a member's phone", (v) => ({ members: yerine(v.members, "m1", { phone: "1" }) })],
      ["a member passive", (v) => ({ members: yerine(v.members, "m1", { status: "passive" }) })],
      ["a due paid", (v) => ({ member_dues: yerine(v.member_dues, "d2", { paid_amount: 100 }) })],
      ["a due falling due today", (v) => ({ member_dues: yerine(v.member_dues, "d2", { paid_amount: 0, due_date: GUN }) })],
      ["a collection", (v) => ({ member_collections: [...v.member_collections, { _u: "c2", amount: 5, payment_date: GUN }] })],
      ["an expense", (v) => ({ financial_transactions: [...v.financial_transactions, { _u: "f2", amount: 9, direction: "expense", transaction_date: GUN }] })],
      ["a boat placed on a pier", (v) => ({ boats: yerine(v.boats, "b1", { pier_id: 1 }) })],
      ["a boat's insurance running out", (v) => ({ boats: yerine(v.boats, "b1", { insurance_expiry: GUN }) })],
      ["a reservation active", (v) => ({ pier_reservations: yerine(v.pier_reservations, "r1", { status: "active" }) })],
      ["a boat renamed", (v) => ({ boats: yerine(v.boats, "b2", { name: "Lodos" }) })],
      ["a pier renamed", (v) => ({ piers: yerine(v.piers, "p2", { name: "B-9" }) })],
      ["feedback answered", (v) => ({ member_feedback: yerine(v.member_feedback, "o1", { status: "answered" }) })],
      ["a document reviewed", (v) => ({ member_documents: yerine(v.member_documents, "e1", { incelendi_at: GUN }) })],
    ]) {
      const once = hepsi(veri);
      Object.assign(veri, degistir(veri));
      const sonra = hepsi(veri);
      expect(sonra, ad).toEqual(hepsi(structuredClone(veri)));
      if (ad !== "a member's phone") expect(sonra, ad).not.toEqual(once);
      // What reads none of the replaced tables is the value kept before.
      const degisen = Object.keys(degistir(veri));
      const okumaz = (...adlar) => !adlar.some((t) => degisen.includes(t));
      if (okumaz("piers", "boats", "pier_reservations")) expect(sonra.peron, ad).toBe(once.peron);
      if (okumaz("financial_transactions")) expect(sonra.aylar, ad).toBe(once.aylar);
    }
  });
});

describe("latest changes", () => {
  const veri = {
    members: [{ _u: "m1", _sid: 1, first_name: "Ada", last_name: "Kaya" }],
    financial_transactions: [{ _u: "f1", member_id: 1, amount: 80, direction: "expense", description: "x" }],
  };
  const uyeBul = turet(veri, GUN).uyeBul;

  it.each(["constructor", "__proto__", "toString", "hasOwnProperty"])(
    "a server table named %s finds no record and breaks nothing",
    (tablo) => {
      const a = akisSatiri({ tablo, uuid: "x", islem: "U", kaynak: "web" }, veri, uyeBul);
      expect([a.etiket, a.sinif, a.metin, a.tutar, a.islem, a.kaynak]).toEqual([tablo, "not", "Kayıt silindi", null, "güncellendi", "Web"]);
    },
  );

  it("a queued server command shows its own table name, its summary, no amount and 'eklendi'", () => {
    const a = akisSatiri({ tablo: "komut:tahsilat", uuid: "k1", islem: "ekle", kaynak: "bu_cihaz", ozet: "Tahsilat · Ada" }, veri, uyeBul);
    expect([a.etiket, a.sinif, a.metin, a.tutar, a.islem, a.kaynak]).toEqual(["komut:tahsilat", "not", "Tahsilat · Ada", null, "eklendi", "Bu bilgisayar"]);
  });

  it("an expense with a member shows the member first and the amount as expense", () => {
    const a = akisSatiri({ tablo: "financial_transactions", uuid: "f1", islem: "D", kaynak: "mobil" }, veri, uyeBul);
    expect([a.uyeAdi, a.tutar, a.islem, a.kaynak]).toEqual(["Ada Kaya", { deger: 80, gider: true }, "silindi", "Mobil"]);
  });
});

describe("marina map geometry", () => {
  it("no zones draw a 520 wide map of one row", () => {
    expect(haritaGeometrisi([])).toMatchObject({ W: 520, H: 230, iskeleler: [] });
  });

  it("a zone of five puts three on the left and two on the right", () => {
    const h = haritaGeometrisi(peronGruplari([1, 2, 3, 4, 5].map((n) => ({ _u: "p" + n, zone: "A", number: n }))));
    const [iskele] = h.iskeleler;
    const y = (satir) => 96 + satir * h.d;
    expect(iskele.peronlar.map((p) => [p.sag, p.y])).toEqual([[false, y(0)], [false, y(1)], [false, y(2)], [true, y(0)], [true, y(1)]]);
    expect([iskele.g, iskele.x, h.W]).toEqual([3, 260, 520]);
    expect(iskele.peronlar[0].x).toBe(iskele.x - 77);
    expect(iskele.peronlar[3].x).toBe(iskele.x + 11);
  });

  it("the row step stays between 44 and 72", () => {
    const cok = peronGruplari(Array.from({ length: 40 }, (_, i) => ({ zone: "A", number: i })));
    expect(haritaGeometrisi(cok).d).toBe(44);
  });

  it("zones sort with numbers as numbers, the empty zone as '—'", () => {
    const g = peronGruplari([{ zone: "B10" }, { zone: "" }, { zone: "B2", number: 2 }, { zone: "B2", number: 10 }, { zone: "B2", number: 9 }]);
    expect(g.map((x) => x.bolge)).toEqual(["—", "B2", "B10"]);
    expect(g[1].peronlar.map((p) => p.number)).toEqual([2, 9, 10]);
  });
});

describe("the dashboard page", () => {
  const tablolar = {
    members: [{ _u: "m1", _sid: 1, first_name: "Ada", last_name: "Kaya", status: "active" }],
    piers: [{ _u: "p1", _sid: 1, name: "A-1", zone: "A", number: 1, status: "available" }],
    boats: [{ _u: "b1", _sid: 5, name: "Rüzgar", status: "active", insurance_expiry: GUN }],
    member_dues: [
      { _u: "d1", member_id: 1, amount: 100, due_date: GUN },
      { _u: "d2", member_id: 1, amount: 100, due_date: dun },
    ],
    pier_reservations: [{ _u: "r1", _sid: 9, pier_id: 1, boat_id: 5, status: "active", start_date: GUN, end_date: "2099-01-01" }],
    member_feedback: [{ _u: "f1", status: "new" }],
    service_requests: [{ _u: "s1", status: "pending" }],
    work_orders: [{ _u: "w1", status: "acik" }],
    fault_reports: [{ _u: "a1", status: "onay_bekliyor" }],
  };
  const senk = {
    komutlar: [],
    akis: [
      { id: 1, zaman: "2026-03-10T09:00:00Z", tablo: "constructor", uuid: "x", islem: "U", kaynak: "web" },
      { id: 2, zaman: "2026-03-10T09:01:00Z", tablo: "__proto__", uuid: "y", islem: "ekle", kaynak: "mobil", ozet: "Bir şey" },
      { id: 3, zaman: "2026-03-10T09:02:00Z", tablo: "users", uuid: "u", islem: "U", kaynak: "web", ozet: "Gizli kullanıcı" },
    ],
  };
  const kur = (durum = {}, bant) =>
    depoIleKur(<KontrolPaneli DuyuruBandi={bant} />, {
      durum: durumOlustur(durum),
      isleyiciler: { tablolar: () => tabloCevabi(sunucuTablolari, tablolar), senk_bilgi: () => senk },
    });

  it("shows seven of eight tasks, counts all eight, and the feed survives odd table names", async () => {
    await kur({}, () => <div>Duyuru bandı</div>);
    const kart = screen.getByRole("heading", { name: "Bugün yapılacaklar" }).closest(".kart");
    expect(within(kart).getByTestId("is-sayisi").textContent).toBe("8");
    expect(within(kart).getAllByRole("listitem")).toHaveLength(7);
    expect(screen.getByText(/Bugün 8 işiniz var/)).toBeTruthy();
    expect(screen.getByText("Duyuru bandı")).toBeTruthy();
    expect(screen.getByText("Kayıt silindi")).toBeTruthy();
    expect(screen.getByText("Bir şey")).toBeTruthy();
    expect(screen.queryByText("Gizli kullanıcı")).toBeNull();
    expect(screen.getByText("Son 6 ayda gelir/gider kaydı yok")).toBeTruthy();
    expect(screen.getByText("geçen ay kayıt yok")).toBeTruthy();
    expect(screen.getByText("Tümü web ile eşit")).toBeTruthy();
  });

  it("a due saved on another page is shown at once: the pending debt and today's tasks follow its row", async () => {
    const { kopru } = await kur();
    const kpi = (ad) => screen.getByText(ad).closest(".pano-kpi").querySelector(".deger").textContent;
    expect(kpi("Bekleyen borç")).toBe(paraTamMetni(200));
    expect(screen.getByText(/vadesi geçmiş borcu var/)).toBeTruthy();
    await act(async () => kopru.yayinla("veri", { tablolar: ["member_dues"], kayit: { ...tablolar.member_dues[1], paid_amount: 100 } }));
    expect(kpi("Bekleyen borç")).toBe(paraTamMetni(100));
    expect(screen.queryByText(/vadesi geçmiş borcu var/)).toBeNull();
    expect(screen.getByTestId("is-sayisi").textContent).toBe("7");
  });

  it("a feed row follows its record and its member when their rows are put in place", async () => {
    const { kopru } = await depoIleKur(<KontrolPaneli />, {
      durum: durumOlustur(),
      isleyiciler: {
        tablolar: () =>
          tabloCevabi(sunucuTablolari, {
            ...tablolar,
            financial_transactions: [{ _u: "g1", _sid: 4, member_id: 1, amount: 80, direction: "expense" }],
          }),
        senk_bilgi: () => ({ komutlar: [], akis: [{ id: 7, zaman: "2026-03-10T09:00:00Z", tablo: "financial_transactions", uuid: "g1", islem: "U", kaynak: "web" }] }),
      },
    });
    const satir = () => screen.getByText("Gelir/Gider").closest("tr").textContent;
    expect(satir()).toContain("Ada Kaya");
    expect(satir()).toContain("- " + paraMetni(80));
    await act(async () => kopru.yayinla("veri", { tablolar: ["members"], kayit: { ...tablolar.members[0], last_name: "Deniz" } }));
    expect(satir()).toContain("Ada Deniz");
    await act(async () =>
      kopru.yayinla("veri", { tablolar: ["financial_transactions"], kayit: { _u: "g1", _sid: 4, member_id: 1, amount: 95, direction: "income" } }),
    );
    expect(satir()).toContain(paraMetni(95));
    expect(satir()).not.toContain("- ");
  });

  it("the bell opens the sync centre and shows a dot with refusals; record entry closed disables collection", async () => {
    await kur({ reddedilen: 1, kayit_kapali: true, bekleyen: 3 });
    expect(screen.getByTestId("zil-noktasi")).toBeTruthy();
    expect(screen.getByRole("button", { name: /Tahsilat al/ }).disabled).toBe(true);
    expect(screen.getByText("3 işlem gönderilmeyi bekliyor")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Senkron Merkezi" })));
    expect(depoYoklayici.deger.sayfa).toBe("senk");
  });
});
