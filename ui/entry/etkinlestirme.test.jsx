import { cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { bekle, depoIleKur, durumOlustur } from "../frame/testAraclari.jsx";
import { ESKI_VERI_NOTU, EtkinlestirmeEkrani } from "./EtkinlestirmeEkrani.jsx";

afterEach(() => {
  cleanup();
  delete window.dokvara;
  localStorage.clear();
});

const ETKIN_DEGIL = durumOlustur({ etkin: false, acik: false, ilk_tamam: false, bilgisayar: "ofis-masa-7" });

async function ekran({ durum = ETKIN_DEGIL, isleyiciler = {} } = {}) {
  const kur = await depoIleKur(<EtkinlestirmeEkrani />, { durum, isleyiciler: { karsilama: () => new Promise(() => {}), ...isleyiciler } });
  const alan = (etiket) => screen.getByLabelText(etiket);
  const yaz = (etiket, deger) => fireEvent.change(alan(etiket), { target: { value: deger } });
  const gonder = async () => {
    fireEvent.submit(document.querySelector("form"));
    await bekle();
  };
  const ipucu = () => document.querySelector(".fg .ipucu");
  const hata = () => document.querySelector(".hata-kutu")?.textContent ?? null;
  const dugme = () => screen.getByRole("button", { name: /Giriş yap ve verileri indir|Doğrulanıyor…/ });
  const kesifler = () => kur.kopru.cagrilar.filter((c) => c.ad === "kesif").map((c) => c.args.kod);
  return { ...kur, alan, yaz, gonder, ipucu, hata, dugme, kesifler };
}

describe("the marina code", () => {
  it("keeps four ASCII digits and asks for the marina once the fourth arrives", async () => {
    const e = await ekran();
    e.yaz("Marina kodu", "1a2");
    expect(e.alan("Marina kodu").value).toBe("12");
    expect(e.kesifler()).toEqual([]);
    e.yaz("Marina kodu", "12٣4b34");
    expect(e.alan("Marina kodu").value).toBe("1243");
    expect(e.kesifler()).toEqual(["1243"]);
    // A fifth digit is cut off and asks nothing new.
    e.yaz("Marina kodu", "12435");
    expect(e.alan("Marina kodu").value).toBe("1243");
    expect(e.kesifler()).toEqual(["1243"]);
  });

  it("shows the short name, else the full name, and only for the latest code", async () => {
    const e = await ekran();
    e.yaz("Marina kodu", "1234");
    e.yaz("Marina kodu", "123");
    e.yaz("Marina kodu", "1239");
    const [eski, yeni] = e.kopru.acikCagrilar("kesif");
    yeni.coz({ kod: "1239", kisa_ad: "", ad: "Bodrum Yat Limanı" });
    await bekle();
    eski.coz({ kod: "1234", kisa_ad: "Kalamış" });
    await bekle();
    expect(e.ipucu().textContent).toBe("✓ Bodrum Yat Limanı");
    expect(e.ipucu().className).toBe("ipucu bulundu");

    // A change clears the hint at once.
    e.yaz("Marina kodu", "123");
    expect(e.ipucu()).toBeNull();
    e.yaz("Marina kodu", "1230");
    e.kopru.cevapla("kesif", { kisa_ad: "Kalamış", ad: "Kalamış Marina" });
    await bekle();
    expect(e.ipucu().textContent).toBe("✓ Kalamış");
  });

  it("says only that no marina has the code, whatever the failure", async () => {
    const e = await ekran({ isleyiciler: { kesif: () => Promise.reject("İnternet bağlantısı yok. İlk giriş için internet gerekir.") } });
    e.yaz("Marina kodu", "9999");
    await bekle();
    expect(e.ipucu().textContent).toBe("Bu kodla bir marina bulunamadı");
    expect(e.ipucu().className).toBe("ipucu h");
    // The field itself says so too, until the code changes.
    expect(e.alan("Marina kodu").classList.contains("hata")).toBe(true);
    expect(e.alan("Marina kodu").getAttribute("aria-invalid")).toBe("true");
    e.yaz("Marina kodu", "999");
    expect(e.alan("Marina kodu").classList.contains("hata")).toBe(false);
  });
});

describe("sending the form", () => {
  it.each([
    ["a short code", "123", "ayse", "gizli", "Marina kodu 4 haneli olmalı."],
    ["a blank user name", "1234", "   ", "gizli", "Kullanıcı adı ve şifre gerekli."],
    ["an empty password", "1234", "ayse", "", "Kullanıcı adı ve şifre gerekli."],
  ])("refuses %s before asking the backend", async (_, kod, kullanici, sifre, metin) => {
    const e = await ekran({ isleyiciler: { kesif: () => ({ kisa_ad: "Kalamış" }) } });
    e.yaz("Marina kodu", kod);
    e.yaz("Kullanıcı adı", kullanici);
    e.yaz("Şifre", sifre);
    await e.gonder();
    expect(e.hata()).toBe(metin);
    expect(e.kopru.adlar()).not.toContain("etkinlestir");
  });

  it("fills the device name from the computer once and sends it only when ticked", async () => {
    const e = await ekran({ isleyiciler: { kesif: () => ({ kisa_ad: "Kalamış" }), etkinlestir: () => Promise.reject("x") } });
    const ad = screen.getByLabelText("Bilgisayarın adı");
    const tik = screen.getByRole("checkbox");
    expect(ad.value).toBe("ofis-masa-7");
    expect(tik.getAttribute("aria-checked")).toBe("true");
    // A click in the name does not untick the line.
    fireEvent.click(ad);
    expect(tik.getAttribute("aria-checked")).toBe("true");

    e.yaz("Marina kodu", "1234");
    e.yaz("Kullanıcı adı", " Ayse ");
    e.yaz("Şifre", " s3cret ");
    const gonderilen = async () => {
      await e.gonder();
      return e.kopru.cagrilar.filter((c) => c.ad === "etkinlestir").at(-1).args;
    };
    expect(await gonderilen()).toEqual({ kod: "1234", kullanici: " Ayse ", sifre: " s3cret ", cihazAdi: "ofis-masa-7" });

    fireEvent.click(tik);
    expect(tik.getAttribute("aria-checked")).toBe("false");
    expect((await gonderilen()).cihazAdi).toBe("Ofis-PC1");

    fireEvent.click(tik);
    fireEvent.change(ad, { target: { value: "" } });
    expect((await gonderilen()).cihazAdi).toBe("Ofis-PC1");

    // A later status does not fill the emptied name again.
    e.kopru.yayinla("durum", { ...ETKIN_DEGIL, bilgisayar: "baska-ad" });
    await bekle();
    expect(ad.value).toBe("");
  });

  it("shows the enrolment's refusal in the form and lets the user try again", async () => {
    const e = await ekran({ isleyiciler: { kesif: () => ({ kisa_ad: "Kalamış" }) } });
    e.yaz("Marina kodu", "1234");
    e.yaz("Kullanıcı adı", "ayse");
    e.yaz("Şifre", "yanlis");
    await e.gonder();
    expect(e.dugme().textContent).toBe("Doğrulanıyor…");
    expect(e.dugme().disabled).toBe(true);
    expect(e.dugme().querySelector("svg.dondur")).not.toBeNull();
    // A second submit while waiting sends nothing more.
    await e.gonder();
    expect(e.kopru.acikCagriSayisi("etkinlestir")).toBe(1);

    e.kopru.reddet("etkinlestir", "Kullanıcı adı veya şifre hatalı.");
    await bekle();
    expect(e.hata()).toBe("Kullanıcı adı veya şifre hatalı.");
    expect(e.dugme().textContent).toBe("Giriş yap ve verileri indir");
    expect(e.dugme().disabled).toBe(false);
    expect(e.alan("Şifre").value).toBe("yanlis");
    // Retyping takes the old verdict away.
    e.yaz("Şifre", "yanlis2");
    expect(e.hata()).toBeNull();
  });

  it("on success clears the password and reads the status again", async () => {
    const e = await ekran({ isleyiciler: { kesif: () => ({ kisa_ad: "Kalamış" }) } });
    e.yaz("Marina kodu", "1234");
    e.yaz("Kullanıcı adı", "ayse");
    e.yaz("Şifre", "dogru");
    await e.gonder();
    const durumOkumalari = e.kopru.adlar().filter((a) => a === "durum").length;
    e.kopru.cevapla("etkinlestir", { ad: "Ayşe Yıldız", hedef: 2500 });
    await bekle();
    expect(e.alan("Şifre").value).toBe("");
    expect(e.kopru.adlar().filter((a) => a === "durum").length).toBe(durumOkumalari + 1);
    expect(e.hata()).toBeNull();
  });

  it("shows the password on request", async () => {
    const e = await ekran();
    fireEvent.click(screen.getByRole("button", { name: "Göster" }));
    expect(e.alan("Şifre").type).toBe("text");
    fireEvent.click(screen.getByRole("button", { name: "Gizle" }));
    expect(e.alan("Şifre").type).toBe("password");
  });
});

describe("why this computer is back here", () => {
  const IPTAL = "Bu bilgisayarın bağlantısı web panelinden kaldırılmış. 4 değişiklik gönderilemeden silindi.";

  it.each([
    ["a withdrawal that wiped unsent work", IPTAL],
    ["a data folder that cannot be written", "Veri klasörüne yazılamıyor (disk salt okunur ya da izin yok); program verilerini saklayamaz: /x"],
  ])("shows the backend's reason for %s as it is, and nothing when there is none", async (_, metin) => {
    await ekran({ durum: durumOlustur({ ...ETKIN_DEGIL, son_hata: metin }) });
    expect(screen.getByRole("status").textContent).toBe(metin);
    cleanup();
    await ekran();
    expect(document.querySelector(".oturum-uyari")).toBeNull();
  });

  it("follows the status, so an old text does not stay", async () => {
    const e = await ekran({ durum: durumOlustur({ ...ETKIN_DEGIL, son_hata: IPTAL }) });
    e.kopru.yayinla("durum", durumOlustur({ ...ETKIN_DEGIL, son_hata: null }));
    await bekle();
    expect(document.querySelector(".oturum-uyari")).toBeNull();
  });
});

describe("a local database that could not be opened", () => {
  it("says why on the activation screen, and a first start says nothing", async () => {
    const metin = "Veritabanı anahtarı bu kullanıcı hesabında açılamadı.";
    const e = await ekran({ durum: { ...ETKIN_DEGIL, son_hata: metin } });
    const not = document.querySelector(".oturum-uyari");
    expect(not.textContent).toBe(metin + " " + ESKI_VERI_NOTU);
    expect(e.hata()).toBeNull();
    cleanup();
    await ekran();
    expect(document.querySelector(".oturum-uyari")).toBeNull();
  });
});
