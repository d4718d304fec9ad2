import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { KAPANIS_NOTU, KapanisAkisi } from "./KapanisAkisi.jsx";
import { bekle, depoIleKur, durumOlustur } from "../frame/testAraclari.jsx";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
  vi.setSystemTime(new Date(2026, 2, 10, 12, 0, 0));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.dokvara;
});

const giden = (id, tablo, tur, ozet, durum = "bekliyor") => ({
  id,
  tablo,
  tur,
  uuid: "u-" + id,
  zaman: "2026-03-10T11:42:00+03:00",
  ozet,
  durum,
  hata: null,
});

// Mounts the close flow with the status the backend answers, the answer of
// `esitle` and the sync information.
async function kur({ durum, esitle, senk = { giden: [] } }) {
  const kur = await depoIleKur(<KapanisAkisi />, {
    durum,
    isleyiciler: {
      tablolar: () => ({}),
      programi_kapat: () => null,
      senk_bilgi: () => senk,
      ...(esitle ? { esitle } : {}),
    },
  });
  const { kopru } = kur;
  const kapatildi = () => kopru.adlar().filter((a) => a === "programi_kapat").length;
  const iste = async () => {
    act(() => kopru.yayinla("kapatma-istegi", null));
    await bekle();
  };
  return { kopru, kapatildi, iste };
}

const bildirim = () => document.querySelector(".bildirim > *");

