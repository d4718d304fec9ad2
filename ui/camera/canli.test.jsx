import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bekle } from "../frame/testAraclari.jsx";
import { bir, kanal, sayfayiKur } from "./testKurulumu.jsx";

const KANALLAR = {
  tanimli: true,
  cihaz: "Ofis Kayıt Cihazı",
  mod: "static_ip",
  kanal_sayisi: 8,
  kayit_gun: 30,
  canli_akis: null,
  kanallar: [
    kanal(1, "Giriş kapısı"),
    kanal(2, "A iskelesi"),
    kanal(3, "B iskelesi"),
    kanal(4, "C iskelesi"),
    kanal(5, "Yakıt iskelesi"),
    kanal(6, "Otopark", false),
  ],
  ayar_adresi: "/panel/kameralar",
};

// Each cell's video area lies at a place of its own: cell id i at
// (10 + 100 i, 50), 90 × 60 CSS pixels.
function alanlariKur() {
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function () {
    const h = this.closest?.("[data-hucre]");
    if (!this.classList.contains("kamera-video") || !h) return { left: 0, top: 0, width: 0, height: 0 };
    const i = Number(h.dataset.hucre);
    return { left: 10 + 100 * i, top: 50, width: 90, height: 60 };
  });
}

async function kur({ bagli = true, kanallar = KANALLAR, isleyiciler = {} } = {}) {
  const k = await sayfayiKur({ bagli, kanallar, isleyiciler });
  await bir(60);
  return k;
}

const idler = (liste) => liste.map((h) => h.id);

// A kamera_hucreler that refuses cell `id` in its first answer only.
function ilkListedeReddet(id, hata) {
  let ilk = true;
  return () => {
    const y = ilk ? { hatalar: [{ id, hata }] } : { hatalar: [] };
    ilk = false;
    return y;
  };
}

beforeEach(() => {
  alanlariKur();
  window.devicePixelRatio = 1;
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  window.localStorage.clear();
});

