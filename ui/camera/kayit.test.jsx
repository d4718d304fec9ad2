import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bekle } from "../frame/testAraclari.jsx";
import { bir, kanal, sayfayiKur } from "./testKurulumu.jsx";

const KANALLAR = {
  tanimli: true,
  cihaz: "Ofis Kayıt Cihazı",
  kayit_gun: 30,
  kanallar: [kanal(1, "Giriş kapısı"), kanal(2, "A iskelesi"), kanal(3, "B iskelesi"), kanal(5, "Yakıt iskelesi"), kanal(8, "Ofis önü")],
};

// The timeline bar spans x 100..1540 (one pixel a minute at 24 hours).
function alanlariKur() {
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function () {
    if (this.classList.contains("zaman-cizelgesi")) return { left: 100, top: 600, width: 1440, height: 66 };
    const h = this.closest?.("[data-hucre]");
    if (!this.classList.contains("kamera-video") || !h) return { left: 0, top: 0, width: 0, height: 0 };
    return { left: Number(h.dataset.hucre), top: 40, width: 320, height: 180 };
  });
}

async function kayitAc(isleyiciler = {}) {
  const k = await sayfayiKur({ kanallar: KANALLAR, isleyiciler });
  fireEvent.click(screen.getByRole("button", { name: "Kayıt İzle" }));
  await bekle();
  await bir(60);
  return k;
}

beforeEach(() => {
  alanlariKur();
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2024, 4, 1, 10, 37, 12));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  window.localStorage.clear();
});

