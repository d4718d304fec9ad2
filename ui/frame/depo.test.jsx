import { StrictMode } from "react";
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  ARDISIK_YUKLEME_ARALIGI_MS,
  ArayuzSaglayici,
  bosVeri,
  CIHAZ_IPTAL_METNI,
  sunucuTablolari,
  useDurum,
  useSenkBilgisi,
  useTablolar,
  useTuretilmisVeri,
} from "./depo.jsx";
import { bekle, depoIleKur, depoYoklayici, durumOlustur, tabloCevabi } from "./testAraclari.jsx";
import { sahteKopruKur } from "./sahteKopru.js";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.dokvara;
});

const depo = () => depoYoklayici.deger;
const tabloCagrilari = (kopru) => kopru.cagrilar.filter((c) => c.ad === "tablolar").map((c) => c.args.adlar);
const uye = (u, sid, ekler = {}) => ({ _u: u, _sid: sid, _ref: {}, first_name: u, ...ekler });

describe("the open rule", () => {
  it("loads all 23 tables once on opening, keeps the rows while locked, reloads on unlock", async () => {
    const { kopru } = await depoIleKur(null, {
      durum: durumOlustur({ acik: false }),
      isleyiciler: { tablolar: ({ adlar }) => tabloCevabi(adlar, { members: [uye("m1", 1)] }) },
    });
    expect(tabloCagrilari(kopru)).toEqual([]);
    expect(depo().yuklendi).toBe(false);
    expect(depo().veri).toBe(bosVeri);

    // Unlock: one load of the 23 in their order, even with a second status
    // arriving while it runs.
    act(() => kopru.yayinla("durum", durumOlustur()));
    act(() => kopru.yayinla("durum", durumOlustur({ bekleyen: 1 })));
    await bekle();
    expect(tabloCagrilari(kopru)).toEqual([[...sunucuTablolari]]);
    expect(sunucuTablolari).toHaveLength(23);
    expect(depo().yuklendi).toBe(true);
    expect(depo().veri.members).toEqual([uye("m1", 1)]);

    // Lock: not loaded any more, rows kept.
    act(() => kopru.yayinla("durum", durumOlustur({ acik: false })));
    expect(depo().yuklendi).toBe(false);
    expect(depo().veri.members).toHaveLength(1);

    act(() => kopru.yayinla("durum", durumOlustur()));
    await bekle();
    expect(tabloCagrilari(kopru)).toHaveLength(2);
    expect(depo().yuklendi).toBe(true);
  });

  it.each([
    ["not enrolled", { etkin: false }],
    ["locked", { acik: false }],
    ["before the first download", { ilk_tamam: false }],
  ])("a status %s is not open and loads nothing", async (_, ekler) => {
    const { kopru } = await depoIleKur(null, { durum: durumOlustur(ekler), isleyiciler: { tablolar: () => ({}) } });
    act(() => kopru.yayinla("veri", { tablolar: ["members"] }));
    await bekle();
    expect(tabloCagrilari(kopru)).toEqual([]);
  });

  it("a load that answers after the lock does not mark the tables loaded", async () => {
    const { kopru } = await depoIleKur();
    act(() => kopru.yayinla("durum", durumOlustur({ acik: false })));
    await act(async () => kopru.cevapla("tablolar", tabloCevabi(sunucuTablolari)));
    expect(depo().yuklendi).toBe(false);
  });
});

