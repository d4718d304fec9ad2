import { afterEach, describe, expect, it } from "vitest";
import {
  aralikCubugu,
  dakikaOku,
  dakikaSaatMetni,
  duzenHucreSayilari,
  duzenIzgarasi,
  enEskiGun,
  fizikselAlan,
  gorunurHucreler,
  hucreyeAta,
  ilkBaslangic,
  imlecDakikasi,
  izgaraCizgileri,
  kameraDepoOku,
  kameraDepoYaz,
  kameraDuzenleri,
  kanalEtiketi,
  kayitKonumu,
  saatAlaniOku,
  sayfaSayisi,
  tekerlekOlcegi,
  zamanPenceresi,
} from "./kamera.js";

describe("layouts and paging", () => {
  it("every layout's areas tile its grid exactly once, with as many cells as it counts", () => {
    for (const [id] of kameraDuzenleri) {
      const { kolon, satir, alan } = duzenIzgarasi(id);
      expect(alan.length).toBe(duzenHucreSayilari[id]);
      const dolu = new Set();
      for (const [c, cs, r, rs] of alan) {
        for (let x = c; x < c + cs; x++)
          for (let y = r; y < r + rs; y++) {
            expect(x >= 1 && x <= kolon && y >= 1 && y <= satir).toBe(true);
            expect(dolu.has(x + "," + y)).toBe(false);
            dolu.add(x + "," + y);
          }
      }
      expect(dolu.size).toBe(kolon * satir);
    }
  });

  it("the square layouts count along rows; the big ones put the big cells first", () => {
    expect(duzenIzgarasi("9").alan[5]).toEqual([3, 1, 2, 1]);
    expect(duzenIzgarasi("16").alan[15]).toEqual([4, 1, 4, 1]);
    expect(duzenIzgarasi("1+7").alan[0]).toEqual([1, 3, 1, 3]);
    expect(duzenIzgarasi("2+8").alan.slice(0, 2)).toEqual([
      [1, 2, 1, 2],
      [3, 2, 1, 2],
    ]);
  });

  it.each([
    ["1+5 on page 0", "1+5", 0, null, [0, 1, 2, 3, 4, 5]],
    ["1+5 on page 3", "1+5", 3, null, [18, 19, 20, 21, 22, 23]],
    ["an enlarged cell alone", "16", 2, 7, [7]],
    ["16 on the last page below 64", "16", 3, null, [48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63]],
    ["10 cells past 64 are cut", "2+8", 6, null, [60, 61, 62, 63]],
  ])("visible cells: %s", (_, duzen, sayfa, buyuk, beklenen) => {
    expect(gorunurHucreler(duzen, sayfa, buyuk)).toEqual(beklenen);
  });

  it.each([
    [20, "1+5", 4],
    [0, "4", 1],
    [8, "4", 2],
    [9, "9", 1],
    [17, "16", 2],
  ])("%i active channels in layout %s fill %i pages", (n, duzen, sayfa) => {
    expect(sayfaSayisi(n, duzen)).toBe(sayfa);
  });
});

describe("cell rectangles", () => {
  it.each([
    ["150 % display", { left: 300, top: 150, width: 200, height: 120 }, 1.5, { x: 450, y: 225, w: 300, h: 180 }],
    ["no ratio given", { left: 10.4, top: 20.6, width: 99.5, height: 50 }, undefined, { x: 10, y: 21, w: 100, h: 50 }],
    ["ratio 2", { left: 1, top: 2, width: 3, height: 4 }, 2, { x: 2, y: 4, w: 6, h: 8 }],
  ])("%s", (_, r, oran, beklenen) => {
    expect(fizikselAlan(r, oran)).toEqual(beklenen);
  });
});

