import { afterEach, describe, expect, it, vi } from "vitest";
import {
  ilkKarakterler,
  adSoyad,
  aramaMetni,
  avatarRengi,
  avatarRenkleri,
  basHarfler,
  bugun,
  kalanGun,
  kurumRozeti,
  kurumTuru,
  marinaAdi,
  onceMetni,
  paraKisaMetni,
  paraMetni,
  paraOku,
  paraTamMetni,
  saatMetni,
  sayi,
  sayiMetni,
  selamlama,
  sureMetni,
  tarihMetni,
  tarihOku,
  uzunTarih,
} from "./bicim.js";

// These run with TZ=Europe/Istanbul (UTC+3 all year), set in the Vitest
// configuration.

afterEach(() => {
  vi.useRealTimers();
});

const saatiKur = (yerel) => {
  vi.useFakeTimers();
  vi.setSystemTime(yerel);
};

it("runs in the Istanbul zone", () => {
  expect(new Date(2026, 0, 1).getTimezoneOffset()).toBe(-180);
  expect(new Date(2026, 6, 1).getTimezoneOffset()).toBe(-180);
});

describe("cutting texts", () => {
  it.each([
    ["abc", 2, "ab"],
    ["🙂🙂🙂", 2, "🙂🙂"],
    ["çğ🙂ş", 3, "çğ🙂"],
    [null, 3, ""],
  ])("the first characters of %s", (metin, n, sonuc) => {
    expect(ilkKarakterler(metin, n)).toBe(sonuc);
  });
});

describe("numbers and money", () => {
  it.each([
    ["a number", 42.5, 42.5],
    ["a text with leading blanks and a suffix", "  42.5 TL", 42.5],
    ["a text with a decimal comma (read up to it)", "12,5", 12],
    ["an exponent", "1e3", 1000],
    ["a word", "abc", 0],
    ["null", null, 0],
    ["undefined", undefined, 0],
    ["NaN", Number.NaN, 0],
    ["infinity", Number.POSITIVE_INFINITY, 0],
    ["the text Infinity", "Infinity", 0],
    ["a negative text", "-3.25", -3.25],
  ])("sayi of %s", (_, girdi, beklenen) => {
    expect(sayi(girdi)).toBe(beklenen);
  });

  it.each([
    [1234.5, "1.234,50 ₺"],
    ["1234.5", "1.234,50 ₺"],
    [undefined, "0,00 ₺"],
    ["abc", "0,00 ₺"],
    [-1234567.891, "-1.234.567,89 ₺"],
    [-0.001, "0,00 ₺"],
    [-0.004999, "0,00 ₺"],
    [-0.005, "-0,01 ₺"],
    [0.1 + 0.2, "0,30 ₺"],
  ])("paraMetni(%j) = %s", (girdi, beklenen) => {
    expect(paraMetni(girdi)).toBe(beklenen);
  });

  it.each([
    [1234.5, "1.235 ₺"],
    [2.5, "3 ₺"],
    [-2.5, "-2 ₺"],
    [-0.4, "0 ₺"],
    [null, "0 ₺"],
  ])("paraTamMetni(%j) = %s", (girdi, beklenen) => {
    expect(paraTamMetni(girdi)).toBe(beklenen);
  });

  it.each([
    [1_000_000, "1 M ₺"],
    [1_250_000, "1,25 M ₺"],
    [2_500_000, "2,5 M ₺"],
    [3_000_000, "3 M ₺"],
    [-1_500_000, "-1,5 M ₺"],
    [1_204_000, "1,2 M ₺"],
    [999_999, "1.000 B ₺"],
    [12_345, "12 B ₺"],
    [-2_000, "-2 B ₺"],
    [1_000, "1 B ₺"],
    [999, "999 ₺"],
    [-0.2, "0 ₺"],
    [0, "0 ₺"],
  ])("paraKisaMetni(%j) = %s", (girdi, beklenen) => {
    expect(paraKisaMetni(girdi)).toBe(beklenen);
  });

  it.each([
    [1234567, "1.234.567"],
    [-2.5, "-3"],
    [2.4, "2"],
    [-0.3, "0"],
  ])("sayiMetni(%j) = %s", (girdi, beklenen) => {
    expect(sayiMetni(girdi)).toBe(beklenen);
  });

  it.each([
    ["1.234,5", 1234.5],
    ["1.234,56", 1234.56],
    ["1.234", 1234],
    ["1234.5", 1234.5],
    ["1234.56", 1234.56],
    ["1234.567", 1234567],
    ["1.234.567", 1234567],
    ["12,30", 12.3],
    ["  7,5  ", 7.5],
    ["", 0],
    [null, 0],
    ["abc", 0],
    // A sign or a currency word keeps the amount's scale.
    ["-12.5", -12.5],
    ["-1.234,5", -1234.5],
    ["- 40", -40],
    ["12.50 TL", 12.5],
    ["1.234,56 ₺", 1234.56],
    ["-12.5 TL", -12.5],
    ["99₺", 99],
    ["-0", 0],
  ])("paraOku(%j) = %j", (girdi, beklenen) => {
    expect(paraOku(girdi)).toBe(beklenen);
  });
});

