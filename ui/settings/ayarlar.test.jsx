import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { bekle, depoIleKur, durumOlustur } from "../frame/testAraclari.jsx";
import { PanelAyarlariSayfasi } from "./PanelAyarlariSayfasi.jsx";
import { AYARLAR_OKUNAMADI, formuDoldur, kayitIstegi, bolumVerisi } from "./panelAyarlari.js";

afterEach(() => {
  cleanup();
  delete window.dokvara;
});

const BAGLANTI_YOK = "İnternet bağlantısı yok. Ayarlar için internet gerekir.";

function ayarlarOlustur(ekler = {}) {
  return {
    general: { name: "Kalamış Marina", short_name: "Kalamış" },
    site: { published: 1, construction_message: "" },
    branding: { logo_navbar_size: 80, show_wordmark: 1 },
    homepage: { hero_title: "Hoş geldiniz", hero_badges: ["7/24 güvenlik", "  ", "Yakıt"] },
    urgent_notice: { enabled: 0, text: "", link: "", link_label: "Detay" },
    birthday_notice: { enabled: true },
    pages: [
      { id: 3, title: "Hakkımızda", slug: "hakkimizda", content: "<p>Biz</p>", is_published: 1 },
      { id: 4, title: "KVKK", slug: "kvkk", content: null, is_published: "0" },
    ],
    pier_zones: [{ code: "A", name: "Bölge A", count: 40 }],
    admin_theme: "marina",
    logo_url: null,
    bugun_dogum_gunu: ["Ali Kaya", "Ece Su"],
    ...ekler,
  };
}

async function sayfaKur({ ayarlar = ayarlarOlustur(), kaydet, durum } = {}) {
  const isleyiciler = { panel_ayar_al: typeof ayarlar === "function" ? ayarlar : () => structuredClone(ayarlar) };
  if (kaydet) isleyiciler.panel_ayar_kaydet = kaydet;
  const kur = await depoIleKur(<PanelAyarlariSayfasi />, { isleyiciler, durum });
  return kur;
}

const kayitlar = (kopru) => kopru.cagrilar.filter((c) => c.ad === "panel_ayar_kaydet").map((c) => c.args);
const sekmeAc = (ad) => fireEvent.click(screen.getByRole("button", { name: ad }));

function logoSec(dosya) {
  fireEvent.change(document.querySelector('input[type="file"]'), { target: { files: [dosya] } });
}

describe("loading", () => {
  it("shows the error card offline and the site tab after a retry", async () => {
    let cevrimdisi = true;
    const { kopru } = await sayfaKur({
      ayarlar: () => (cevrimdisi ? Promise.reject(BAGLANTI_YOK) : ayarlarOlustur()),
    });
    expect(screen.getByRole("alert").textContent).toContain(BAGLANTI_YOK);
    expect(screen.queryByRole("checkbox")).toBeNull();

    const okumalar = () => kopru.adlar().filter((a) => a === "panel_ayar_al").length;
    const once = okumalar();
    cevrimdisi = false;
    fireEvent.click(screen.getByRole("button", { name: "Tekrar dene" }));
    await bekle();
    expect(screen.getByText("YAYINDA")).toBeTruthy();
    expect(screen.getByRole("checkbox", { name: "Siteyi yayınla" }).getAttribute("aria-checked")).toBe("true");
    expect(okumalar()).toBe(once + 1);
  });

  // A success answer that is not a settings object never opens a form of
  // defaults that a save would write over the server's settings.
  it.each([["null", null], ["a list", []], ["a text", "<html>"], ["a number", 5]])(
    "keeps the form closed for %s",
    async (_, cevap) => {
      const { kopru } = await sayfaKur({ ayarlar: () => cevap, kaydet: () => ({}) });
      expect(screen.getByRole("alert").textContent).toContain(AYARLAR_OKUNAMADI);
      expect(screen.queryByRole("button", { name: /kaydet/i })).toBeNull();
      expect(screen.getByRole("button", { name: "Tekrar dene" })).toBeTruthy();
      expect(kayitlar(kopru)).toEqual([]);
    },
  );

  it("Yenile reads again and drops unsaved edits", async () => {
    await sayfaKur({ ayarlar: ayarlarOlustur({ topbar: { text: "Sezon açıldı" } }) });
    sekmeAc("Üst Bar & Footer");
    fireEvent.change(screen.getByLabelText("Üst bar metni"), { target: { value: "taslak" } });
    fireEvent.click(screen.getByRole("button", { name: "Yenile" }));
    await bekle();
    expect(screen.getByLabelText("Üst bar metni").value).toBe("Sezon açıldı");
  });

  it("shows the loading card until the first answer", async () => {
    await depoIleKur(<PanelAyarlariSayfasi />);
    expect(screen.getByText("Ayarlar yükleniyor…")).toBeTruthy();
  });
});

