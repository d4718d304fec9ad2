import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { DENETIM_ARALIGI_MS, GuncellemeBandi, ILK_DENETIM_MS } from "./GuncellemeBandi.jsx";
import { bekle, depoIleKur, durumOlustur } from "../frame/testAraclari.jsx";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  delete window.dokvara;
});

// The banner against the fake updater; `kur` installs what `downloadAndInstall`
// does, `check` answers `bulunan`.
async function bant({ durum = durumOlustur(), bulunan = { version: "1.0.11" }, kur = async () => {} } = {}) {
  const sonuc = await depoIleKur(<GuncellemeBandi />, { durum, isleyiciler: { tablolar: () => ({}) } });
  const { guncelleyici } = sonuc.kopru;
  const denetimler = { sayi: 0 };
  const yeniden = vi.fn(async () => {});
  guncelleyici.check = async () => {
    denetimler.sayi++;
    return bulunan && { notes: "", date: "2026-12-01", downloadAndInstall: kur, ...bulunan };
  };
  guncelleyici.relaunch = yeniden;
  const ilkDenetim = async () => {
    await act(async () => vi.advanceTimersByTime(ILK_DENETIM_MS));
    await bekle();
  };
  return { ...sonuc, denetimler, yeniden, ilkDenetim };
}
const dugme = () => document.querySelector(".guncelleme .btn");

it("checks 8 seconds after mounting and then every 6 hours; a later miss keeps the update", async () => {
  const { denetimler, ilkDenetim, kopru } = await bant({ bulunan: null });
  await act(async () => vi.advanceTimersByTime(ILK_DENETIM_MS - 1));
  expect(denetimler.sayi).toBe(0);
  await ilkDenetim();
  expect(denetimler.sayi).toBe(1);
  expect(document.querySelector(".guncelleme")).toBeNull();

  kopru.guncelleyici.check = async () => (denetimler.sayi++, { version: "1.0.12", downloadAndInstall: async () => {} });
  await act(async () => vi.advanceTimersByTime(DENETIM_ARALIGI_MS));
  await bekle();
  expect(denetimler.sayi).toBe(2);
  expect(screen.getByText("Yeni sürüm 1.0.12")).toBeTruthy();

  kopru.guncelleyici.check = () => (denetimler.sayi++, Promise.reject("Sunucuya ulaşılamadı."));
  await act(async () => vi.advanceTimersByTime(DENETIM_ARALIGI_MS));
  await bekle();
  expect(denetimler.sayi).toBe(3);
  expect(screen.getByText("Yeni sürüm 1.0.12")).toBeTruthy();
  expect(screen.queryByRole("alert")).toBeNull();
});

it("downloads with the percentage, then restarts", async () => {
  let ilerlet;
  const { ilkDenetim, yeniden } = await bant({
    kur: (olay) =>
      new Promise((bitti) => {
        ilerlet = (o) => (o ? olay(o) : bitti());
      }),
  });
  await ilkDenetim();
  expect(dugme().textContent).toBe("Güncelle ve yeniden başlat");
  fireEvent.click(dugme());
  await bekle();
  expect(dugme().disabled).toBe(true);
  expect(dugme().textContent).toBe("İndiriliyor… %");

  act(() => ilerlet({ event: "Started", data: { contentLength: 2000 } }));
  act(() => ilerlet({ event: "Progress", data: { chunkLength: 500 } }));
  expect(dugme().textContent).toBe("İndiriliyor… %25");
  act(() => ilerlet({ event: "Progress", data: { chunkLength: 833 } }));
  expect(dugme().textContent).toBe("İndiriliyor… %67");
  act(() => ilerlet({ event: "Finished" }));
  expect(yeniden).not.toHaveBeenCalled();
  await act(async () => ilerlet());
  expect(yeniden).toHaveBeenCalledTimes(1);
});

it("a size that is never reported keeps the percentage empty and the button disabled until the restart", async () => {
  const { ilkDenetim, yeniden } = await bant({
    kur: async (olay) => {
      olay({ event: "Started", data: {} });
      olay({ event: "Progress", data: { chunkLength: 4096 } });
      await new Promise(() => {});
    },
  });
  await ilkDenetim();
  fireEvent.click(dugme());
  await bekle();
  expect(dugme().textContent).toBe("İndiriliyor… %");
  expect(dugme().disabled).toBe(true);
  expect(yeniden).not.toHaveBeenCalled();
});

it("asks first when operations are queued; refusing changes nothing", async () => {
  const kur = vi.fn(async () => {});
  const sor = vi.fn(() => false);
  vi.stubGlobal("confirm", sor);
  const { ilkDenetim } = await bant({ durum: durumOlustur({ bekleyen: 3 }), kur });
  await ilkDenetim();
  fireEvent.click(dugme());
  expect(sor).toHaveBeenCalledWith(
    "3 işlem henüz gönderilmedi. Kayıtlar kaybolmaz, güncellemeden sonra gönderilir. Devam edilsin mi?",
  );
  expect(kur).not.toHaveBeenCalled();
  expect(dugme().textContent).toBe("Güncelle ve yeniden başlat");

  sor.mockReturnValue(true);
  fireEvent.click(dugme());
  await bekle();
  expect(kur).toHaveBeenCalledTimes(1);
});

it("a failed download or installation re-enables the button and tells why", async () => {
  const { ilkDenetim, yeniden } = await bant({
    kur: async (olay) => {
      olay({ event: "Started", data: { contentLength: 10 } });
      throw "İmza doğrulanamadı.";
    },
  });
  await ilkDenetim();
  fireEvent.click(dugme());
  await bekle();
  expect(screen.getByRole("alert").textContent).toBe("Güncelleme indirilemedi: İmza doğrulanamadı.");
  expect(dugme().disabled).toBe(false);
  expect(dugme().textContent).toBe("Güncelle ve yeniden başlat");
  expect(yeniden).not.toHaveBeenCalled();
});