describe("dates and times", () => {
  it.each([
    ["a day", "2026-03-01", new Date(2026, 2, 1).getTime()],
    ["a UTC time with a blank", "2026-03-01 10:00:00", Date.UTC(2026, 2, 1, 10)],
    ["a UTC time with T and no seconds", "2026-03-01T10:00", Date.UTC(2026, 2, 1, 10)],
    ["a UTC time with a fraction", "2026-03-01 10:00:00.250", Date.UTC(2026, 2, 1, 10, 0, 0, 250)],
    ["a time with an offset", "2026-03-01 10:00:00+01:00", Date.UTC(2026, 2, 1, 9)],
    ["a time in UTC with Z", "2026-03-01T10:00:00Z", Date.UTC(2026, 2, 1, 10)],
    ["a Date", new Date(Date.UTC(2026, 2, 1, 10)), Date.UTC(2026, 2, 1, 10)],
  ])("tarihOku reads %s", (_, girdi, beklenen) => {
    expect(tarihOku(girdi)?.getTime()).toBe(beklenen);
  });

  it.each([null, undefined, "", 0, "abc", "2026-02-30", "2026-13-01", new Date(Number.NaN)])(
    "tarihOku(%j) is null",
    (girdi) => {
      expect(tarihOku(girdi)).toBeNull();
    },
  );

  it.each([
    ["2026-12-19", "19.12.2026", "00:00"],
    ["2026-03-01 10:00:00", "01.03.2026", "13:00"],
    ["2026-03-01 22:05:00", "02.03.2026", "01:05"],
    ["2026-06-09T09:05:00+03:00", "09.06.2026", "09:05"],
    ["", "—", ""],
    [null, "—", ""],
    ["olmaz", "—", ""],
  ])("%j shows as the day %s at %s", (girdi, gun, saat) => {
    expect(tarihMetni(girdi)).toBe(gun);
    expect(saatMetni(girdi)).toBe(saat);
  });

  it("bugun is the local date, also just after local midnight", () => {
    saatiKur(new Date(2026, 0, 5, 0, 0, 1)); // 21:00:01 UTC the day before
    expect(bugun()).toBe("2026-01-05");
    saatiKur(new Date(2026, 11, 31, 23, 59, 59));
    expect(bugun()).toBe("2026-12-31");
  });

  it.each([
    ["today", "2026-03-10", 0],
    ["today with a time", "2026-03-10 20:30:00", 0],
    ["yesterday", "2026-03-09", -1],
    ["tomorrow", "2026-03-11", 1],
    ["a month ahead", "2026-04-10", 31],
    ["a year back", "2025-03-10", -365],
    ["nothing", "", null],
  ])("kalanGun of %s", (_, girdi, beklenen) => {
    saatiKur(new Date(2026, 2, 10, 23, 30));
    expect(kalanGun(girdi)).toBe(beklenen);
  });

  it.each([
    [30, "30 sn önce"],
    [59.4, "59 sn önce"],
    [89, "1 dk önce"],
    [90, "2 dk önce"],
    [3569, "59 dk önce"],
    [3570, "1 sa 0 dk önce"],
    [5 * 3600 + 7 * 60, "5 sa 7 dk önce"],
    [24 * 3600, "1 gün önce"],
    [3 * 86400 + 3600, "3 gün önce"],
    [-600, "0 sn önce"],
  ])("onceMetni of %s seconds ago is %s", (saniye, beklenen) => {
    const simdi = new Date(2026, 2, 10, 12, 0, 0);
    saatiKur(simdi);
    expect(onceMetni(new Date(simdi.getTime() - saniye * 1000))).toBe(beklenen);
  });

  it("onceMetni of nothing is a dash", () => {
    expect(onceMetni(null)).toBe("—");
  });

  it.each([
    [59, "59 dk"],
    [60, "1 sa 0 dk"],
    [90, "1 sa 30 dk"],
    [1440, "24 sa 0 dk"],
    [0, "0 dk"],
    [-5, "0 dk"],
    [null, "0 dk"],
  ])("sureMetni(%j) = %s", (girdi, beklenen) => {
    expect(sureMetni(girdi)).toBe(beklenen);
  });

  it.each([
    [0, 0, "İyi geceler"],
    [4, 59, "İyi geceler"],
    [5, 0, "Günaydın"],
    [11, 59, "Günaydın"],
    [12, 0, "İyi günler"],
    [17, 59, "İyi günler"],
    [18, 0, "İyi akşamlar"],
    [23, 59, "İyi akşamlar"],
  ])("selamlama at %i:%i is %s", (saat, dakika, beklenen) => {
    saatiKur(new Date(2026, 2, 10, saat, dakika));
    expect(selamlama()).toBe(beklenen);
  });

  it.each([
    [new Date(2026, 11, 19, 10), "Cumartesi, 19 Aralık 2026"],
    [new Date(2026, 0, 1, 0, 30), "Perşembe, 1 Ocak 2026"],
    [new Date(2026, 7, 31, 23), "Pazartesi, 31 Ağustos 2026"],
  ])("uzunTarih on %s", (an, beklenen) => {
    saatiKur(an);
    expect(uzunTarih()).toBe(beklenen);
  });
});

