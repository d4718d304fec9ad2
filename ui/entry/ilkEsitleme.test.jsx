import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { bekle, depoIleKur, durumOlustur } from "../frame/testAraclari.jsx";
import { grupDurumlari, ilerlemeYuzdesi, ilkEsitlemeGruplari, kalanSaniye } from "./ilkEsitleme.js";
import { IlkEsitlemeEkrani } from "./IlkEsitlemeEkrani.jsx";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.dokvara;
  localStorage.clear();
});

const INDIRILIYOR = durumOlustur({ ilk_tamam: false });

describe("the progress arithmetic", () => {
  it.each([
    [{ imlec: 0, hedef: 1 }, false, 0],
    [{ imlec: 250, hedef: 1000 }, false, 25],
    [{ imlec: 999, hedef: 1000 }, false, 99],
    [{ imlec: 1000, hedef: 1000 }, false, 99],
    [{ imlec: 1200, hedef: 1000 }, false, 99],
    [{ imlec: 5, hedef: 0 }, false, 99],
    [{ imlec: 10, hedef: 1000 }, true, 100],
  ])("%o (done: %s) is %s percent", (ilerleme, tamam, yuzde) => {
    expect(ilerlemeYuzdesi(ilerleme, tamam)).toBe(yuzde);
  });

  it.each([
    [3, 10_000, false, null],
    [4, 10_000, false, 240],
    [50, 10_000, false, 10],
    [99, 1_000, false, 1],
    [60, 10_000, true, null],
  ])("at %s percent after %s ms (done: %s) the time left is %s s", (yuzde, ms, tamam, saniye) => {
    expect(kalanSaniye(yuzde, ms, tamam)).toBe(saniye);
  });

  it("puts the tables into eight groups; the last group with changes is the current one", () => {
    expect(ilkEsitlemeGruplari).toHaveLength(8);
    expect(ilkEsitlemeGruplari[7].tablolar).toHaveLength(10);
    const durumlar = (tablolar, tamam = false) => grupDurumlari(tablolar, tamam).map((g) => `${g.durum}:${g.sayi}`);
    expect(durumlar({})).toEqual(Array(8).fill("sirada:0"));
    expect(durumlar({ users: 4, boats: 7, piers: 2, pier_reservations: 3 })).toEqual([
      "bitti:4", "bitti:0", "bitti:7", "simdi:5", "sirada:0", "sirada:0", "sirada:0", "sirada:0",
    ]);
    // Tables of no group get a row of their own after the eight, so that the
    // rows add up to every change counted.
    const diger = { users: 4, member_documents: 9, yediemin_urunler: 6, members: 2 };
    expect(durumlar(diger)).toEqual(["bitti:4", "bitti:2", ...Array(6).fill("bitti:0"), "simdi:15"]);
    expect(grupDurumlari(diger, true).at(-1)).toEqual({ etiket: "Diğer kayıtlar", sayi: 15, durum: "bitti" });
    expect(grupDurumlari(diger, true).reduce((t, g) => t + g.sayi, 0)).toBe(21);
    expect(durumlar({ users: 1, news_posts: 2, member_movements: 3 })).toEqual([
      ...Array(7).fill(null).map((_, i) => (i === 0 ? "bitti:1" : "bitti:0")), "simdi:5",
    ]);
    expect(durumlar({ members: 9 }, true)).toEqual(["bitti:0", "bitti:9", ...Array(6).fill("bitti:0")]);
  });
});