describe("kept choices", () => {
  afterEach(() => window.localStorage.clear());

  it("answers the default for a missing, unreadable or refused value, else the kept one", () => {
    const gecerli = (d) => d === "1" || d === "4";
    expect(kameraDepoOku("kamera-duzen", "4", gecerli)).toBe("4");
    window.localStorage.setItem("kamera-duzen", "{bozuk");
    expect(kameraDepoOku("kamera-duzen", "4", gecerli)).toBe("4");
    kameraDepoYaz("kamera-duzen", "7");
    expect(kameraDepoOku("kamera-duzen", "4", gecerli)).toBe("4");
    kameraDepoYaz("kamera-duzen", "1");
    expect(kameraDepoOku("kamera-duzen", "4", gecerli)).toBe("1");
  });

  it("assigning a channel past the stored cells fills the ones between as empty", () => {
    const yeni = hucreyeAta([{ kanal: 1, mod: "canli" }], 3, 5);
    expect(yeni).toEqual([
      { kanal: 1, mod: "canli" },
      { kanal: 0, mod: "canli" },
      { kanal: 0, mod: "canli" },
      { kanal: 5, mod: "canli" },
    ]);
  });

  it("a channel's label: its name among the active ones, else Kanal N, else Boş", () => {
    const aktif = [{ kanal: 2, ad: "A iskelesi", aktif: true }];
    expect(kanalEtiketi(aktif, 2)).toBe("A iskelesi");
    expect(kanalEtiketi(aktif, 7)).toBe("Kanal 7");
    expect(kanalEtiketi(aktif, 0)).toBe("Boş");
  });
});

describe("playback time", () => {
  it.each([
    ["2024-05-01T10:15:30", 615.5],
    ["2024-05-01T00:00:00", 0],
    ["2024-05-01T23:59:59", 1439 + 59 / 60],
    ["2024-05-01 10:15", null],
    ["", null],
    [null, null],
  ])("dakikaOku(%s)", (metin, beklenen) => {
    expect(dakikaOku(metin)).toBe(beklenen);
  });

  it.each([
    [615.5, "10:15:30"],
    [-5, "00:00:00"],
    [1440, "23:59:59"],
    [1439.98333, "23:59:58"],
    [9999, "23:59:59"],
    [600 - 1e-9, "10:00:00"],
  ])("dakikaSaatMetni(%s) = %s", (d, beklenen) => {
    expect(dakikaSaatMetni(d)).toBe(beklenen);
  });

  it("a time read back from its own text keeps every second of the day", () => {
    for (let s = 0; s < 86400; s += 7) {
      const metin = dakikaSaatMetni(s / 60);
      expect(dakikaSaatMetni(dakikaOku("2024-05-01T" + metin))).toBe(metin);
    }
  });

  it.each([
    [new Date(2024, 4, 1, 10, 37), 540],
    [new Date(2024, 4, 1, 0, 20), 0],
    [new Date(2024, 4, 1, 1, 5), 0],
  ])("the first start at %s is minute %i", (simdi, beklenen) => {
    expect(ilkBaslangic(simdi)).toBe(beklenen);
  });

  it("the date field reaches back the days kept, across a month's end", () => {
    expect(enEskiGun(new Date(2024, 2, 10, 12), 21)).toBe("2024-02-18");
  });

  it.each([
    ["10:15", 615],
    ["10:15:30", 615.5],
    [":15", null],
    ["", null],
    ["24:00", null],
  ])("the time field %s", (deger, beklenen) => {
    expect(saatAlaniOku(deger)).toBe(beklenen);
  });

  it("the position comes from the selected cell, else the first, else any, and only on the shown day", () => {
    const gun = "2024-05-01";
    expect(kayitKonumu({ 100: "2024-05-01T10:00:00", 101: "2024-05-01T11:00:00" }, 101, 100, gun)).toBe(660);
    expect(kayitKonumu({ 100: "2024-05-01T10:00:00" }, 101, 100, gun)).toBe(600);
    expect(kayitKonumu({ 103: "2024-05-01T09:00:00" }, 101, 100, gun)).toBe(540);
    expect(kayitKonumu({ 100: "2024-04-30T23:59:00" }, 100, 100, gun)).toBe(null);
    expect(kayitKonumu({}, 100, 100, gun)).toBe(null);
  });
});

