import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { bekle, depoIleKur, durumOlustur } from "../frame/testAraclari.jsx";
import { GirisEkrani } from "./GirisEkrani.jsx";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.dokvara;
  localStorage.clear();
});

const KILITLI = durumOlustur({ acik: false });

async function ekran({ durum = KILITLI, isleyiciler = {} } = {}) {
  const kur = await depoIleKur(<GirisEkrani />, { durum, isleyiciler: { karsilama: () => new Promise(() => {}), ...isleyiciler } });
  const alan = (etiket) => screen.getByLabelText(etiket);
  const yaz = (etiket, deger) => fireEvent.change(alan(etiket), { target: { value: deger } });
  const girisDugmesi = () => screen.getByRole("button", { name: "Giriş yap" });
  const gonder = async () => {
    fireEvent.submit(document.querySelector("form"));
    await bekle();
  };
  return { ...kur, alan, yaz, girisDugmesi, gonder };
}

describe("the login screen", () => {
  it("names the marina, the device and the user, with the time of the last exchange", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-03-10T09:05:00+03:00"));
    await ekran({ durum: durumOlustur({ acik: false, marina: { ad: "Kalamış Marina" }, cihaz: { ad: "Ön büro" } }) });
    expect(document.querySelector(".kurulum-adim").textContent).toBe("KALAMIŞ MARİNA · Ön büro");
    expect(document.querySelector(".baslik-alt").textContent).toBe("— Kalamış Marina");
    expect(document.querySelector(".baslik .senk")).toBeNull();
    expect(screen.getByRole("heading").textContent).toBe("Tekrar hoş geldiniz, Ayşe");
    expect(document.querySelector(".kurulum-aciklama").textContent).toBe(
      "Şifreniz bu bilgisayarda doğrulanır; internet gerekmez. Son eşitleme: 5 dk önce",
    );
  });

  it.each([
    ["the login name", { giris: "ayse", kullanici_adi: "ayse.y" }, "ayse"],
    ["the user name when there is no login name", { kullanici_adi: "ayse.y" }, "ayse.y"],
    ["nothing without either", { ad: "Ayşe" }, ""],
  ])("starts the user name with %s", async (_, kullanici, beklenen) => {
    const e = await ekran({ durum: durumOlustur({ acik: false, kullanici }) });
    expect(e.alan("Kullanıcı adı").value).toBe(beklenen);
  });

  it("shows a wrong password's text; the button waits for a password", async () => {
    const e = await ekran();
    expect(e.girisDugmesi().disabled).toBe(true);
    e.yaz("Şifre", "yanlis");
    expect(e.girisDugmesi().disabled).toBe(false);
    await e.gonder();
    expect(e.girisDugmesi().disabled).toBe(true);
    e.kopru.reddet("yerel_giris", "Kullanıcı adı veya şifre hatalı.");
    await bekle();
    expect(screen.getByRole("alert").textContent).toBe("Kullanıcı adı veya şifre hatalı.");
    expect(e.girisDugmesi().disabled).toBe(false);
    expect(e.kopru.cagrilar.find((c) => c.ad === "yerel_giris").args).toEqual({ kullanici: "ayse", sifre: "yanlis" });
    // Retyping either field takes the old verdict away.
    for (const alan of ["Şifre", "Kullanıcı adı"]) {
      await e.gonder();
      e.kopru.reddet("yerel_giris", "Kullanıcı adı veya şifre hatalı.");
      await bekle();
      expect(screen.getByRole("alert")).toBeTruthy();
      e.yaz(alan, "yeni-" + alan);
      expect(screen.queryByRole("alert")).toBeNull();
    }
  });

  it("after a successful check clears the password and reads the status again", async () => {
    const e = await ekran({ isleyiciler: { yerel_giris: () => ({ ok: true }) } });
    e.yaz("Kullanıcı adı", " Ayse ");
    e.yaz("Şifre", "dogru");
    const okumalar = e.kopru.adlar().filter((a) => a === "durum").length;
    await e.gonder();
    expect(e.kopru.cagrilar.find((c) => c.ad === "yerel_giris").args).toEqual({ kullanici: " Ayse ", sifre: "dogru" });
    expect(e.alan("Şifre").value).toBe("");
    expect(e.kopru.adlar().filter((a) => a === "durum").length).toBe(okumalar + 1);
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("changing the session", () => {
  const ac = () => fireEvent.click(screen.getByRole("button", { name: "Oturumu değiştir" }));
  const kutu = () => screen.queryByRole("alertdialog");

  it.each([
    [
      "with nothing unsent",
      durumOlustur({ acik: false, bekleyen: 0 }),
      "Bu bilgisayarın Kalamış Marina bağlantısı kaldırılır ve marina kodu ekranına dönülür. Bu bilgisayardaki yerel kopya silinir; marinanın kayıtları sunucuda kalır.",
    ],
    [
      "with unsent work and no marina name",
      durumOlustur({ acik: false, bekleyen: 3, marina: {} }),
      "Bu bilgisayarın marina bağlantısı kaldırılır ve marina kodu ekranına dönülür. Bu bilgisayardaki yerel kopya silinir; marinanın kayıtları sunucuda kalır. 3 gönderilmemiş işlem silinecek. Önce internete bağlanıp eşitlemeniz önerilir.",
    ],
  ])("warns %s", async (_, durum, metin) => {
    await ekran({ durum });
    ac();
    expect(within(kutu()).getByText("Farklı marina ya da kullanıcıyla giriş")).toBeTruthy();
    expect(kutu().querySelector("p").textContent).toBe(metin);
    expect(!!within(kutu()).queryByText("3 gönderilmemiş işlem", { selector: "b" })).toBe(durum.bekleyen > 0);
    fireEvent.click(within(kutu()).getByRole("button", { name: "Vazgeç" }));
    expect(kutu()).toBeNull();
  });

  it("the button's tooltip goes with it when the warning opens", async () => {
    await ekran();
    const dugme = screen.getByRole("button", { name: "Oturumu değiştir" });
    expect(screen.getByRole("tooltip").textContent).toBe("Başka bir marina koduyla ya da başka bir kullanıcıyla giriş");
    expect(dugme.getAttribute("aria-describedby")).toBe(screen.getByRole("tooltip").id);
    ac();
    expect(screen.queryByRole("tooltip")).toBeNull();
    expect(kutu()).toBeTruthy();
  });

  it("removes the connection; a failure shows its text and enables the buttons again", async () => {
    const e = await ekran();
    ac();
    const evet = () => within(kutu()).getByRole("button", { name: /Evet, oturumu değiştir|Kaldırılıyor…/ });
    fireEvent.click(evet());
    await bekle();
    expect(evet().textContent).toBe("Kaldırılıyor…");
    expect(evet().disabled).toBe(true);
    expect(within(kutu()).getByRole("button", { name: "Vazgeç" }).disabled).toBe(true);

    e.kopru.reddet("cihazi_kaldir", "Veritabanı kilidi bozuldu.");
    await bekle();
    expect(within(kutu()).getByText("Veritabanı kilidi bozuldu.")).toBeTruthy();
    expect(evet().textContent).toBe("Evet, oturumu değiştir");
    expect(evet().disabled).toBe(false);

    const okumalar = e.kopru.adlar().filter((a) => a === "durum").length;
    fireEvent.click(evet());
    e.kopru.cevapla("cihazi_kaldir", { ok: true });
    await bekle();
    expect(e.kopru.adlar().filter((a) => a === "durum").length).toBe(okumalar + 1);
  });
});
