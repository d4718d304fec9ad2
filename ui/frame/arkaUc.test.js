import { afterEach, describe, expect, it, vi } from "vitest";
import {
  anaPencere,
  arkaUc,
  BEKLENMEYEN_HATA,
  cagir,
  guncellemeDenetle,
  hataMetni,
  KOPRU_YOK,
  olayDinle,
} from "./arkaUc.js";
import { sahteKopruKur } from "./sahteKopru.js";

afterEach(() => {
  delete window.dokvara;
});

describe("cagir", () => {
  it("sends the command with its arguments and resolves with the answer", async () => {
    const kopru = sahteKopruKur();
    const cevap = cagir("yerel_giris", { kullanici: "ayse", sifre: "1234" });
    kopru.cevapla("yerel_giris", { acik: true });
    await expect(cevap).resolves.toEqual({ acik: true });
    expect(kopru.cagrilar).toEqual([{ ad: "yerel_giris", args: { kullanici: "ayse", sifre: "1234" } }]);
  });

  it("sends an empty object when the command takes no arguments", async () => {
    const kopru = sahteKopruKur();
    const cevap = cagir("durum");
    kopru.cevapla("durum", {});
    await cevap;
    expect(kopru.cagrilar).toEqual([{ ad: "durum", args: {} }]);
  });

  it("rejects with the backend's error text unchanged", async () => {
    const kopru = sahteKopruKur();
    const cevap = cagir("tablolar", { adlar: ["members"] });
    kopru.reddet("tablolar", "Oturum kilitli.");
    await expect(cevap).rejects.toBe("Oturum kilitli.");
  });

  it("rejects with a Turkish text, not a TypeError, outside the program's window", async () => {
    await expect(cagir("durum")).rejects.toBe(KOPRU_YOK);
    await expect(arkaUc.durum()).rejects.toBe(KOPRU_YOK);
    window.dokvara = {};
    await expect(cagir("durum")).rejects.toBe(KOPRU_YOK);
  });

  it("turns a shim that throws or rejects with an object into a text rejection", async () => {
    window.dokvara = {
      invoke: () => {
        throw new Error("köprü kapandı");
      },
    };
    await expect(cagir("durum")).rejects.toBe("köprü kapandı");
    window.dokvara = { invoke: () => Promise.reject({ kod: 5 }) };
    await expect(cagir("durum")).rejects.toBe(BEKLENMEYEN_HATA);
  });
});

