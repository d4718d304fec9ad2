// The entry screens one after the other under the root switch, against a fake
// backend whose status follows the commands as the real one does.
import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { ProgramKoku } from "./KokYonlendirici.jsx";
import { bekle, durumOlustur, tabloCevabi } from "../frame/testAraclari.jsx";
import { sahteKopruKur } from "../frame/sahteKopru.js";
import { render } from "@testing-library/react";
import { StrictMode } from "react";

afterEach(() => {
  cleanup();
  delete window.dokvara;
  localStorage.clear();
});

it("activation, first download, main layout, lock, login and a change of session", async () => {
  const kopru = sahteKopruKur();
  let durum = durumOlustur({ etkin: false, acik: false, ilk_tamam: false, marina: null, kullanici: null, cihaz: null });
  const degistir = (yeni) => {
    durum = yeni;
    act(() => kopru.yayinla("durum", durum));
  };
  kopru.isle("durum", () => durum);
  kopru.isle("karsilama", () => ({ merkez_ok: false, marina_ok: false, bagli: false }));
  kopru.isle("kesif", () => ({ kod: "1234", kisa_ad: "Kalamış", ad: "Kalamış Marina" }));
  kopru.isle("tablolar", ({ adlar }) => tabloCevabi(adlar));
  kopru.isle("etkinlestir", () => {
    durum = durumOlustur({ ilk_tamam: false });
    return { ad: "Ayşe Yıldız", hedef: 10 };
  });
  kopru.isle("yerel_giris", () => {
    durum = { ...durum, acik: true };
    return { ok: true };
  });
  kopru.isle("cihazi_kaldir", () => {
    durum = { ...durum, etkin: false, acik: false, ilk_tamam: false };
    return { ok: true };
  });
  render(
    <StrictMode>
      <ProgramKoku />
    </StrictMode>,
  );
  await bekle();
  const baslik = () => document.querySelector(".kurulum-kart h1")?.textContent ?? (document.querySelector(".yan") ? "ana" : null);
  const yaz = (etiket, deger) => fireEvent.change(screen.getByLabelText(etiket), { target: { value: deger } });

  expect(baslik()).toBe("Programı etkinleştirin");
  yaz("Marina kodu", "1234");
  yaz("Kullanıcı adı", "ayse");
  yaz("Şifre", "dogru");
  fireEvent.click(screen.getByRole("button", { name: "Giriş yap ve verileri indir" }));
  await bekle();

  expect(baslik()).toBe("Hoş geldiniz, Ayşe");
  expect(kopru.acikCagriSayisi("ilk_esitleme")).toBe(1);
  durum = { ...durum, ilk_tamam: true };
  kopru.cevapla("ilk_esitleme", { kayit: 10 });
  await bekle();
  // Finished, yet the screen stays until it is left.
  expect(baslik()).toBe("Hoş geldiniz, Ayşe");
  fireEvent.click(screen.getByRole("button", { name: "Programı aç" }));
  await bekle();
  expect(baslik()).toBe("ana");

  degistir({ ...durum, acik: false });
  expect(baslik()).toBe("Tekrar hoş geldiniz, Ayşe");
  const yuklemeler = kopru.adlar().filter((a) => a === "tablolar").length;
  yaz("Şifre", "dogru");
  fireEvent.click(screen.getByRole("button", { name: "Giriş yap" }));
  await bekle();
  expect(baslik()).toBe("ana");
  // The store opens: every table is loaded again.
  expect(kopru.adlar().filter((a) => a === "tablolar").length).toBe(yuklemeler + 1);

  degistir({ ...durum, acik: false });
  fireEvent.click(screen.getByRole("button", { name: "Oturumu değiştir" }));
  fireEvent.click(screen.getByRole("button", { name: "Evet, oturumu değiştir" }));
  await bekle();
  expect(baslik()).toBe("Programı etkinleştirin");
});