describe("the first-download screen", () => {
  async function ekran({ durum = INDIRILIYOR, isleyiciler = {} } = {}) {
    const bitti = vi.fn();
    const kur = await depoIleKur(<IlkEsitlemeEkrani bitti={bitti} />, { durum, isleyiciler });
    const ilerlet = (yuk) => act(() => kur.kopru.yayinla("ilk-ilerleme", yuk));
    const yazi = (secici) => document.querySelector(secici)?.textContent ?? null;
    const gruplar = () => [...document.querySelectorAll(".ilk-gruplar li")].map((li) => `${li.className} ${li.textContent}`);
    return { ...kur, bitti, ilerlet, yazi, gruplar };
  }

  it("starts the download once, follows the progress with the time left, and opens the program when done", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 4, 4, 10, 0, 0));
    const e = await ekran();
    expect(e.kopru.adlar().filter((a) => a === "ilk_esitleme")).toHaveLength(1);
    expect(e.yazi("h1")).toBe("Hoş geldiniz, Ayşe");
    expect(e.yazi(".kurulum-adim")).toBe("ADIM 2 / 3 · VERİLER İNDİRİLİYOR");
    expect(e.yazi(".ilk-yuzde")).toBe("%0");
    expect(e.yazi(".ilk-sayac")).toBe("0 / 1 değişiklik");
    expect(e.yazi(".ilk-bant")).toBe(
      "Veriler bu bilgisayarda şifreli bir veritabanında saklanır. İnternet kesilse de çalışmaya devam edersiniz.",
    );

    vi.setSystemTime(new Date(2026, 4, 4, 10, 0, 10));
    e.ilerlet({ imlec: 1250, hedef: 2500, tablolar: { users: 3, members: 1200, boats: 47 }, bitti: false });
    expect(e.yazi(".ilk-yuzde")).toBe("%50 · yaklaşık 10 saniye kaldı");
    expect(e.yazi(".ilk-sayac")).toBe("1.250 / 2.500 değişiklik");
    expect(document.querySelector(".cubuk-ilerleme").style.width).toBe("50%");
    expect(e.gruplar().slice(0, 4)).toEqual([
      "bitti Kullanıcılar ve yetkiler3",
      "bitti Üyeler1.200",
      "simdi Tekneler47",
      "sirada ·Peronlar ve iskelelersırada",
    ]);

    // The server's end passes the target: the counter shows the cursor on both sides, the percent stays below 100.
    e.ilerlet({ imlec: 2600, hedef: 2500, tablolar: { users: 3, members: 1200, boats: 47, news_posts: 1 }, bitti: true });
    expect(e.yazi(".ilk-yuzde")).toMatch(/^%99 · yaklaşık 1 saniye kaldı$/);
    expect(e.yazi(".ilk-sayac")).toBe("2.600 / 2.600 değişiklik");
    expect(screen.queryByText("Programı aç")).toBeNull();

    e.kopru.cevapla("ilk_esitleme", { kayit: 1251 });
    await bekle();
    expect(e.yazi(".kurulum-adim")).toBe("ADIM 3 / 3 · HAZIR");
    expect(e.yazi(".ilk-yuzde")).toBe("%100 · tamamlandı");
    expect(document.querySelector(".cubuk-ilerleme").className).toBe("cubuk-ilerleme tamam");
    expect(e.gruplar()[4]).toBe("bitti Borç ve aidat kayıtlarıtamam");
    expect(e.yazi(".ilk-bant span")).toBe("1.251 kayıt bu bilgisayara indirildi. Program kullanıma hazır.");

    const okumalar = e.kopru.adlar().filter((a) => a === "durum").length;
    fireEvent.click(screen.getByText("Programı aç"));
    expect(e.bitti).not.toHaveBeenCalled();
    await bekle();
    expect(e.kopru.adlar().filter((a) => a === "durum").length).toBe(okumalar + 1);
    expect(e.bitti).toHaveBeenCalledTimes(1);
  });

  it("shows a failure with the backend's text and starts again on 'Tekrar dene'", async () => {
    const e = await ekran({ durum: durumOlustur({ ilk_tamam: false, kullanici: {} }) });
    expect(e.yazi("h1")).toBe("Hoş geldiniz");
    e.kopru.reddet("ilk_esitleme", "İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.");
    await bekle();
    const kutu = screen.getByRole("alert");
    expect(kutu.firstChild.textContent).toBe("İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.");
    expect(e.yazi(".ilk-bant")).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Tekrar dene" }));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(e.kopru.acikCagriSayisi("ilk_esitleme")).toBe(1);
    e.kopru.cevapla("ilk_esitleme", { kayit: 0 });
    await bekle();
    expect(e.yazi(".ilk-bant span")).toBe("0 kayıt bu bilgisayara indirildi. Program kullanıma hazır.");
  });
});