describe("the event veri", () => {
  it("reloads only the named tables of the 23, replacing just those", async () => {
    const { kopru } = await depoIleKur();
    await act(async () =>
      kopru.cevapla(
        "tablolar",
        tabloCevabi(sunucuTablolari, { members: [uye("m1", 1)], boats: [{ _u: "b1", _sid: 9 }] }),
      ),
    );

    act(() => kopru.yayinla("veri", { tablolar: ["payment_notifications", "member_movements"] }));
    act(() => kopru.yayinla("veri", {}));
    act(() => kopru.yayinla("veri", null));
    await bekle();
    expect(tabloCagrilari(kopru)).toHaveLength(1);

    act(() => kopru.yayinla("veri", { tablolar: ["boats", "payment_notifications", "boats"] }));
    await bekle();
    expect(tabloCagrilari(kopru)[1]).toEqual(["boats"]);
    await act(async () => kopru.cevapla("tablolar", { boats: [], members: [] }));
    expect(depo().veri.boats).toEqual([]);
    // The answer's other keys do not overwrite tables that were not asked for.
    expect(depo().veri.members).toEqual([uye("m1", 1)]);
  });

  it("a failed load changes nothing and shows nothing", async () => {
    const { kopru } = await depoIleKur();
    await act(async () => kopru.cevapla("tablolar", tabloCevabi(sunucuTablolari, { members: [uye("m1", 1)] })));
    act(() => kopru.yayinla("veri", { tablolar: ["members"] }));
    await act(async () => kopru.reddet("tablolar", "Veritabanı kilidi bozuldu."));
    expect(depo().veri.members).toHaveLength(1);
    expect(depo().yuklendi).toBe(true);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("one event gives one load under StrictMode with a shell that subscribes late", async () => {
    const { kopru } = await depoIleKur(null, {
      kopruAyar: { asenkronAbonelik: true },
      isleyiciler: { tablolar: ({ adlar }) => tabloCevabi(adlar) },
    });
    expect(kopru.dinleyiciSayisi("veri")).toBe(1);
    act(() => kopru.yayinla("veri", { tablolar: ["piers"] }));
    await bekle();
    expect(tabloCagrilari(kopru)).toEqual([[...sunucuTablolari], ["piers"]]);
  });
});

it("cihaz-iptal empties the tables, clears the loaded mark, drops a load on its way and tells the user", async () => {
  const { kopru } = await depoIleKur();
  await act(async () => kopru.cevapla("tablolar", tabloCevabi(sunucuTablolari, { members: [uye("m1", 1)] })));
  act(() => kopru.yayinla("veri", { tablolar: ["members"] }));

  act(() => kopru.yayinla("cihaz-iptal", null));
  expect(depo().veri).toBe(bosVeri);
  expect(depo().yuklendi).toBe(false);
  expect(screen.getByRole("alert").textContent).toBe(CIHAZ_IPTAL_METNI);

  // The reload asked for before the removal answers with the old rows.
  await act(async () => kopru.cevapla("tablolar", { members: [uye("m1", 1)] }));
  expect(depo().veri.members).toEqual([]);
});

describe("the status", () => {
  it("is read every 20 seconds, whatever the state", async () => {
    vi.useFakeTimers();
    const { kopru } = await depoIleKur(null, { durum: durumOlustur({ etkin: false }) });
    const okumalar = () => kopru.adlar().filter((ad) => ad === "durum").length;
    const ilk = okumalar();
    await act(async () => vi.advanceTimersByTime(19_999));
    expect(okumalar()).toBe(ilk);
    await act(async () => vi.advanceTimersByTime(1));
    expect(okumalar()).toBe(ilk + 1);
    await act(async () => vi.advanceTimersByTime(40_000));
    expect(okumalar()).toBe(ilk + 3);
  });

  it("durumYenile answers the new status, or null keeping the old one", async () => {
    const { kopru } = await depoIleKur(null, { durum: durumOlustur({ bekleyen: 2 }) });
    let cevap;
    await act(async () => {
      cevap = await depo().durumYenile();
    });
    expect(cevap.bekleyen).toBe(2);

    kopru.isle("durum", () => Promise.reject("Program henüz etkinleştirilmedi."));
    await act(async () => {
      cevap = await depo().durumYenile();
    });
    expect(cevap).toBeNull();
    expect(depo().durum.bekleyen).toBe(2);
  });
});

describe("kaydet", () => {
  it("saves, reloads the table before answering, and answers the uuid", async () => {
    const { kopru } = await depoIleKur(null, { isleyiciler: { tablolar: ({ adlar }) => tabloCevabi(adlar) } });
    let sira = [];
    kopru.isle("kaydet", () => {
      sira.push("kaydet");
      return { uuid: "yeni-1" };
    });
    kopru.isle("tablolar", ({ adlar }) => {
      sira.push("tablolar:" + adlar.join());
      return tabloCevabi(adlar, { boats: [{ _u: "yeni-1", _sid: null }] });
    });
    let cevap;
    await act(async () => {
      cevap = await depo().kaydet("boats", "ekle", null, { name: "Poyraz" }, "Yeni tekne");
    });
    expect(cevap).toBe("yeni-1");
    expect(sira).toEqual(["kaydet", "tablolar:boats"]);
    expect(depo().veri.boats).toEqual([{ _u: "yeni-1", _sid: null }]);
    expect(kopru.cagrilar.find((c) => c.ad === "kaydet").args).toEqual({
      tablo: "boats",
      tur: "ekle",
      uuid: null,
      alanlar: { name: "Poyraz" },
      ozet: "Yeni tekne",
    });
  });

  it("waits for the reload that the backend's own veri event asked for, so the table loads once", async () => {
    const { kopru } = await depoIleKur(null, { isleyiciler: { tablolar: ({ adlar }) => tabloCevabi(adlar) } });
    const yukluler = tabloCagrilari(kopru).length;
    // As the backend does: the event for the written table, then the answer.
    kopru.isle("kaydet", () => {
      kopru.yayinla("veri", { tablolar: ["members"] });
      return { uuid: "m1" };
    });
    kopru.isle("tablolar", ({ adlar }) => tabloCevabi(adlar, { members: [uye("m1", 1, { phone: "2" })] }));
    let cevap;
    await act(async () => {
      cevap = await depo().kaydet("members", "guncelle", "m1", { phone: "2" }, "Telefon");
    });
    expect(cevap).toBe("m1");
    expect(depo().veri.members).toEqual([uye("m1", 1, { phone: "2" })]);
    await bekle();
    expect(tabloCagrilari(kopru).slice(yukluler)).toEqual([["members"]]);
  });

  it("saves and events in a burst while a load runs cost one more load, not one each", async () => {
    const { kopru } = await depoIleKur();
    await act(async () => kopru.cevapla("tablolar", tabloCevabi(sunucuTablolari)));
    kopru.isle("kaydet", () => {
      kopru.yayinla("veri", { tablolar: ["members"] });
      return { uuid: "m1" };
    });
    act(() => kopru.yayinla("veri", { tablolar: ["members"] }));  // a load under way, answered below
    let kayitlar;
    await act(async () => {
      kayitlar = Promise.all(
        [1, 2, 3].map((i) => depo().kaydet("members", "guncelle", "m1", { phone: String(i) }, "Telefon")),
      );
      await bekle();
    });
    act(() => kopru.yayinla("veri", { tablolar: ["boats"] }));
    expect(tabloCagrilari(kopru).slice(1)).toEqual([["members"]]);
    await act(async () => kopru.cevapla("tablolar", { members: [] }));
    await bekle();
    // The waiting load starts a moment later and covers every save and the
    // other table.
    expect(tabloCagrilari(kopru).slice(1)).toEqual([["members"]]);
    await act(async () => new Promise((coz) => setTimeout(coz, ARDISIK_YUKLEME_ARALIGI_MS + 20)));
    expect(tabloCagrilari(kopru).slice(1)).toEqual([["members"], ["members", "boats"]]);
    await act(async () => kopru.cevapla("tablolar", { members: [uye("m1", 1, { phone: "3" })], boats: [] }));
    expect(await kayitlar).toEqual(["m1", "m1", "m1"]);
    expect(depo().veri.members).toEqual([uye("m1", 1, { phone: "3" })]);
    expect(tabloCagrilari(kopru)).toHaveLength(3);
  });

  // The backend's event for a save carries the saved row as `tablolar`
  // gives it; the store puts it in place and loads nothing.
  it("puts the row that the save's event carries in place, keeps the other tables, and loads nothing", async () => {
    const { kopru } = await depoIleKur();
    const tekneler = [{ _u: "b1", _sid: 9, member_id: 1 }];
    await act(async () =>
      kopru.cevapla(
        "tablolar",
        tabloCevabi(sunucuTablolari, { members: [uye("m1", 1, { phone: "1" }), uye("m2", 2)], boats: tekneler }),
      ),
    );
    const yukluler = tabloCagrilari(kopru).length;
    const kaydedilen = (kayit) => () => {
      kopru.yayinla("veri", { tablolar: ["members"], kayit });
      return { uuid: kayit._u };
    };
    let cevap;
    kopru.isle("kaydet", kaydedilen(uye("m1", 1, { phone: "2", _bekleyen: true })));
    await act(async () => {
      cevap = await depo().kaydet("members", "guncelle", "m1", { phone: "2" }, "Telefon");
    });
    expect(cevap).toBe("m1");
    expect(depo().veri.members).toEqual([uye("m1", 1, { phone: "2", _bekleyen: true }), uye("m2", 2)]);
    expect(depo().veri.boats).toBe(tekneler);

    // A record created here joins the table after the others.
    kopru.isle("kaydet", kaydedilen(uye("m3", null, { _yeni: true })));
    await act(async () => {
      cevap = await depo().kaydet("members", "ekle", null, { first_name: "m3" }, "Yeni üye");
    });
    expect(cevap).toBe("m3");
    expect(depo().veri.members.map((u) => u._u)).toEqual(["m1", "m2", "m3"]);
    await bekle();
    expect(tabloCagrilari(kopru).length).toBe(yukluler);
  });

  it.each([
    ["names no row", { tablolar: ["members"] }],
    ["carries a row without its uuid", { tablolar: ["members"], kayit: { phone: "2" } }],
    ["carries a row that is not an object", { tablolar: ["members"], kayit: "m1" }],
    ["names more than one table", { tablolar: ["members", "boats"], kayit: uye("m1", 1) }],
  ])("an event that %s loads its tables as before", async (_, yuk) => {
    const { kopru } = await depoIleKur(null, { isleyiciler: { tablolar: ({ adlar }) => tabloCevabi(adlar) } });
    const yukluler = tabloCagrilari(kopru).length;
    kopru.isle("kaydet", () => {
      kopru.yayinla("veri", yuk);
      return { uuid: "m1" };
    });
    kopru.isle("tablolar", ({ adlar }) => tabloCevabi(adlar, { members: [uye("m1", 1, { phone: "2" })] }));
    await act(async () => {
      await depo().kaydet("members", "guncelle", "m1", { phone: "2" }, "Telefon");
    });
    expect(depo().veri.members).toEqual([uye("m1", 1, { phone: "2" })]);
    expect(tabloCagrilari(kopru).slice(yukluler)).toEqual([yuk.tablolar]);
  });

  it("a burst of saves puts each row in place without a load; a load that answers after one is asked again", async () => {
    const { kopru } = await depoIleKur();
    await act(async () => kopru.cevapla("tablolar", tabloCevabi(sunucuTablolari, { members: [uye("m1", 1)] })));
    kopru.isle("kaydet", ({ alanlar }) => {
      kopru.yayinla("veri", { tablolar: ["members"], kayit: uye("m1", 1, alanlar) });
      return { uuid: "m1" };
    });
    let kayitlar;
    await act(async () => {
      kayitlar = Promise.all(
        Array.from({ length: 20 }, (_, i) => depo().kaydet("members", "guncelle", "m1", { phone: String(i) }, "T")),
      );
      await kayitlar;
    });
    expect(await kayitlar).toEqual(Array(20).fill("m1"));
    expect(depo().veri.members).toEqual([uye("m1", 1, { phone: "19" })]);
    expect(tabloCagrilari(kopru)).toHaveLength(1);

    // A sync pull's event asks for a load; a save's row comes in before its
    // answer, which may have been read before that save: the answer is
    // applied and the table is asked for once more.
    act(() => kopru.yayinla("veri", { tablolar: ["members", "boats"] }));
    await act(async () => depo().kaydet("members", "guncelle", "m1", { phone: "20" }, "T"));
    expect(depo().veri.members).toEqual([uye("m1", 1, { phone: "20" })]);
    await act(async () => kopru.cevapla("tablolar", { members: [uye("m1", 1, { phone: "19" })], boats: [] }));
    expect(depo().veri.members).toEqual([uye("m1", 1, { phone: "19" })]);
    await act(async () => new Promise((coz) => setTimeout(coz, ARDISIK_YUKLEME_ARALIGI_MS + 20)));
    expect(tabloCagrilari(kopru).slice(1)).toEqual([["members", "boats"], ["members"]]);
    await act(async () => kopru.cevapla("tablolar", { members: [uye("m1", 1, { phone: "20" })] }));
    expect(depo().veri.members).toEqual([uye("m1", 1, { phone: "20" })]);
    await bekle();
    expect(tabloCagrilari(kopru)).toHaveLength(3);
  });

  it("a row put in place keeps the derived lookups right", async () => {
    let turetilen;
    function Okuyan() {
      turetilen = useTuretilmisVeri();
      return null;
    }
    const a = uye("a", 1);
    const b = uye("b", null, { _yeni: true });
    const { kopru } = await depoIleKur(<Okuyan />, {
      isleyiciler: {
        tablolar: ({ adlar }) =>
          tabloCevabi(adlar, {
            members: [a, b],
            boats: [{ _u: "t1", _sid: 5, member_id: 1, _ref: {} }],
            member_dues: [{ _u: "d1", _sid: 6, member_id: 1, status: "open", amount: 10, due_date: "2020-01-01" }],
          }),
      },
    });
    expect(turetilen.uyeTekneleri(a).map((t) => t._u)).toEqual(["t1"]);
    expect(turetilen.gecikmis(a)).toBe(true);
    const borclar = turetilen.uyeBorclari;

    // The boat goes to the member created here, known only by its uuid.
    kopru.isle("kaydet", () => {
      kopru.yayinla("veri", { tablolar: ["boats"], kayit: { _u: "t1", _sid: 5, member_id: null, _ref: { member_id: "b" } } });
      return { uuid: "t1" };
    });
    await act(async () => depo().kaydet("boats", "guncelle", "t1", { member_id: { uuid: "b" } }, "Tekne"));
    expect(turetilen.uyeTekneleri(a)).toEqual([]);
    expect(turetilen.uyeTekneleri(b).map((t) => t._u)).toEqual(["t1"]);
    expect(turetilen.uyeBul(depo().veri.boats[0])).toBe(b);
    // The dues were not touched: their index is the one built before.
    expect(turetilen.uyeBorclari).toBe(borclar);
    expect(turetilen.gecikmis(a)).toBe(true);

    // A save in a table that nothing derived reads leaves the lookups as
    // they are.
    const onceki = turetilen;
    kopru.isle("kaydet", () => {
      kopru.yayinla("veri", { tablolar: ["member_collections"], kayit: { _u: "c1", _sid: null, amount: 5 } });
      return { uuid: "c1" };
    });
    await act(async () => depo().kaydet("member_collections", "ekle", null, { amount: 5 }, "Tahsilat"));
    expect(depo().veri.member_collections).toEqual([{ _u: "c1", _sid: null, amount: 5 }]);
    expect(turetilen).toBe(onceki);
  });

  it("a refused save shows the backend's text as an error toast and answers null", async () => {
    const { kopru } = await depoIleKur(null, { isleyiciler: { tablolar: ({ adlar }) => tabloCevabi(adlar) } });
    kopru.isle("kaydet", () => Promise.reject("Kayıt girişi kapalı."));
    let cevap;
    await act(async () => {
      cevap = await depo().kaydet("boats", "ekle", null, {}, "x");
    });
    expect(cevap).toBeNull();
    expect(screen.getByRole("alert").textContent).toBe("Kayıt girişi kapalı.");
  });
});

describe("toasts", () => {
  it("shows at most four, the newest, each with the icon of its kind", async () => {
    await depoIleKur();
    act(() => {
      for (const [i, tur] of ["ok", "hata", "bilgi", "ok", "bilgi"].entries()) depo().bildir("Bildirim " + i, tur);
    });
    const kutu = document.querySelector(".bildirim");
    expect([...kutu.children].map((c) => c.textContent)).toEqual([
      "Bildirim 1",
      "Bildirim 2",
      "Bildirim 3",
      "Bildirim 4",
    ]);
    expect([...kutu.children].map((c) => [c.className, c.querySelector("use").getAttribute("href")])).toEqual([
      ["hata", "#i-uyari"],
      ["bilgi", "#i-bulut"],
      ["ok", "#i-tik"],
      ["bilgi", "#i-bulut"],
    ]);
  });

  it("an error stays 7 seconds, the others 3.5; an icon may be chosen", async () => {
    vi.useFakeTimers();
    await depoIleKur();
    act(() => {
      depo().bildir("Kaydedildi");
      depo().bildir("Olmadı", "hata");
      depo().bildir("Kapanıyor", "ok", "bulut");
    });
    const gorunen = () => [...document.querySelector(".bildirim").children].map((c) => c.textContent);
    expect(document.querySelector(".bildirim .ok:last-child use").getAttribute("href")).toBe("#i-bulut");
    act(() => vi.advanceTimersByTime(3_499));
    expect(gorunen()).toEqual(["Kaydedildi", "Olmadı", "Kapanıyor"]);
    act(() => vi.advanceTimersByTime(1));
    expect(gorunen()).toEqual(["Olmadı"]);
    act(() => vi.advanceTimersByTime(3_499));
    expect(gorunen()).toEqual(["Olmadı"]);
    act(() => vi.advanceTimersByTime(1));
    expect(gorunen()).toEqual([]);
  });

  it("shows outside text as text", async () => {
    await depoIleKur();
    act(() => depo().bildir('<img src=x onerror="window.__calisti=1">', "hata"));
    expect(screen.getByRole("alert").textContent).toBe('<img src=x onerror="window.__calisti=1">');
    expect(document.querySelector(".bildirim img")).toBeNull();
  });
});

it("git sets the page and the selection", async () => {
  await depoIleKur();
  expect([depo().sayfa, depo().secili]).toEqual(["pano", null]);
  act(() => depo().git("uyeler", "m1"));
  expect([depo().sayfa, depo().secili]).toEqual(["uyeler", "m1"]);
  act(() => depo().git("tekne"));
  expect([depo().sayfa, depo().secili]).toEqual(["tekne", null]);
});

describe("what re-renders a reader", () => {
  // A component that counts its renders and reads one hook.
  function okuyan(hook) {
    const sayac = { n: 0 };
    function Okuyan() {
      hook();
      sayac.n++;
      return null;
    }
    return { Okuyan, sayac };
  }

  it.each([
    [
      "a toast",
      async () => act(() => depo().bildir("Kaydedildi")),
      () => expect(screen.getByRole("status").textContent).toBe("Kaydedildi"),
    ],
    [
      "the status poll",
      async () => act(async () => vi.advanceTimersByTime(20_000)),
      (kopru, durumOkuyan, durumOnce) => {
        expect(kopru.adlar().filter((ad) => ad === "durum").length).toBeGreaterThan(2);
        expect(durumOkuyan.sayac.n).toBeGreaterThan(durumOnce);
      },
    ],
    ["a page change", async () => act(() => depo().git("uyeler", "m1")), () => expect(depo().sayfa).toBe("uyeler")],
  ])("%s does not re-render a component that reads only the tables", async (_, degistir, oldu) => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
    const tablolar = okuyan(useTablolar);
    const turetilen = okuyan(useTuretilmisVeri);
    const durum = okuyan(useDurum);
    const { kopru } = await depoIleKur(
      <>
        <tablolar.Okuyan />
        <turetilen.Okuyan />
        <durum.Okuyan />
      </>,
      { isleyiciler: { tablolar: ({ adlar }) => tabloCevabi(adlar) } },
    );
    expect(depo().yuklendi).toBe(true);
    const once = [tablolar.sayac.n, turetilen.sayac.n];
    const durumOnce = durum.sayac.n;

    await degistir();
    oldu(kopru, durum, durumOnce);
    expect([tablolar.sayac.n, turetilen.sayac.n]).toEqual(once);

    // A table load does re-render them.
    act(() => kopru.yayinla("veri", { tablolar: ["members"] }));
    await bekle();
    expect(tablolar.sayac.n).toBeGreaterThan(once[0]);
    expect(turetilen.sayac.n).toBeGreaterThan(once[1]);
  });
});

describe("useTuretilmisVeri in the store", () => {
  it("the active reservations follow the local date across midnight", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
    vi.setSystemTime(new Date(2026, 2, 10, 23, 59, 50));
    let turetilen;
    function Pier() {
      turetilen = useTuretilmisVeri();
      return null;
    }
    const peron = { _u: "p1", _sid: 4, status: "available" };
    const rez = (u, bas, son) => ({ _u: u, _sid: 1, pier_id: 4, status: "active", start_date: bas, end_date: son });
    const { kopru } = await depoIleKur(<Pier />, {
      isleyiciler: {
        tablolar: ({ adlar }) =>
          tabloCevabi(adlar, {
            piers: [peron],
            pier_reservations: [rez("bitiyor", "2026-03-01", "2026-03-10")],
          }),
      },
    });
    expect(kopru.adlar()).toContain("tablolar");
    expect(turetilen.aktifRez.map((r) => r._u)).toEqual(["bitiyor"]);
    expect(turetilen.peronDurumu(peron)).toBe("reserved");

    // Past midnight the next status poll re-renders, and the reservation that
    // ended yesterday no longer counts.
    await act(async () => vi.advanceTimersByTime(20_000));
    expect(turetilen.aktifRez).toEqual([]);
    expect(turetilen.peronDurumu(peron)).toBe("available");
  });
});