// Every wrapper: its positional arguments go out under the command's names.
const A = "a";
const B = "b";
const C = "c";
const D = "d";
it.each([
  ["durum", [], "durum", {}],
  ["kesif", ["1234"], "kesif", { kod: "1234" }],
  ["etkinlestir", [A, B, C, D], "etkinlestir", { kod: A, kullanici: B, sifre: C, cihazAdi: D }],
  ["ilkEsitleme", [], "ilk_esitleme", {}],
  ["yerelGiris", [A, B], "yerel_giris", { kullanici: A, sifre: B }],
  ["kilitle", [], "kilitle", {}],
  ["tablolar", [["members"]], "tablolar", { adlar: ["members"] }],
  ["senkBilgi", [], "senk_bilgi", {}],
  [
    "kaydet",
    ["boats", "guncelle", "u-1", { name: "Poyraz" }, "Tekne"],
    "kaydet",
    { tablo: "boats", tur: "guncelle", uuid: "u-1", alanlar: { name: "Poyraz" }, ozet: "Tekne" },
  ],
  ["esitle", [], "esitle", {}],
  ["komut", ["tahsilat", { tutar: 5 }, "T"], "komut", { ad: "tahsilat", veri: { tutar: 5 }, ozet: "T", bekle: true }],
  ["komut", ["tahsilat", {}, "T", false], "komut", { ad: "tahsilat", veri: {}, ozet: "T", bekle: false }],
  ["cakismaCoz", [7, "sunucu"], "cakisma_coz", { id: 7, secim: "sunucu" }],
  ["reddedileniKapat", [A], "reddedileni_kapat", { id: A }],
  ["yedekAl", [], "yedek_al", {}],
  ["cihaziKaldir", [], "cihazi_kaldir", {}],
  ["programiKapat", [], "programi_kapat", {}],
  ["dosyaAl", ["evrak", "u-1"], "dosya_al", { tur: "evrak", uuid: "u-1", yol: null }],
  ["dosyaAl", ["tekne", "u-1", "p/1.jpg"], "dosya_al", { tur: "tekne", uuid: "u-1", yol: "p/1.jpg" }],
  ["dosyaAl", ["evrak", "u-1", null, 12], "dosya_al", { tur: "evrak", uuid: "u-1", yol: null, bas: 12 }],
  ["dosyaKaydet", [A, B, C, D], "dosya_kaydet", { tur: A, uuid: B, yol: C, ad: D }],
  [
    "dosyaYukle",
    ["evrak", "h", "x.pdf", "application/pdf", "QQ==", { k: 1 }, "Ö"],
    "dosya_yukle",
    { tur: "evrak", hedef: "h", ad: "x.pdf", mime: "application/pdf", b64: "QQ==", alanlar: { k: 1 }, ozet: "Ö" },
  ],
  ["yuklemeler", [], "yuklemeler", {}],
  ["yuklemeKaldir", [A], "yukleme_kaldir", { id: A }],
  ["karsilama", [], "karsilama", {}],
  ["yedieminBilgi", [], "yediemin_bilgi", {}],
  ["yedieminKaydet", [{ a: 1 }, []], "yediemin_kaydet", { alanlar: { a: 1 }, dosyalar: [] }],
  ["yedieminSil", [A, B], "yediemin_sil", { evrak: A, pin: B }],
  ["kayitSil", ["uye", "u-1", "0000"], "kayit_sil", { tur: "uye", kayit: "u-1", pin: "0000" }],
  ["panelAyarAl", [], "panel_ayar_al", {}],
  ["panelAyarKaydet", ["general", { x: 1 }, null], "panel_ayar_kaydet", { bolum: "general", veri: { x: 1 }, logo: null }],
])("arkaUc.%s sends %j as the command %s", async (ad, args, komut, gonderilen) => {
  const kopru = sahteKopruKur();
  kopru.isle(komut, () => "tamam");
  await expect(arkaUc[ad](...args)).resolves.toBe("tamam");
  expect(kopru.cagrilar).toHaveLength(1);
  expect(kopru.cagrilar[0].ad).toBe(komut);
  // What crosses the bridge is JSON: compare after the same encoding.
  expect(JSON.parse(JSON.stringify(kopru.cagrilar[0].args))).toEqual(gonderilen);
});

it("arkaUc wraps the 28 commands the pages use, and no camera command", () => {
  expect(Object.keys(arkaUc)).toHaveLength(28);
  expect(Object.keys(arkaUc).some((ad) => ad.startsWith("kamera"))).toBe(false);
});

describe("well-formed arguments", () => {
  afterEach(() => delete window.dokvara);

  it("replaces lone surrogates in texts and keys, keeping whole characters and other values", async () => {
    const kopru = sahteKopruKur();
    kopru.isle("komut", () => null);
    const yarim = "🙂".slice(0, 1);
    await cagir("komut", { ozet: "SMS · " + yarim, veri: { ["a" + yarim]: ["🙂", "\uDE42x", 5, null, true] } });
    expect(kopru.cagrilar[0].args).toEqual({ ozet: "SMS · \uFFFD", veri: { "a\uFFFD": ["🙂", "\uFFFDx", 5, null, true] } });
  });
});