describe("people and organisations", () => {
  it.each([
    [{ first_name: "Ayşe", last_name: "Yıldız" }, "Ayşe Yıldız", "AY"],
    [{ first_name: "ismail ", last_name: null }, "ismail", "İ"],
    [{ first_name: "ılgaz", last_name: "çelik" }, "ılgaz çelik", "IÇ"],
    [{ last_name: "Işık" }, "Işık", "I"],
    [{}, "—", "?"],
    [null, "—", "?"],
  ])("%j is %s with the initials %s", (kisi, ad, harfler) => {
    expect(adSoyad(kisi)).toBe(ad);
    expect(basHarfler(kisi)).toBe(harfler);
  });

  it("avatarRengi hashes the text by its UTF-16 code units", () => {
    // "ab": (97 × 31 + 98) mod 5 = 3105 mod 5 = 0
    expect(avatarRengi("ab")).toBe(avatarRenkleri[0]);
    expect(avatarRengi("")).toBe(avatarRenkleri[0]);
    // "c": 99 mod 5 = 4
    expect(avatarRengi("c")).toBe(avatarRenkleri[4]);
    expect(avatarRenkleri[4]).toBe("linear-gradient(135deg, #d14b3d, #8f2a20)");
    // A long text wraps at 2^32 and still picks a valid entry, always the same.
    const uzun = "Ş".repeat(500);
    expect(avatarRenkleri).toContain(avatarRengi(uzun));
    expect(avatarRengi(uzun)).toBe(avatarRengi(uzun));
    // A character outside the BMP counts with its first code unit only:
    // 0xD83D mod 5 = 55357 mod 5 = 2.
    expect(avatarRengi("😀")).toBe(avatarRenkleri[2]);
  });

  it.each([
    [{ marina: { ad: " Kalamış Marina ", tam_ad: "X" } }, "Kalamış Marina"],
    [{ marina: { ad: "", tam_ad: "Setur Kalamış", kisa_ad: "K" } }, "Setur Kalamış"],
    [{ marina: { ad: "  ", kisa_ad: "Bodrum" } }, "Bodrum"],
    [{ marina: {} }, ""],
    [{ marina: null }, ""],
    [null, ""],
  ])("marinaAdi of %j", (durum, beklenen) => {
    expect(marinaAdi(durum)).toBe(beklenen);
  });

  it.each([
    ["Ege Yat Kooperatifi", "Kooperatif"],
    ["KÜÇÜKKUYU BALIKÇI BARINAĞI", "Barınak"],
    ["Alanya Limanı", "Liman"],
    ["D-MARİNA Göcek", "Marina"],
    // Under Turkish rules a dotless capital I lowers to ı: "MARINA" is not "marina".
    ["MARINA", "Kurum"],
    ["Mavi Tur", "Kurum"],
    ["", "Kurum"],
  ])("kurumTuru(%j) = %s", (ad, beklenen) => {
    expect(kurumTuru(ad)).toBe(beklenen);
  });

  it.each([
    ["Kalamış Marina", "K"],
    ["Bodrum Yat Limanı İşletmesi", "B"],
    ["S.S. Ege Su Ürünleri Kooperatifi", "E"],
    ["Ilıca Balıkçı Barınağı", "I"],
    ["istanbul ataköy marina", "İA"],
    ["Marina Yat", "MY"],
    ["  Marina Yat", "MY"],
    ["Marina   Yat Limanı", "MY"],
    ["", "M"],
    ["   ", "M"],
    [null, "M"],
  ])("kurumRozeti(%j) = %s", (ad, beklenen) => {
    expect(kurumRozeti(ad)).toBe(beklenen);
  });
});

describe("aramaMetni", () => {
  it.each([
    ["Işık", "isik"],
    ["ışık", "isik"],
    ["IŞIK", "isik"],
    ["isik", "isik"],
    ["İĞNE", "igne"],
    ["igne", "igne"],
    ["Çağrı Öztürk Şahin Ünal", "cagri ozturk sahin unal"],
    ["Ayşe Gül", "ayse gul"],
    [null, ""],
    [34, "34"],
  ])("%j gives %j", (metin, anahtar) => {
    expect(aramaMetni(metin)).toBe(anahtar);
  });
});