describe("the live page", () => {
  it("sends the visible cells with their channels in physical pixels, the stream kind and the live mode", async () => {
    window.devicePixelRatio = 1.5;
    const { sonListe } = await kur();
    expect(sonListe()).toEqual(
      [0, 1, 2, 3].map((i) => ({
        id: i,
        x: Math.round((10 + 100 * i) * 1.5),
        y: 75,
        w: 135,
        h: 90,
        kanal: i + 1,
        alt: 1,
        mod: "canli",
      })),
    );
    expect(screen.getByText("Ofis Kayıt Cihazı · bağlı")).toBeTruthy();

    fireEvent.change(screen.getByTitle("Akış kalitesi"), { target: { value: "0" } });
    await bir(60);
    expect(sonListe().map((h) => h.alt)).toEqual([0, 0, 0, 0]);
    expect(window.localStorage.getItem("kamera-alt")).toBe("0");
  });

  it("a refused stream shows in its cell and keeps it out of the lists until Tekrar", async () => {
    const { sonListe } = await kur({ isleyiciler: { kamera_hucreler: ilkListedeReddet(2, "Kanal 3 açılamadı (kod 0x17).") } });
    await bir(60);
    const hucre = document.querySelector('[data-hucre="2"]');
    expect(within(hucre).getAllByText("Kanal 3 açılamadı (kod 0x17).").length).toBe(2);
    expect(idler(sonListe())).toEqual([0, 1, 3]);
    fireEvent.click(within(hucre).getByText("Tekrar"));
    await bir(60);
    expect(idler(sonListe())).toEqual([0, 1, 2, 3]);
  });

  it("another channel for a refused cell is tried at once: the refusal was for the old one", async () => {
    const { sonListe } = await kur({ isleyiciler: { kamera_hucreler: ilkListedeReddet(2, "Kanal 3 açılamadı (kod 0x17).") } });
    await bir(60);
    expect(idler(sonListe())).toEqual([0, 1, 3]);
    fireEvent.click(document.querySelector('[data-hucre="2"]'));
    fireEvent.click(screen.getByRole("button", { name: /05\s*Yakıt iskelesi/ }));
    await bir(60);
    expect(sonListe().find((h) => h.id === 2)).toMatchObject({ kanal: 5 });
    expect(screen.queryByText("Kanal 3 açılamadı (kod 0x17).")).toBe(null);
  });

  it("a click in a native cell selects it; a double click enlarges it and a second returns to the layout", async () => {
    const { kopru, sonListe } = await kur();
    act(() => kopru.yayinla("kamera-sec", 3));
    expect(document.querySelector(".kamera-hucre.secili").dataset.hucre).toBe("3");
    act(() => {
      kopru.yayinla("kamera-sec", 1);
      kopru.yayinla("kamera-sec", 1);
      kopru.yayinla("kamera-cift", 1);
    });
    await bir(60);
    expect(idler(sonListe())).toEqual([1]);
    expect(document.querySelector(".kamera-hucre.secili").dataset.hucre).toBe("1");
    expect(screen.getByRole("button", { name: "4’lü" }).className).not.toBe("on");
    act(() => kopru.yayinla("kamera-cift", 1));
    await bir(60);
    expect(idler(sonListe())).toEqual([0, 1, 2, 3]);
    // Ids of the playback view's cells are not the live page's.
    act(() => kopru.yayinla("kamera-sec", 101));
    expect(document.querySelector(".kamera-hucre.secili").dataset.hucre).toBe("1");
  });

  it("the page's own double click and Escape: enlarged, back, then out of full screen", async () => {
    const { kopru, sonListe } = await kur();
    fireEvent.doubleClick(document.querySelector('[data-hucre="2"]'));
    await bir(60);
    expect(idler(sonListe())).toEqual([2]);
    fireEvent.keyDown(window, { key: "F11" });
    expect(kopru.pencereCagrilari.at(-1)).toEqual(["tamEkran", true]);
    expect(document.querySelector(".kamera.tam-ekran")).toBeTruthy();
    expect(screen.queryByText("KANALLAR")).toBe(null);
    fireEvent.keyDown(window, { key: "Escape" });
    await bir(60);
    expect(idler(sonListe())).toEqual([0, 1, 2, 3]);
    expect(document.querySelector(".kamera.tam-ekran")).toBeTruthy();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(kopru.pencereCagrilari.at(-1)).toEqual(["tamEkran", false]);
    expect(document.querySelector(".kamera.tam-ekran")).toBe(null);
  });

  it("pages: 20 active channels in 1+5 make 4 pages; the buttons cycle; cells without a channel are not sent", async () => {
    const yirmi = { ...KANALLAR, kanallar: Array.from({ length: 20 }, (_, i) => kanal(i + 1, "K" + (i + 1))) };
    const { sonListe } = await kur({ kanallar: yirmi });
    fireEvent.click(screen.getByRole("button", { name: "1 büyük + 5" }));
    await bir(60);
    expect(idler(sonListe())).toEqual([0, 1, 2, 3, 4, 5]);
    expect(screen.getByText("1 / 4")).toBeTruthy();
    fireEvent.click(screen.getByTitle("Önceki sayfa"));
    expect(screen.getByText("4 / 4")).toBeTruthy();
    await bir(60);
    // The default cells have channels 1..16: cells 18..23 are empty.
    expect(sonListe()).toEqual([]);
    expect(screen.getAllByText("Soldan kanal seçin").length).toBe(6);
    fireEvent.click(screen.getByTitle("Sonraki sayfa"));
    fireEvent.click(screen.getByTitle("Sonraki sayfa"));
    await bir(60);
    expect(idler(sonListe())).toEqual([6, 7, 8, 9, 10, 11]);
    expect(window.localStorage.getItem("kamera-duzen")).toBe('"1+5"');
  });

  it("a channel clicked in the list goes to the selected cell and is kept", async () => {
    const { sonListe } = await kur();
    fireEvent.click(document.querySelector('[data-hucre="1"]'));
    fireEvent.click(screen.getByRole("button", { name: /05\s*Yakıt iskelesi/ }));
    await bir(60);
    expect(sonListe().find((h) => h.id === 1).kanal).toBe(5);
    expect(JSON.parse(window.localStorage.getItem("kamera-hucreler"))[1]).toEqual({ kanal: 5, mod: "canli" });
    expect(screen.getByRole("button", { name: /05\s*Yakıt iskelesi/ }).className).toContain("on");
    // The inactive channel is not offered.
    expect(screen.queryByText("Otopark")).toBe(null);
  });

  it("snapshot, sound and silence go to the selected cell; the file or the failure shows in the banner", async () => {
    const { cagrilari } = await kur({
      isleyiciler: {
        kamera_komut: ({ islem }) => {
          if (islem === "goruntu") return { dosya: "/ev/Resimler/Dokvara Kamera/kanal1-20240501-101502.jpg" };
          if (islem === "ses_ac") throw "Bu hücrede görüntü yok.";
          return { ok: true };
        },
      },
    });
    fireEvent.click(screen.getByRole("button", { name: "Görüntü al" }));
    await bekle();
    expect(screen.getByText("Görüntü kaydedildi: /ev/Resimler/Dokvara Kamera/kanal1-20240501-101502.jpg")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Ses" }));
    await bekle();
    expect(screen.getByText("Bu hücrede görüntü yok.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Sessiz" }));
    await bekle();
    expect(cagrilari("kamera_komut")).toEqual([
      { id: 0, islem: "goruntu" },
      { id: 0, islem: "ses_ac" },
      { id: 0, islem: "ses_kapa" },
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Kapat" }));
    expect(screen.queryByText("Bu hücrede görüntü yok.")).toBe(null);
  });

  it("not connected: no cells; Bağlan logs in and the cells follow; a refusal shows in the banner", async () => {
    let kabul = false;
    const { sonListe, kopru } = await kur({
      bagli: false,
      isleyiciler: {
        kamera_baglan: () => {
          if (!kabul) throw "Kayıt cihazı yanıt vermedi (zaman aşımı). [kod 3 / 0x80000002]";
          return { bagli: true, kanal_sayisi: 8 };
        },
      },
    });
    expect(sonListe()).toEqual([]);
    expect(screen.getByText("Bağlı değil")).toBeTruthy();
    expect(screen.getAllByText("Bağlanınca görüntü burada açılır").length).toBe(4);
    expect(screen.getByRole("button", { name: "Kayıt İzle" }).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Bağlan" }));
    await bekle();
    expect(screen.getByRole("alert").textContent).toContain("zaman aşımı");
    kabul = true;
    fireEvent.click(screen.getByRole("button", { name: "Bağlan" }));
    await bekle();
    await bir(60);
    expect(screen.queryByRole("alert")).toBe(null);
    expect(idler(sonListe())).toEqual([0, 1, 2, 3]);
    expect(kopru.adlar().filter((a) => a === "kamera_baglan").length).toBe(2);
  });

  it("a disconnect empties the list and shows its message; leaving closes the cells but keeps the login", async () => {
    const { kopru, sonListe, unmount, cagrilari } = await kur();
    const metin = "Kayıt cihazıyla bağlantı koptu. Yeniden bağlanmak için “Bağlan”a basın.";
    act(() => kopru.yayinla("kamera-durum", { bagli: false, hata: metin }));
    await bir(60);
    expect(sonListe()).toEqual([]);
    expect(screen.getByRole("alert").textContent).toBe(metin + "Kapat");
    expect(screen.getByRole("button", { name: "Bağlan" })).toBeTruthy();

    const kapatmalar = cagrilari("kamera_kapat").length;
    unmount();
    expect(cagrilari("kamera_kapat").slice(kapatmalar)).toEqual([{ oturum: false }]);
    expect(kopru.dinleyiciSayisi("kamera-durum")).toBe(0);
  });

  it("coming back after leaving shows the cells again without Bağlan", async () => {
    const ilk = await kur();
    ilk.unmount();
    const { sonListe, kopru } = await kur();
    expect(screen.queryByRole("button", { name: "Bağlan" })).toBe(null);
    expect(idler(sonListe())).toEqual([0, 1, 2, 3]);
    expect(kopru.adlar()).not.toContain("kamera_baglan");
  });

  it("a dialog over the page hides the native cells until it closes; leaving while hidden shows them again", async () => {
    const { cagrilari, unmount } = await kur();
    const perde = document.createElement("div");
    perde.setAttribute("aria-modal", "true");
    await act(async () => document.body.appendChild(perde));
    expect(cagrilari("kamera_gizle")).toEqual([{ gizli: true }]);
    const listeler = cagrilari("kamera_hucreler").length;
    await act(async () => perde.remove());
    await bir(60);
    expect(cagrilari("kamera_gizle")).toEqual([{ gizli: true }, { gizli: false }]);
    // Shown again, the cells are placed anew.
    expect(cagrilari("kamera_hucreler").length).toBeGreaterThan(listeler);
    await act(async () => document.body.appendChild(perde));
    unmount();
    expect(cagrilari("kamera_gizle").at(-1)).toEqual({ gizli: false });
    perde.remove();
  });

  it("a resize or a scroll of the page sends the cells again at once, where they now are", async () => {
    const { cagrilari, sonListe } = await kur();
    const once = cagrilari("kamera_hucreler").length;
    vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function () {
      const h = this.closest?.("[data-hucre]");
      return h && this.classList.contains("kamera-video")
        ? { left: 500 + Number(h.dataset.hucre), top: 7, width: 40, height: 30 }
        : { left: 0, top: 0, width: 0, height: 0 };
    });
    act(() => window.dispatchEvent(new Event("resize")));
    await bir(20);
    expect(cagrilari("kamera_hucreler").length).toBe(once + 1);
    expect(sonListe()[3]).toMatchObject({ x: 503, y: 7, w: 40, h: 30 });
    act(() => document.querySelector(".kamera").dispatchEvent(new Event("scroll")));
    await bir(20);
    expect(cagrilari("kamera_hucreler").length).toBe(once + 2);
  });

  it("a size change of the grid sends at once, also of the grid that comes back after the playback view", async () => {
    // Each observer keeps its own elements; the page's are their union.
    const gozcular = [];
    vi.stubGlobal(
      "ResizeObserver",
      class {
        constructor(f) {
          this.f = f;
          this.ogeler = new Set();
          gozcular.push(this);
        }
        observe(el) {
          this.ogeler.add(el);
        }
        unobserve(el) {
          this.ogeler.delete(el);
        }
        disconnect() {
          this.ogeler.clear();
        }
      },
    );
    const gozlenen = () => gozcular.flatMap((g) => [...g.ogeler]);
    const bildir = () => gozcular.filter((g) => g.ogeler.size > 0).forEach((g) => g.f());
    const { cagrilari } = await kur();
    expect(gozlenen()).toEqual([document.querySelector(".kamera-izgara")]);
    fireEvent.click(screen.getByRole("button", { name: "Kayıt İzle" }));
    await bir(60);
    fireEvent.click(screen.getByRole("button", { name: "Canlıya dön" }));
    await bir(60);
    expect(gozlenen()).toEqual([document.querySelector(".kamera-izgara")]);
    const once = cagrilari("kamera_hucreler").length;
    act(() => bildir());
    await bir(20);
    expect(cagrilari("kamera_hucreler").length).toBe(once + 1);
    vi.unstubAllGlobals();
  });

  it("a recorder not entered on the web panel shows only the notice", async () => {
    const { kopru } = await kur({ kanallar: { tanimli: false, ayar_adresi: "https://panel.example/kameralar" } });
    expect(screen.getByText("Kayıt cihazı bilgileri girilmemiş")).toBeTruthy();
    expect(screen.getByText(/\(https:\/\/panel\.example\/kameralar\)\./)).toBeTruthy();
    expect(screen.queryByText("KANALLAR")).toBe(null);
    expect(kopru.adlar()).not.toContain("kamera_baglan");
  });

  it("the notice shows the channels by itself once the recorder is entered", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    let cevap = { tanimli: false };
    await kur({ kanallar: null, isleyiciler: { kamera_kanallar: () => structuredClone(cevap) } });
    expect(screen.getByText("Kayıt cihazı bilgileri girilmemiş")).toBeTruthy();
    cevap = KANALLAR;
    await act(async () => vi.advanceTimersByTime(30000));
    await bekle();
    expect(screen.queryByText("Kayıt cihazı bilgileri girilmemiş")).toBe(null);
    expect(screen.getByText("KANALLAR")).toBeTruthy();
    vi.useRealTimers();
  });

  it("a channel list that cannot be read shows its text; kept choices that make no sense fall back", async () => {
    window.localStorage.setItem("kamera-duzen", '"7"');
    window.localStorage.setItem("kamera-hucreler", '[{"kanal":"x"}]');
    await kur({
      isleyiciler: {
        kamera_kanallar: () => {
          throw "İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.";
        },
      },
    });
    expect(screen.getByRole("alert").textContent).toContain("İnternet bağlantısı yok");
    expect(screen.getByText("Kanal listesi okunuyor…")).toBeTruthy();
    expect(screen.getByRole("button", { name: "4’lü" }).className).toBe("on");
    expect(document.querySelectorAll(".kamera-hucre").length).toBe(4);
  });
});