describe("the timeline", () => {
  it.each([
    ["24 hours always shows the day", 700, 1440, { bas: 0, bit: 1440 }],
    ["1 hour at 00:10 starts at midnight", 10, 60, { bas: 0, bit: 60 }],
    ["1 hour at 23:50 ends at 24:00", 1430, 60, { bas: 1380, bit: 1440 }],
    ["15 minutes centred at 12:00", 720, 15, { bas: 712.5, bit: 727.5 }],
  ])("the window: %s", (_, d, j, beklenen) => {
    expect(zamanPenceresi(d, j)).toEqual(beklenen);
  });

  it("grid lines: steps by scale from the first multiple in the window, full hours marked", () => {
    const c = izgaraCizgileri({ bas: 712.5, bit: 727.5 });
    expect(c.map((x) => x.etiket)).toEqual([
      "11:53", "11:54", "11:55", "11:56", "11:57", "11:58", "11:59",
      "12:00", "12:01", "12:02", "12:03", "12:04", "12:05", "12:06", "12:07",
    ]);
    expect(c.find((x) => x.etiket === "12:00").saatBasi).toBe(true);
    expect(c.find((x) => x.etiket === "12:01").saatBasi).toBe(false);
    expect(izgaraCizgileri({ bas: 0, bit: 60 }).map((x) => x.dakika)).toEqual([0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55]);
    expect(izgaraCizgileri({ bas: 0, bit: 360 }).length).toBe(12);
    expect(izgaraCizgileri({ bas: 0, bit: 1440 }).length).toBe(24);
  });

  it.each([
    ["from the previous day", { bas: "2024-04-30T23:40:00", bit: "2024-05-01T00:20:00" }, { bas: 0, bit: 1440 }, [0, 20 / 14.4]],
    ["into the next day", { bas: "2024-05-01T23:00:00", bit: "2024-05-02T01:00:00" }, { bas: 1380, bit: 1440 }, [0, 100]],
    ["cut to the window", { bas: "2024-05-01T09:30:00", bit: "2024-05-01T10:30:00" }, { bas: 600, bit: 660 }, [0, 50]],
    ["outside the window", { bas: "2024-05-01T08:00:00", bit: "2024-05-01T09:00:00" }, { bas: 600, bit: 660 }, null],
    ["wholly on another day", { bas: "2024-04-30T08:00:00", bit: "2024-04-30T09:00:00" }, { bas: 0, bit: 1440 }, null],
    ["unreadable", { bas: "?", bit: "?" }, { bas: 0, bit: 1440 }, null],
  ])("a range %s", (_, aralik, pencere, beklenen) => {
    const b = aralikCubugu(aralik, "2024-05-01", pencere);
    if (beklenen === null) expect(b).toBe(null);
    else {
      expect(b.sol).toBeCloseTo(beklenen[0], 6);
      expect(b.genislik).toBeCloseTo(beklenen[1], 6);
    }
  });

  it("the pointer's minute is clamped to the bar", () => {
    const p = { bas: 600, bit: 660 };
    expect(imlecDakikasi(150, 100, 200, p)).toBe(615);
    expect(imlecDakikasi(0, 100, 200, p)).toBe(600);
    expect(imlecDakikasi(900, 100, 200, p)).toBe(660);
  });

  it("the wheel: down widens, up narrows, stopping at the ends", () => {
    expect(tekerlekOlcegi(60, true)).toBe(360);
    expect(tekerlekOlcegi(1440, true)).toBe(1440);
    expect(tekerlekOlcegi(60, false)).toBe(15);
    expect(tekerlekOlcegi(15, false)).toBe(15);
  });
});
