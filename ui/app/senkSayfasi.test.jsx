import { act, within, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { bekle, depoIleKur, depoYoklayici, tabloCevabi } from "../frame/testAraclari.jsx";
import { AnaDuzen } from "./AnaDuzen.jsx";

afterEach(() => {
  cleanup();
  delete window.dokvara;
});

const BOS_BILGI = { giden: [], komutlar: [], gunluk: [], akis: [], cakismalar: [], yedekler: [] };

describe("the way in", () => {
  it("the menu entry opens the sync centre, as `git('senk')` does for the dashboard's bell", async () => {
    await depoIleKur(<AnaDuzen />, {
      isleyiciler: { tablolar: ({ adlar }) => tabloCevabi(adlar), senk_bilgi: () => structuredClone(BOS_BILGI) },
    });
    fireEvent.click(within(screen.getByRole("navigation")).getByRole("button", { name: "Senkron Merkezi" }));
    await bekle();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Senkron Merkezi");
    act(() => depoYoklayici.deger.git("pano"));
    act(() => depoYoklayici.deger.git("senk"));
    await bekle();
    expect(screen.getByText("Bu bilgisayar, web paneli ve mobil uygulama arasında veri akışı")).toBeTruthy();
  });
});