describe("closing", () => {
  it.each([
    ["not enrolled", { etkin: false, acik: false }],
    ["before the first download has finished", durumOlustur({ ilk_tamam: false, bekleyen: 5 })],
  ])("closes at once when %s", async (_, durum) => {
    const { kapatildi, iste, kopru } = await kur({ durum });
    await iste();
    expect(kapatildi()).toBe(1);
    expect(kopru.adlar()).not.toContain("esitle");
    expect(bildirim()).toBeNull();
  });

  it("closes at once when the status cannot be read", async () => {
    const { kopru, kapatildi, iste } = await kur({ durum: durumOlustur() });
    kopru.isle("durum", () => Promise.reject("Veritabanı kilidi bozuldu."));
    await iste();
    expect(kapatildi()).toBe(1);
  });

  it("with nothing queued: the notice without syncing, and the end 1.3 seconds later", async () => {
    const { kopru, kapatildi, iste } = await kur({ durum: durumOlustur({ bekleyen: 0 }) });
    await iste();
    expect(kopru.adlar()).not.toContain("esitle");
    expect(bildirim().textContent).toBe(KAPANIS_NOTU);
    expect(bildirim().className).toBe("ok");
    expect(bildirim().querySelector("use").getAttribute("href")).toBe("#i-bulut");
    await act(async () => vi.advanceTimersByTime(1299));
    expect(kapatildi()).toBe(0);
    await act(async () => vi.advanceTimersByTime(1));
    expect(kapatildi()).toBe(1);
  });

  it("online with queued edits that the server accepts: syncs, then the notice and the end", async () => {
    const { kopru, kapatildi, iste } = await kur({
      durum: durumOlustur({ bekleyen: 2 }),
      esitle: () => durumOlustur({ bekleyen: 0 }),
    });
    await iste();
    expect(kopru.adlar()).toContain("esitle");
    expect(bildirim().textContent).toBe(KAPANIS_NOTU);
    await act(async () => vi.advanceTimersByTime(1300));
    expect(kapatildi()).toBe(1);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("offline with two queued edits: the dialog lists both; Vazgeç keeps running, Yine de kapat ends", async () => {
    const { kopru, kapatildi, iste } = await kur({
      durum: durumOlustur({ cevrimici: false, bekleyen: 2, kalan_dk: 600, son_eslesme: "2026-03-10T10:00:00+03:00" }),
      senk: {
        giden: [
          giden("1", "members", "ekle", "Ayşe Yıldız"),
          giden("2", "boats", "sil", "Poyraz"),
          giden("3", "boats", "guncelle", "Eski red", "reddedildi"),
        ],
      },
    });
    await iste();
    expect(kopru.adlar()).not.toContain("esitle");
    const pencere = screen.getByRole("dialog", { name: "Veriler buluta gönderilmedi" });
    expect(within(pencere).getByText(/^İnternet bağlantınız yok/).textContent).toBe(
      "İnternet bağlantınız yok · son eşitleme 2 sa 0 dk önce",
    );
    expect([...pencere.querySelectorAll(".kapanis-satir")].map((s) => s.textContent)).toEqual([
      "Yeni üyeAyşe Yıldız11:42",
      "Tekne silmePoyraz11:42",
    ]);
    expect(within(pencere).getByText("2 işlem")).toBeTruthy();
    expect(pencere.textContent).toContain("10 sa 0 dk içinde bağlanılmazsa kayıt girişi kapanır.");

    fireEvent.click(within(pencere).getByText("Vazgeç"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(kapatildi()).toBe(0);

    // The next close request opens it again; this time the user leaves anyway.
    await iste();
    fireEvent.click(screen.getByText("Yine de kapat"));
    await bekle();
    expect(kapatildi()).toBe(1);
  });

  it("a sync that fails, or leaves work queued, leads to the dialog", async () => {
    const { iste } = await kur({
      durum: durumOlustur({ bekleyen: 1 }),
      esitle: () => Promise.reject("Sunucuya ulaşılamadı."),
      senk: { giden: [giden("1", "fault_reports", "ekle", "Pompa arızası")] },
    });
    await iste();
    const pencere = screen.getByRole("dialog");
    expect(pencere.textContent).toContain("Sunucu şu an işlemleri kabul etmedi · son eşitleme");
    expect(pencere.querySelector(".rz").className).toBe("rz hata");
    expect(pencere.querySelector(".rz").textContent).toBe("Yeni arıza");
  });

  it("never says all was sent when the sync has just made the server refuse operations", async () => {
    let durum = durumOlustur({ bekleyen: 2, reddedilen: 0 });
    const { kopru, kapatildi, iste } = await kur({
      durum,
      esitle: () => {
        durum = durumOlustur({ bekleyen: 0, reddedilen: 2 });
        return durum;
      },
      senk: {
        giden: [
          { ...giden("1", "members", "guncelle", "Ayşe Yıldız", "reddedildi"), hata: "Üye bulunamadı." },
          { ...giden("2", "piers", "ekle", "C-14", "reddedildi"), hata: "Peron zaten var." },
        ],
      },
    });
    kopru.isle("durum", () => durum);
    await iste();
    expect(bildirim()).toBeNull();
    const pencere = screen.getByRole("dialog", { name: "Veriler buluta gönderilmedi" });
    expect(pencere.textContent).toContain("Sunucu şu an işlemleri kabul etmedi");
    expect([...pencere.querySelectorAll(".kapanis-satir .rz")].map((r) => r.textContent)).toEqual(["Üye", "Yeni peron"]);
    await act(async () => vi.advanceTimersByTime(5000));
    expect(kapatildi()).toBe(0);
  });

  it("Tekrar dene ve gönder spins while it syncs and closes after the notice once nothing is left", async () => {
    let cevap = durumOlustur({ cevrimici: false, bekleyen: 1 });
    const { kopru, kapatildi, iste } = await kur({
      durum: durumOlustur({ cevrimici: false, bekleyen: 1 }),
      senk: { giden: [giden("1", "work_orders", "guncelle", "İş emri 12")] },
    });
    kopru.isle("esitle", () => cevap);
    await iste();

    // Still offline: the dialog stays.
    fireEvent.click(screen.getByText("Tekrar dene ve gönder"));
    await bekle();
    expect(screen.getByRole("dialog")).toBeTruthy();

    cevap = durumOlustur({ bekleyen: 0 });
    let bitir;
    kopru.isle("esitle", () => new Promise((coz) => (bitir = coz)));
    fireEvent.click(screen.getByText("Tekrar dene ve gönder"));
    const dugme = screen.getByText("Tekrar dene ve gönder").closest("button");
    expect(dugme.disabled).toBe(true);
    expect(dugme.querySelector("svg").getAttribute("class")).toBe("i dondur");
    await act(async () => bitir(cevap));
    await bekle();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(bildirim().textContent).toBe(KAPANIS_NOTU);
    await act(async () => vi.advanceTimersByTime(1300));
    expect(kapatildi()).toBe(1);
  });
});
