import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bekle, depoIleKur } from "../frame/testAraclari.jsx";
import { DuyuruBandi } from "./DuyuruBandi.jsx";
import {
  bosKarsilama,
  havaTuru,
  KARSILAMA_ARALIGI_MS,
  karsilamaAnahtari,
  karsilamaBirlestir,
  karsilamaOnbellekOku,
  kisaGunAdi,
  ondalikMetni,
} from "./karsilama.js";
import { HavaKarti, KarsilamaPaneli, SelamSaati } from "./KarsilamaPaneli.jsx";

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.dokvara;
  localStorage.clear();
});

const KURLAR = { kurlar: [{ kod: "USD", ad: "ABD Doları", alis: 32.1234, satis: 32.2345 }], kaynak: "TCMB", tarih: "2026-05-04" };
const HAVA = { konum: "Bodrum", kod: 2, sicaklik: 21.4 };
const duyuru = (id, ekler) => ({ id, tur: "bilgi", tarih: "2026-05-01", baslik: "Duyuru " + id, metin: "metin " + id, ...ekler });

describe("merging a karsilama answer into the cached data", () => {
  const onceki = { doviz: "eski kur", duyurular: ["eski"], hava: "eski hava", marina: "Eski Marina", zaman: 1, bagli: true };
  const SIMDI = 5000;
  it.each([
    [
      "both feeds answered",
      { merkez_ok: true, marina_ok: true, bagli: true, doviz: KURLAR, duyurular: [duyuru(1)], hava: HAVA, marina: "Yeni" },
      { doviz: KURLAR, duyurular: [duyuru(1)], hava: HAVA, marina: "Yeni", zaman: SIMDI, bagli: true },
    ],
    [
      "the central feed answered without announcements",
      { merkez_ok: true, marina_ok: false, bagli: true, doviz: null, duyurular: null, hava: null, marina: null },
      { doviz: null, duyurular: [], hava: "eski hava", marina: "Eski Marina", zaman: SIMDI, bagli: true },
    ],
    [
      "only the marina feed answered",
      { merkez_ok: false, marina_ok: true, bagli: true, hava: HAVA, marina: "Yeni" },
      { doviz: "eski kur", duyurular: ["eski"], hava: HAVA, marina: "Yeni", zaman: SIMDI, bagli: true },
    ],
    [
      "nothing answered, a marina server is still known",
      { merkez_ok: false, marina_ok: false, bagli: true },
      { ...onceki },
    ],
    [
      "nothing answered and no marina server any more",
      { merkez_ok: false, marina_ok: false, bagli: false },
      { doviz: "eski kur", duyurular: ["eski"], hava: null, marina: null, zaman: 1, bagli: false },
    ],
  ])("%s", (_, cevap, beklenen) => {
    expect(karsilamaBirlestir(onceki, cevap, SIMDI)).toEqual(beklenen);
  });

  it.each([
    ["nothing stored", null, bosKarsilama],
    ["not JSON", "{bozuk", bosKarsilama],
    ["a list", "[1,2]", bosKarsilama],
    ["a number", "5", bosKarsilama],
    ["a partial object", JSON.stringify({ marina: "Kalamış", bagli: true }), { ...bosKarsilama, marina: "Kalamış", bagli: true }],
  ])("the cache read: %s", (_, kayitli, beklenen) => {
    if (kayitli !== null) localStorage.setItem(karsilamaAnahtari, kayitli);
    expect(karsilamaOnbellekOku()).toEqual(beklenen);
  });
});

describe("number, day and weather-code helpers", () => {
  it.each([
    [null, 0, "—"],
    [undefined, 1, "—"],
    ["abc", 0, "—"],
    [1234.5, 0, "1.235"],
    [32.1234, 4, "32,1234"],
    [1.2, 1, "1,2"],
    [-0.3, 0, "0"],
    [-4.6, 0, "-5"],
  ])("ondalikMetni(%s, %s) is %s", (n, hane, metin) => {
    expect(ondalikMetni(n, hane)).toBe(metin);
  });

  it("kisaGunAdi names the date's own weekday", () => {
    expect(["2026-05-04", "2026-05-10", "bozuk"].map(kisaGunAdi)).toEqual(["Pzt", "Paz", ""]);
  });

  it.each([
    [0, "gunes"],
    [2, "parcali"],
    [3, "bulutlu"],
    [45, "sis"],
    [51, "yagmur"],
    [71, "kar"],
    [86, "kar"],
    [95, "firtina"],
    [50, "bulut"],
    [null, "bulut"],
    [undefined, "bulut"],
  ])("weather code %s draws %s", (kod, tur) => {
    expect(havaTuru(kod)).toBe(tur);
  });
});