describe("the playback view", () => {
  it("plays the first four active channels of today from an hour before the current hour", async () => {
    const { sonListe, cagrilari } = await kayitAc();
    expect(sonListe()).toEqual(
      [1, 2, 3, 5].map((k, i) => ({
        id: 100 + i,
        x: 100 + i,
        y: 40,
        w: 320,
        h: 180,
        kanal: k,
        alt: 0,
        mod: "kayit",
        bas: "2024-05-01T09:00:00",
        bit: "2024-05-01T23:59:59",
      })),
    );
    // (StrictMode runs the search effect twice; the first run's answers are dropped.)
    expect(new Set(cagrilari("kamera_kayit_ara").map((a) => JSON.stringify(a)))).toEqual(
      new Set([1, 2, 3, 5].map((kanal) => JSON.stringify({ kanal, gun: "2024-05-01" }))),
    );
    expect(screen.getByText("09:00:00 · 01.05.2024")).toBeTruthy();
    expect(screen.getByLabelText("Gün").min).toBe("2024-04-01");
    expect(screen.getByLabelText("Gün").max).toBe("2024-05-01");
  });

  it("reads the position every 700 ms, of the selected cell, and shows it only when it is on the day", async () => {
    let cevap = { 100: "2024-05-01T09:05:30", 102: "2024-05-01T09:20:00" };
    const { kopru, cagrilari } = await kayitAc({ kamera_kayit_zaman: () => cevap });
    await bir(750);
    expect(cagrilari("kamera_kayit_zaman")[0]).toEqual({ idler: [100, 101, 102, 103] });
    expect(screen.getByText("09:05:30 · 01.05.2024")).toBeTruthy();
    // A click in the native window of cell 3 selects it.
    act(() => kopru.yayinla("kamera-sec", 102));
    await bir(750);
    expect(screen.getByText("09:20:00 · 01.05.2024")).toBeTruthy();
    cevap = { 102: "2024-04-30T23:00:00" };
    await bir(750);
    expect(screen.getByText("09:20:00 · 01.05.2024")).toBeTruthy();
  });

  it("controls go to every playing cell one after the other; a new start resets them to normal play", async () => {
    const { sonListe, cagrilari } = await kayitAc();
    fireEvent.click(screen.getByRole("button", { name: "4x" }));
    await bekle();
    const islemler = () => cagrilari("kamera_komut");
    expect(islemler()).toEqual([
      { id: 100, islem: "hiz:2" },
      { id: 101, islem: "hiz:2" },
      { id: 102, islem: "hiz:2" },
      { id: 103, islem: "hiz:2" },
    ]);
    expect(screen.getByRole("button", { name: "4x" }).className).toBe("on");
    fireEvent.click(screen.getByTitle("Duraklat / devam"));
    await bekle();
    expect(islemler().at(-1)).toEqual({ id: 103, islem: "duraklat" });
    expect(screen.getByTitle("Duraklat / devam").textContent).toBe("▶");
    fireEvent.click(screen.getByTitle("Geriye oynat"));
    await bekle();
    expect(islemler().at(-1)).toEqual({ id: 103, islem: "geri" });

    fireEvent.click(screen.getByTitle("1 dakika ileri"));
    await bir(60);
    expect(sonListe()[0].bas).toBe("2024-05-01T09:01:00");
    expect(screen.getByRole("button", { name: "1x" }).className).toBe("on");
    expect(screen.getByTitle("Duraklat / devam").textContent).toBe("❚❚");
    expect(screen.getByTitle("İleri oynat").className).toContain("alt");
  });

  it("sends one action at a time: the next cell's waits for the answer of the one before", async () => {
    const kur = await kayitAc();
    const { kopru } = kur;
    const bekleyenler = [];
    kopru.isle("kamera_komut", () => new Promise((coz) => bekleyenler.push(coz)));
    fireEvent.click(screen.getByRole("button", { name: "½x" }));
    await bekle();
    expect(kur.cagrilari("kamera_komut")).toEqual([{ id: 100, islem: "hiz:-1" }]);
    await act(async () => bekleyenler.shift()({ ok: true }));
    await bekle();
    expect(kur.cagrilari("kamera_komut").length).toBe(2);
  });

  it("the timeline: drag and release restarts the playback there; the window holds still while dragging", async () => {
    const { sonListe } = await kayitAc();
    fireEvent.click(screen.getByRole("button", { name: "1 saat" }));
    const bar = document.querySelector(".zaman-cizelgesi");
    // 1 hour around 09:00 is 08:30..09:30 over 1440 px: 24 px a minute.
    fireEvent.mouseDown(bar, { button: 0, clientX: 100 + 24 * 40 });
    expect(screen.getByText("09:10:00 · 01.05.2024")).toBeTruthy();
    fireEvent.mouseMove(bar, { clientX: 100 + 24 * 41 });
    fireEvent.mouseMove(bar, { clientX: 100 + 24 * 41 });
    expect(screen.getByText("09:11:00 · 01.05.2024")).toBeTruthy();
    fireEvent.mouseUp(bar, { clientX: 100 + 24 * 45 });
    await bir(60);
    expect(sonListe()[0].bas).toBe("2024-05-01T09:15:00");
    expect(Number(document.querySelector(".zaman-konum").dataset.dakika)).toBe(555);

    // Leaving the bar while dragging ends at the dragged minute.
    fireEvent.mouseDown(bar, { button: 0, clientX: 100 + 24 * 10 });
    fireEvent.mouseLeave(bar);
    await bir(60);
    expect(sonListe()[0].bas).toBe("2024-05-01T08:55:00");

    fireEvent.wheel(bar, { deltaY: 100 });
    expect(screen.getByRole("button", { name: "6 saat" }).className).toBe("on");
  });

  it("draws the day's ranges per cell and says which cells have none", async () => {
    const { container } = await kayitAc({
      kamera_kayit_ara: ({ kanal: k }) =>
        k === 2
          ? { araliklar: [] }
          : { araliklar: [{ bas: "2024-04-30T23:40:00", bit: "2024-05-01T00:20:00", tur: 0 }] },
    });
    await bekle();
    const cubuklar = [...container.querySelectorAll(".zaman-aralik")];
    expect(cubuklar.length).toBe(3);
    expect(cubuklar[0].style.left).toBe("0%");
    expect(parseFloat(cubuklar[0].style.width)).toBeCloseTo((20 / 1440) * 100, 6);
    expect(cubuklar.map((c) => c.style.top)).toEqual(["18px", "38px", "48px"]);
    expect(screen.getByText(/A iskelesi · bu gün kayıt yok/)).toBeTruthy();
    expect(container.querySelector(".zaman-cizelgesi").style.height).toBe("66px");
  });

  it("a changed day drops the answers of the old one", async () => {
    const bekleyen = [];
    await kayitAc({ kamera_kayit_ara: (a) => new Promise((coz) => bekleyen.push([a, coz])) });
    const eski = bekleyen.splice(0);
    expect(eski.length).toBeGreaterThan(0);
    fireEvent.change(screen.getByLabelText("Gün"), { target: { value: "2024-04-28" } });
    await bekle();
    const yeni = bekleyen.splice(0);
    expect(yeni.length).toBe(4);
    expect(yeni.every(([a]) => a.gun === "2024-04-28")).toBe(true);
    const aralik = (g) => ({ araliklar: [{ bas: g + "T10:00:00", bit: g + "T11:00:00", tur: 0 }] });
    await act(async () => {
      for (const [, coz] of eski) coz(aralik("2024-05-01"));
    });
    expect(document.querySelectorAll(".zaman-aralik").length).toBe(0);
    await act(async () => {
      for (const [, coz] of yeni) coz(aralik("2024-04-28"));
    });
    expect(document.querySelectorAll(".zaman-aralik").length).toBe(4);
    // An emptied date field changes nothing.
    fireEvent.change(screen.getByLabelText("Gün"), { target: { value: "" } });
    expect(screen.getByText(/· 28\.04\.2024/)).toBeTruthy();
  });

  it("a cell refused for its range says so and is left out until another channel is chosen", async () => {
    let ilk = true;
    const { sonListe } = await kayitAc({
      kamera_hucreler: ({ hucreler }) => {
        const y =
          ilk && hucreler.some((h) => h.id === 101)
            ? { hatalar: [{ id: 101, hata: "Kanal 2 için bu aralıkta kayıt açılamadı (kod 0x10)." }] }
            : { hatalar: [] };
        if (y.hatalar.length) ilk = false;
        return y;
      },
    });
    await bir(60);
    expect(screen.getByText("Bu aralıkta kayıt yok")).toBeTruthy();
    expect(sonListe().map((h) => h.id)).toEqual([100, 102, 103]);
    fireEvent.change(screen.getByLabelText("Hücre 2 kamerası"), { target: { value: "8" } });
    await bir(60);
    expect(sonListe().find((h) => h.id === 101).kanal).toBe(8);
    expect(JSON.parse(window.localStorage.getItem("kayit-kanallar"))).toEqual([1, 8, 3, 5]);
  });

  it("one camera, the snapshot of the selected cell, and back to live", async () => {
    const { sonListe, cagrilari } = await kayitAc({
      kamera_komut: ({ islem }) => (islem === "goruntu" ? { dosya: "/r/kanal1.jpg" } : { ok: true }),
    });
    fireEvent.click(screen.getByRole("button", { name: "Tek kamera" }));
    await bir(60);
    expect(sonListe().map((h) => h.id)).toEqual([100]);
    expect(window.localStorage.getItem("kayit-duzen")).toBe("1");
    const ust = document.querySelector(".kayit-izleme .kamera-ust");
    fireEvent.click(within(ust).getByRole("button", { name: "Görüntü al" }));
    await bekle();
    expect(cagrilari("kamera_komut").at(-1)).toEqual({ id: 100, islem: "goruntu" });
    expect(screen.getByText("Görüntü kaydedildi: /r/kanal1.jpg")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Canlıya dön" }));
    await bir(60);
    expect(sonListe().map((h) => h.mod)).toEqual(["canli", "canli", "canli", "canli"]);
  });

  it("a lost connection closes the playback cells and a new one starts them again", async () => {
    const { kopru, sonListe } = await kayitAc();
    act(() => kopru.yayinla("kamera-durum", { bagli: false, hata: "Kayıt cihazıyla bağlantı koptu." }));
    await bir(60);
    expect(sonListe()).toEqual([]);
    act(() => kopru.yayinla("kamera-durum", { bagli: true }));
    await bir(60);
    expect(sonListe().map((h) => h.id)).toEqual([100, 101, 102, 103]);
  });

  it("the start time field restarts there; a value without hours is ignored", async () => {
    const { sonListe } = await kayitAc();
    fireEvent.change(screen.getByLabelText("Başlangıç saati"), { target: { value: "07:30:15" } });
    await bir(60);
    expect(sonListe()[0].bas).toBe("2024-05-01T07:30:15");
    fireEvent.change(screen.getByLabelText("Başlangıç saati"), { target: { value: "" } });
    await bir(60);
    expect(sonListe()[0].bas).toBe("2024-05-01T07:30:15");
  });
});