describe("the window and the updater", () => {
  it("window operations go to the shell's window object", async () => {
    const kopru = sahteKopruKur();
    await anaPencere().kucult();
    await anaPencere().basligiAyarla("Kalamış — Dokvara");
    expect(kopru.pencereCagrilari).toEqual([["kucult"], ["basligiAyarla", "Kalamış — Dokvara"]]);
    delete window.dokvara;
    await expect(anaPencere().kapat()).rejects.toBe(KOPRU_YOK);
  });

  it("an update found by the shell is offered with its version and installer", async () => {
    const kopru = sahteKopruKur();
    await expect(guncellemeDenetle()).resolves.toBeNull();

    const olaylar = [];
    kopru.guncelleyici.check = async () => ({
      version: "1.0.11",
      notes: "Düzeltmeler",
      date: "2026-12-01",
      downloadAndInstall: async (olay) => {
        olay({ event: "Started", data: { contentLength: 10 } });
        throw new Error("imza doğrulanamadı");
      },
    });
    const g = await guncellemeDenetle();
    expect(g).toMatchObject({ version: "1.0.11", notes: "Düzeltmeler", date: "2026-12-01" });
    await expect(g.indirVeKur((o) => olaylar.push(o))).rejects.toBe("imza doğrulanamadı");
    expect(olaylar).toEqual([{ event: "Started", data: { contentLength: 10 } }]);

    kopru.guncelleyici.check = () => Promise.reject("Sunucuya ulaşılamadı.");
    await expect(guncellemeDenetle()).rejects.toBe("Sunucuya ulaşılamadı.");
  });
});

describe.each([
  ["a shell that subscribes at once", false],
  ["a shell that subscribes asynchronously", true],
])("olayDinle with %s", (_, asenkronAbonelik) => {
  const abonelikTamam = () => new Promise((r) => setTimeout(r, 0));

  it("hands each payload to the handler until unsubscribed", async () => {
    const kopru = sahteKopruKur({ asenkronAbonelik });
    const isleyici = vi.fn();
    const birak = olayDinle("durum", isleyici);
    await abonelikTamam();

    kopru.yayinla("durum", { acik: true });
    kopru.yayinla("veri", { tablolar: ["members"] });
    kopru.yayinla("durum", { acik: false });
    expect(isleyici.mock.calls).toEqual([[{ acik: true }], [{ acik: false }]]);

    birak();
    birak();
    kopru.yayinla("durum", { acik: true });
    expect(isleyici).toHaveBeenCalledTimes(2);
    expect(kopru.dinleyiciSayisi("durum")).toBe(0);
  });

  it("ends a subscription that is dropped before it has been made", async () => {
    const kopru = sahteKopruKur({ asenkronAbonelik });
    const isleyici = vi.fn();
    olayDinle("durum", isleyici)();
    await abonelikTamam();

    kopru.yayinla("durum", { acik: true });
    expect(isleyici).not.toHaveBeenCalled();
    expect(kopru.dinleyiciSayisi("durum")).toBe(0);
  });
});

it("olayDinle does nothing, and does not throw, outside the program's window", () => {
  const birak = olayDinle("durum", () => {});
  expect(() => birak()).not.toThrow();
});

it.each([
  ["a text as it is", "Veritabanı kilidi bozuldu.", "Veritabanı kilidi bozuldu."],
  ["an empty text as it is", "", ""],
  ["an error's message", new TypeError("x is undefined"), "x is undefined"],
  ["an object's message as text", { message: 42 }, "42"],
  ["an object without a message", { kod: 5 }, BEKLENMEYEN_HATA],
  ["null", null, BEKLENMEYEN_HATA],
  ["undefined", undefined, BEKLENMEYEN_HATA],
  ["a number", 404, BEKLENMEYEN_HATA],
  [
    "a message that cannot become a text",
    {
      message: {
        toString() {
          throw new Error("no");
        },
      },
    },
    BEKLENMEYEN_HATA,
  ],
])("hataMetni gives %s", (_, hata, metin) => {
  expect(hataMetni(hata)).toBe(metin);
});