describe("the welcome panel", () => {
  const panel = (kopruAyar) => depoIleKur(<KarsilamaPaneli />, { kopruAyar });

  it("shows the cached feeds first, then the fresh answer, which it stores; a failed poll keeps them", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    localStorage.setItem(
      karsilamaAnahtari,
      JSON.stringify({ doviz: { ...KURLAR, kaynak: "Önbellek" }, duyurular: [duyuru(1, { baslik: "Eski duyuru" })], bagli: true }),
    );
    const { kopru } = await panel();
    expect(screen.getByText("Önbellek döviz alış / satış · 2026-05-04")).toBeTruthy();
    expect(screen.getByText("Eski duyuru")).toBeTruthy();

    const yeniKur = { kurlar: [{ kod: "EUR", ad: "Euro", alis: 35, satis: 35.5 }], kaynak: "TCMB", tarih: "2026-05-05" };
    kopru.cevapla("karsilama", {
      merkez_ok: true, marina_ok: true, bagli: true, doviz: yeniKur, duyurular: [duyuru(2, { baslik: "Yeni duyuru" })], hava: HAVA, marina: "Kalamış",
    });
    await bekle();
    expect(screen.getByText("TCMB döviz alış / satış · 2026-05-05")).toBeTruthy();
    expect(screen.getByText("35,0000")).toBeTruthy();
    expect(screen.queryByText("Eski duyuru")).toBeNull();
    expect(screen.getByText("Hava ve deniz · Bodrum")).toBeTruthy();
    expect(JSON.parse(localStorage.getItem(karsilamaAnahtari))).toMatchObject({ doviz: yeniKur, marina: "Kalamış", bagli: true });

    // The next poll comes 15 minutes later; its failure changes nothing.
    const oncekiCagri = kopru.adlar().filter((a) => a === "karsilama").length;
    await act(async () => vi.advanceTimersByTime(KARSILAMA_ARALIGI_MS - 1));
    expect(kopru.adlar().filter((a) => a === "karsilama").length).toBe(oncekiCagri);
    await act(async () => vi.advanceTimersByTime(1));
    expect(kopru.adlar().filter((a) => a === "karsilama").length).toBe(oncekiCagri + 1);
    kopru.reddet("karsilama", "İnternet yok");
    await bekle();
    expect(screen.getByText("TCMB döviz alış / satış · 2026-05-05")).toBeTruthy();
    expect(JSON.parse(localStorage.getItem(karsilamaAnahtari)).doviz).toEqual(yeniKur);
  });

  it("renders announcement texts as text, never as markup, and survives fields that are not texts", async () => {
    const { kopru, container } = await panel();
    const kotu = "<img src=x onerror=\"window.ele=1\"><b>kalın</b>";
    kopru.cevapla("karsilama", {
      merkez_ok: true, marina_ok: false, bagli: false,
      duyurular: [duyuru(1, { baslik: kotu, metin: "satır 1\nsatır 2 <script>window.ele=2</script>" }), duyuru(2, { baslik: { x: 1 }, metin: ["liste"] })],
    });
    await bekle();
    const liste = container.querySelector(".duyuru-liste");
    expect(within(liste).getByText(kotu)).toBeTruthy();
    expect(liste.querySelector("img, script, b b")).toBeNull();
    expect(liste.querySelector("p").textContent).toBe("satır 1\nsatır 2 <script>window.ele=2</script>");
    expect(window.ele).toBeUndefined();
    expect(liste.querySelectorAll(".duyuru")).toHaveLength(2);
  });

  it("shows the first 4 announcements, each opened by a click, one at a time", async () => {
    const { kopru, container } = await panel();
    kopru.cevapla("karsilama", {
      merkez_ok: true, marina_ok: false, bagli: false,
      duyurular: [1, 2, 3, 4, 5, 6].map((i) => duyuru(i, i === 2 ? { tur: "uyari", tarih: null } : { tur: "bilinmeyen" })),
    });
    await bekle();
    const ogeler = [...container.querySelectorAll(".duyuru")];
    expect(ogeler.map((o) => o.querySelector("b").textContent)).toEqual(["Duyuru 1", "Duyuru 2", "Duyuru 3", "Duyuru 4"]);
    expect(ogeler.map((o) => o.querySelector(".duyuru-tur").textContent)).toEqual([
      "Bilgi · 1 Mayıs", "Önemli", "Bilgi · 1 Mayıs", "Bilgi · 1 Mayıs",
    ]);
    fireEvent.click(ogeler[0]);
    expect(ogeler.map((o) => o.getAttribute("aria-expanded"))).toEqual(["true", "false", "false", "false"]);
    fireEvent.click(ogeler[2]);
    expect(ogeler.map((o) => o.getAttribute("aria-expanded"))).toEqual(["false", "false", "true", "false"]);
    fireEvent.click(ogeler[2]);
    expect(container.querySelector(".duyuru.acik")).toBeNull();
  });

  it.each([
    [
      "no data at all, not enrolled",
      { merkez_ok: false, marina_ok: false, bagli: false },
      ["Kurlar internet bağlantısı gelince görünür.", "Duyurular internet bağlantısı gelince görünür.", "İlk girişten sonra barınağınızın hava ve deniz durumu burada görünür."],
    ],
    [
      "an empty announcement list and a marina without a location",
      { merkez_ok: true, marina_ok: true, bagli: true, duyurular: [], hava: null },
      ["Şu an yeni bir duyuru yok.", "Marinanızın konumu yönetim panelinde ayarlanınca burada hava ve deniz durumu görünür (Ayarlar → İletişim / Konum)."],
    ],
  ])("without data: %s", async (_, cevap, metinler) => {
    const { kopru } = await panel();
    kopru.cevapla("karsilama", cevap);
    await bekle();
    for (const metin of metinler) expect(screen.getByText(metin)).toBeTruthy();
  });
});

