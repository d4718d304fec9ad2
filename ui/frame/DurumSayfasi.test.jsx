import { StrictMode } from "react";
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { DurumSayfasi } from "./DurumSayfasi.jsx";
import { KOPRU_YOK } from "./arkaUc.js";
import { sahteKopruKur } from "./sahteKopru.js";

afterEach(() => {
  cleanup();
  delete window.dokvara;
});

// The page as the program mounts it: under StrictMode, whose double effects
// must leave one live subscription and no stray answers.
function goster() {
  return render(
    <StrictMode>
      <DurumSayfasi />
    </StrictMode>,
  );
}

function deger(ad) {
  return screen.getByRole("rowheader", { name: ad }).closest("tr").querySelector("td").textContent;
}

const durum = (ekler = {}) => ({
  acik: false,
  bilgisayar: "Ofis-PC1",
  cevrimici: true,
  esitleniyor: false,
  etkin: true,
  marina: { ad: "Kalamış Marina" },
  son_hata: null,
  surum: "1.0.10",
  ...ekler,
});

it("shows the status read with `durum`, then each `durum` event", async () => {
  const kopru = sahteKopruKur();
  goster();
  expect(screen.getByRole("heading", { name: "Dokvara · Durum" })).toBeTruthy();
  expect(screen.getByText("Durum okunuyor…")).toBeTruthy();

  await act(async () => kopru.cevapla("durum", durum({ bekleyen: 3 })));
  expect(deger("bilgisayar")).toBe("Ofis-PC1");
  expect(deger("bekleyen")).toBe("3");
  expect(deger("acik")).toBe("hayır");
  expect(deger("son_hata")).toBe("—");
  expect(deger("marina")).toBe('{"ad":"Kalamış Marina"}');

  act(() => kopru.yayinla("durum", durum({ acik: true, bekleyen: 0, son_hata: "Sunucuya ulaşılamadı." })));
  expect(deger("acik")).toBe("evet");
  expect(deger("bekleyen")).toBe("0");
  expect(deger("son_hata")).toBe("Sunucuya ulaşılamadı.");
  expect(kopru.dinleyiciSayisi("durum")).toBe(1);
});

it.each([
  ["answer", (kopru) => kopru.cevapla("durum", durum({ bilgisayar: "Eski" }))],
  ["failure", (kopru) => kopru.reddet("durum", "Program henüz etkinleştirilmedi.")],
])("an event before the first answer is not overwritten by that late %s", async (_, gec) => {
  const kopru = sahteKopruKur();
  goster();
  act(() => kopru.yayinla("durum", durum({ bilgisayar: "Yeni" })));
  await act(async () => gec(kopru));
  expect(deger("bilgisayar")).toBe("Yeni");
  expect(screen.queryByRole("alert")).toBeNull();
});

it.each([
  ["the backend's error text", (kopru) => kopru.reddet("durum", "Veritabanı kilidi bozuldu."), "Veritabanı kilidi bozuldu."],
  ["the missing bridge's text", null, KOPRU_YOK],
])("a status that cannot be read shows %s", async (_, reddet, metin) => {
  const kopru = reddet ? sahteKopruKur() : null;
  goster();
  await act(async () => reddet?.(kopru));
  expect(screen.getByRole("alert").textContent).toBe(metin);
});

it("shows a hostile server string as text, never as markup", async () => {
  const kotu = '<img src=x onerror="window.__calisti=1"><b>kalın</b>';
  const kopru = sahteKopruKur();
  const { container } = goster();
  await act(async () => kopru.cevapla("durum", durum({ son_hata: kotu, marina: { ad: kotu } })));
  act(() => kopru.yayinla("durum", durum({ son_hata: kotu, bilgisayar: kotu })));

  expect(deger("son_hata")).toBe(kotu);
  expect(deger("bilgisayar")).toBe(kotu);
  expect(container.querySelectorAll("td img, td b")).toHaveLength(0);
  expect(window.__calisti).toBeUndefined();
});
