import { afterEach, describe, expect, it, vi } from "vitest";
import { arkaUc, BEKLENMEYEN_HATA, hataMetni, KOPRU_YOK, olayDinle } from "./arkaUc.js";
import { sahteKopruKur } from "./sahteKopru.js";

afterEach(() => {
  delete window.dokvara;
});

describe("arkaUc", () => {
  it("sends the command with its arguments and resolves with the answer", async () => {
    const kopru = sahteKopruKur();
    const cevap = arkaUc("yerel_giris", { kullanici: "ayse", sifre: "1234" });
    kopru.cevapla("yerel_giris", { acik: true });
    await expect(cevap).resolves.toEqual({ acik: true });
    expect(kopru.cagrilar).toEqual([{ ad: "yerel_giris", args: { kullanici: "ayse", sifre: "1234" } }]);
  });

  it("sends an empty object when the command takes no arguments", async () => {
    const kopru = sahteKopruKur();
    const cevap = arkaUc("durum");
    kopru.cevapla("durum", {});
    await cevap;
    expect(kopru.cagrilar).toEqual([{ ad: "durum", args: {} }]);
  });

  it("rejects with the backend's error text unchanged", async () => {
    const kopru = sahteKopruKur();
    const cevap = arkaUc("tablolar", { adlar: ["members"] });
    kopru.reddet("tablolar", "Oturum kilitli.");
    await expect(cevap).rejects.toBe("Oturum kilitli.");
  });

  it("rejects with a Turkish text, not a TypeError, outside the program's window", async () => {
    await expect(arkaUc("durum")).rejects.toBe(KOPRU_YOK);
    window.dokvara = {};
    await expect(arkaUc("durum")).rejects.toBe(KOPRU_YOK);
  });

  it("turns a shim that throws or rejects with an object into a text rejection", async () => {
    window.dokvara = {
      invoke: () => {
        throw new Error("köprü kapandı");
      },
    };
    await expect(arkaUc("durum")).rejects.toBe("köprü kapandı");
    window.dokvara = { invoke: () => Promise.reject({ kod: 5 }) };
    await expect(arkaUc("durum")).rejects.toBe(BEKLENMEYEN_HATA);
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