describe("the weather card", () => {
  const karolar = (container) =>
    [...container.querySelectorAll(".hava-karo")].map((k) => [...k.children].map((c) => c.textContent));

  it("shows the figures, the days and the four tiles", async () => {
    const h = {
      konum: "", kod: 95, sicaklik: 21.4, durum: "Gök gürültülü", hissedilen: 20.6,
      gunler: [
        { tarih: "2026-05-04", kod: 0, en_yuksek: 24, en_dusuk: 15.5 },
        { tarih: "2026-05-05", kod: 61, en_yuksek: 22, en_dusuk: 14 },
        { tarih: "2026-05-06", kod: 3, en_yuksek: 20, en_dusuk: 13 },
        { tarih: "2026-05-07", kod: 3, en_yuksek: 19, en_dusuk: 12 },
      ],
      ruzgar: 18.6, ruzgar_yon: "KB", bofor: 4, dalga: 0.84, dalga_yon: "K", dalga_periyot: 5.5,
      deniz_sicaklik: 19.25, nem: 64.6, hamle: 31,
    };
    const { container } = await depoIleKur(<HavaKarti h={h} bagli marina="Kalamış Marina" />);
    expect(screen.getByText("Hava ve deniz · Kalamış Marina")).toBeTruthy();
    expect(screen.getByText("21°")).toBeTruthy();
    expect(screen.getByText("Gök gürültülü · hissedilen 21°")).toBeTruthy();
    expect([...container.querySelectorAll(".hava-gun")].map((g) => g.textContent)).toEqual(["Bugün24° 15,5°", "Sal22° 14°", "Çar20° 13°"]);
    expect(container.querySelector(".hava-ust svg").dataset.hava).toBe("firtina");
    expect(karolar(container)).toEqual([
      ["Rüzgâr", "19 km/s", "KB · 4 bofor"],
      ["Dalga", "0,8 m", "K · 5,5 sn"],
      ["Deniz suyu", "19,3°", "yüzey sıcaklığı"],
      ["Nem", "%65", "Hamle 31 km/s"],
    ]);
  });

  it("keeps every tile when the sea figures are missing", async () => {
    const { container } = await depoIleKur(<HavaKarti h={{ konum: "Bodrum", kod: 1 }} bagli />);
    expect(container.querySelector(".hava-simdi span").textContent).toBe("—");
    expect(karolar(container)).toEqual([
      ["Rüzgâr", "— km/s", "\u00a0"],
      ["Dalga", "—", "\u00a0"],
      ["Deniz suyu", "—", "yüzey sıcaklığı"],
      ["Nem", "—", "\u00a0"],
    ]);
  });
});