describe("saving", () => {
  it("saves the urgent notice alone and rebuilds the form from the answer", async () => {
    const yeni = ayarlarOlustur({ urgent_notice: { enabled: 1, text: "Rampa kapalı.", link: "", link_label: "Detay" } });
    const { kopru } = await sayfaKur({ kaydet: () => ({ mesaj: "Ayarlar kaydedildi.", ayarlar: yeni }) });
    sekmeAc("Acil Duyuru");
    expect(screen.getByText("Ali Kaya, Ece Su")).toBeTruthy();
    fireEvent.click(screen.getByRole("checkbox", { name: "Acil duyuruyu göster" }));
    fireEvent.change(screen.getByLabelText("Duyuru metni (en fazla 280 karakter)"), {
      target: { value: "Rampa kapalı." },
    });
    const kart = screen.getByRole("region", { name: "Acil Duyuru Şeridi" });
    fireEvent.click(within(kart).getByRole("button", { name: "Kaydet" }));
    await bekle();

    expect(kayitlar(kopru)).toEqual([
      {
        bolum: "urgent_notice",
        veri: { urgent_notice: { enabled: true, text: "Rampa kapalı.", link: "", link_label: "Detay" } },
        logo: null,
      },
    ]);
    expect(await screen.findByText("Ayarlar kaydedildi.")).toBeTruthy();
    expect(screen.getByRole("checkbox", { name: "Acil duyuruyu göster" }).getAttribute("aria-checked")).toBe("true");
  });

  it("disables every save and Yenile while a save runs, and sends one save for two clicks", async () => {
    const { kopru } = await sayfaKur();
    const dugme = screen.getByRole("button", { name: "Kaydet" });
    fireEvent.click(dugme);
    fireEvent.click(dugme);
    await bekle();
    expect(kayitlar(kopru)).toHaveLength(1);
    expect(screen.getByRole("button", { name: "Kaydet" }).disabled).toBe(true);
    expect(screen.getByRole("button", { name: "Yenile" }).disabled).toBe(true);

    kopru.reddet("panel_ayar_kaydet", "Bağlantı zaman aşımına uğradı.\nTekrar deneyin.");
    await bekle();
    expect(screen.getByText(/Bağlantı zaman aşımına uğradı/)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Kaydet" }).disabled).toBe(false);
  });

  it("keeps save buttons disabled while records are closed", async () => {
    await sayfaKur({ durum: durumOlustur({ kayit_kapali: true }) });
    expect(screen.getByRole("button", { name: "Kaydet" }).disabled).toBe(true);
  });
});

describe("the logo", () => {
  const png = (boyut = 3, tur = "image/png") => new File([new Uint8Array(boyut)], "logo.png", { type: tur });

  it("stays chosen after a refusal and is cleared after a save", async () => {
    let ret = true;
    const { kopru } = await sayfaKur({
      kaydet: () => (ret ? Promise.reject("Logo dosyası çok büyük (en fazla 4 MB).") : {}),
    });
    sekmeAc("Logo & Marka");
    logoSec(png());
    await screen.findByText("logo.png · Kaydet'e basınca yüklenir");
    expect(screen.getByRole("img", { name: "Logo" }).getAttribute("src")).toBe("data:image/png;base64,AAAA");

    fireEvent.click(screen.getByRole("button", { name: "Kaydet" }));
    await bekle();
    expect(screen.getByRole("alert").textContent).toContain("Logo dosyası çok büyük (en fazla 4 MB).");
    expect(screen.getByText("logo.png · Kaydet'e basınca yüklenir")).toBeTruthy();

    ret = false;
    fireEvent.click(screen.getByRole("button", { name: "Kaydet" }));
    await bekle();
    expect(await screen.findByText("Kaydedildi.")).toBeTruthy();
    expect(screen.getByText("PNG, JPG, WEBP veya SVG · en fazla 4 MB")).toBeTruthy();
    expect(kayitlar(kopru).map((k) => k.logo)).toEqual([
      { ad: "logo.png", mime: "image/png", b64: "AAAA" },
      { ad: "logo.png", mime: "image/png", b64: "AAAA" },
    ]);
    expect(kayitlar(kopru)[0].veri).toEqual({
      branding: {
        logo_navbar_size: 80,
        logo_sidebar_size: 72,
        logo_footer_size: 48,
        logo_login_size: 100,
        show_wordmark: true,
      },
    });
  });

  it.each([
    ["4 MB plus one byte", png(4_194_305), "Logo en fazla 4 MB olabilir."],
    ["the type image/", png(3, "image/"), "Logo türü tanınmadı."],
    ["a PDF", png(3, "application/pdf"), "Logo bir resim dosyası olmalı (PNG, JPG, WEBP, SVG)."],
  ])("refuses %s when chosen and sends no logo", async (_, dosya, metin) => {
    const { kopru } = await sayfaKur({ kaydet: () => ({}) });
    sekmeAc("Logo & Marka");
    logoSec(dosya);
    await bekle();
    expect(screen.getByRole("alert").textContent).toContain(metin);
    expect(screen.getByText("Yeni logo seç")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Kaydet" }));
    await bekle();
    expect(kayitlar(kopru).map((k) => k.logo)).toEqual([null]);
  });
});

describe("tabs", () => {
  it("cleans zone codes, limits zones to twelve and sends counts as numbers", async () => {
    const { kopru } = await sayfaKur({ kaydet: () => ({}) });
    sekmeAc("Peron Ayarları");
    expect(within(screen.getByRole("group", { name: "Bölge 1" })).queryByRole("button", { name: "Sil" })).toBeNull();
    for (let i = 1; i < 12; i++) fireEvent.click(screen.getByRole("button", { name: "Bölge ekle" }));
    expect(screen.queryByRole("button", { name: "Bölge ekle" })).toBeNull();
    expect(screen.getByText("150")).toBeTruthy(); // 40 + 11 × 10

    const ikinci = within(screen.getByRole("group", { name: "Bölge 2" }));
    fireEvent.change(ikinci.getByLabelText("Bölge kodu"), { target: { value: "b-2ş" } });
    expect(ikinci.getByLabelText("Bölge kodu").value).toBe("B2");
    fireEvent.change(ikinci.getByLabelText("Peron sayısı"), { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Peron bölgelerini kaydet" }));
    await bekle();
    const bolgeler = kayitlar(kopru)[0].veri.pier_zones;
    expect(bolgeler).toHaveLength(12);
    expect(bolgeler[1]).toEqual({ code: "B2", name: "", count: 0 });
  });

  it("drops blank badges and sends an unpublished page without is_published", async () => {
    const { kopru } = await sayfaKur({ kaydet: () => ({}) });
    sekmeAc("Ana Sayfa");
    fireEvent.click(screen.getByRole("button", { name: "Ana sayfayı kaydet" }));
    sekmeAc("Sayfa İçerikleri");
    expect(screen.getByRole("heading", { name: "Hakkımızda (/hakkimizda)" })).toBeTruthy();
    const [ilk, ikinci] = screen.getAllByRole("checkbox", { name: "Yayında" });
    expect(ikinci.getAttribute("aria-checked")).toBe("false"); // the server's "0"
    fireEvent.click(ilk);
    await bekle();
    fireEvent.click(screen.getByRole("button", { name: "Sayfaları kaydet" }));
    await bekle();
    const [ana, sayfalar] = kayitlar(kopru);
    expect(ana.veri.homepage.hero_badges).toEqual(["7/24 güvenlik", "Yakıt"]);
    expect(ana.veri.homepage.services_title).toBe("Barınak Hizmetlerimiz");
    expect(sayfalar.veri).toEqual({
      pages: { 3: { title: "Hakkımızda", content: "<p>Biz</p>" }, 4: { title: "KVKK", content: "" } },
    });
  });

  it("shows 'Sayfa yok.' and no save button without pages", async () => {
    await sayfaKur({ ayarlar: ayarlarOlustur({ pages: [] }) });
    sekmeAc("Sayfa İçerikleri");
    expect(screen.getByText("Sayfa yok.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Sayfaları kaydet" })).toBeNull();
  });

  it("chooses and saves a theme", async () => {
    const { kopru } = await sayfaKur({ kaydet: () => ({}) });
    sekmeAc("Admin Panel Tema");
    expect(screen.getByRole("button", { name: /Marina/ }).getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: /Lüks/ }));
    fireEvent.click(screen.getByRole("button", { name: "Temayı kaydet" }));
    await bekle();
    expect(kayitlar(kopru)[0]).toEqual({ bolum: "appearance", veri: { admin_theme: "luks" }, logo: null });
  });
});

describe("the form and the save request", () => {
  it("fills defaults and never shares objects with the settings read", () => {
    const ayarlar = ayarlarOlustur({ homepage: undefined, pier_zones: [], prefixes: { uye: "UY" } });
    const form = formuDoldur(ayarlar);
    expect(form.homepage.hero_badges).toEqual([""]);
    expect(form.homepage.portal_cards).toEqual([{ title: "", text: "", button: "", route: "services" }]);
    expect(form.pier_zones).toEqual([{ code: "A", name: "Bölge A", count: 40 }]);
    expect(form.prefixes).toMatchObject({ uye: "UY", yonetim: "Y", web_uye: "W" });
    form.pages[0].title = "Değişti";
    expect(ayarlar.pages[0].title).toBe("Hakkımızda");
    expect(bolumVerisi.general(form).general.name).toBe("Kalamış Marina");
  });

  it.each([
    ["an unknown section", ["Site", {}, null], "Geçersiz bölüm."],
    ["a logo over 4 MB", ["branding", {}, { ad: "a", mime: "image/png", b64: "", boyut: 4_194_305 }], "Logo en fazla 4 MB olabilir."],
    ["a logo of type image/", ["branding", {}, { ad: "a", mime: "image/", b64: "", boyut: 1 }], "Logo türü tanınmadı."],
  ])("stops %s before anything is sent", (_, args, metin) => {
    expect(kayitIstegi(...args)).toEqual({ hata: metin });
  });
});