describe("useSenkBilgisi", () => {
  function Izleyici({ ad }) {
    const bilgi = useSenkBilgisi();
    return <p data-testid={ad}>{bilgi ? bilgi.giden.length : "yok"}</p>;
  }

  it("one read per event serves every watcher; a late, older answer is dropped; a failure keeps the value", async () => {
    const kopru = sahteKopruKur();
    kopru.isle("durum", () => durumOlustur({ acik: false }));
    render(
      <StrictMode>
        <ArayuzSaglayici>
          <Izleyici ad="a" />
          <Izleyici ad="b" />
        </ArayuzSaglayici>
      </StrictMode>,
    );
    await bekle();
    expect(screen.getByTestId("a").textContent).toBe("yok");
    await act(async () => kopru.cevapla("senk_bilgi", { giden: [1] }));
    expect(screen.getByTestId("a").textContent).toBe("1");
    expect(screen.getByTestId("b").textContent).toBe("1");

    const oncekiCagri = kopru.adlar().filter((ad) => ad === "senk_bilgi").length;
    act(() => kopru.yayinla("veri", { tablolar: ["members"] }));
    await bekle();
    expect(kopru.adlar().filter((ad) => ad === "senk_bilgi").length).toBe(oncekiCagri + 1);

    // Two reads on their way; the newer answers first and the older one,
    // arriving after it, is dropped.
    act(() => kopru.yayinla("veri", { tablolar: ["boats"] }));
    act(() => kopru.yayinla("durum", durumOlustur({ acik: false })));
    await bekle();
    const [eski, yeni] = kopru.acikCagrilar("senk_bilgi");
    await act(async () => yeni.coz({ giden: [1, 2] }));
    expect(screen.getByTestId("a").textContent).toBe("2");
    await act(async () => eski.coz({ giden: [1, 2, 3] }));
    expect(screen.getByTestId("a").textContent).toBe("2");

    act(() => kopru.yayinla("veri", { tablolar: [] }));
    await act(async () => kopru.reddet("senk_bilgi", "Veritabanı kilidi bozuldu."));
    expect(screen.getByTestId("b").textContent).toBe("2");
  });
});