it("the clock follows the time every 15 seconds, with the greeting of the hour", async () => {
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
  vi.setSystemTime(new Date(2026, 4, 4, 11, 59, 50));
  const { container } = await depoIleKur(<SelamSaati />);
  const saat = () => container.querySelector(".saat").textContent;
  expect(saat()).toBe("11:59");
  expect(screen.getByText("Günaydın")).toBeTruthy();
  expect(screen.getByText("Pazartesi, 4 Mayıs 2026")).toBeTruthy();
  await act(async () => vi.advanceTimersByTime(15_000));
  expect(saat()).toBe("12:00");
  expect(screen.getByText("İyi günler")).toBeTruthy();
});

describe("the dashboard's announcement banner", () => {
  const cevap = (duyurular) => ({ merkez_ok: true, marina_ok: false, bagli: true, duyurular });
  const bantlar = (container) => [...container.querySelectorAll(".duyuru-bandi .bant b")].map((b) => b.textContent);

  it("shows the first two not hidden; a hidden one stays hidden after a reload", async () => {
    const liste = [duyuru(1, { tur: "uyari" }), duyuru(2, { tur: "bakim" }), duyuru(3, { tur: "bilinmeyen" }), duyuru(4)];
    let kur = await depoIleKur(<DuyuruBandi />, { isleyiciler: { karsilama: () => cevap(liste) } });
    await bekle();
    expect(bantlar(kur.container)).toEqual(["Duyuru 1", "Duyuru 2"]);
    const [uyari, , ] = kur.container.querySelectorAll(".duyuru-bandi .bant");
    expect(uyari.style.color).toBe("rgb(161, 40, 29)");
    expect(uyari.textContent).toBe("Duyuru 1 — metin 1✕");

    fireEvent.click(within(uyari).getByTitle("Gizle"));
    expect(bantlar(kur.container)).toEqual(["Duyuru 2", "Duyuru 3"]);
    expect(JSON.parse(localStorage.getItem("duyuru-kapali"))).toEqual([1]);
    // An unknown kind is shown as information.
    expect(kur.container.querySelectorAll(".duyuru-bandi .bant")[1].style.background).toBe("rgb(238, 245, 255)");

    cleanup();
    kur = await depoIleKur(<DuyuruBandi />, { isleyiciler: { karsilama: () => cevap(liste) } });
    await bekle();
    expect(bantlar(kur.container)).toEqual(["Duyuru 2", "Duyuru 3"]);
  });

  it("renders nothing when every announcement is hidden, and ignores an unreadable hidden list", async () => {
    localStorage.setItem("duyuru-kapali", JSON.stringify([1, 2]));
    let kur = await depoIleKur(<DuyuruBandi />, { isleyiciler: { karsilama: () => cevap([duyuru(1), duyuru(2)]) } });
    await bekle();
    expect(kur.container.querySelector(".duyuru-bandi")).toBeNull();

    cleanup();
    localStorage.setItem("duyuru-kapali", "{bozuk");
    kur = await depoIleKur(<DuyuruBandi />, { isleyiciler: { karsilama: () => cevap([duyuru(1), duyuru(2)]) } });
    await bekle();
    expect(bantlar(kur.container)).toEqual(["Duyuru 1", "Duyuru 2"]);
  });
});
