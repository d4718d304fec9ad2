import { StrictMode } from "react";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AnaDuzen } from "./AnaDuzen.jsx";
import { DurumBandi, senkDurumu } from "./durumBandi.jsx";
import { sayfaEngelleriniKur } from "./engeller.js";
import { ProgramKoku } from "./KokYonlendirici.jsx";
import { menudeGorunur, menuOgeleri } from "./menu.js";
import { SayfaCercevesi } from "./SayfaCercevesi.jsx";
import { simgeAdlari, SimgeKaynagi, simgeSvg } from "./Simge.jsx";
import { bekle, depoIleKur, depoYoklayici, durumOlustur, tabloCevabi } from "./testAraclari.jsx";
import { sahteKopruKur } from "./sahteKopru.js";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.dokvara;
});

describe("the sync pill", () => {
  const ON = "2026-03-10T09:05:00+03:00";
  it.each([
    ["record entry closed", { kayit_kapali: true, bekleyen: 3, cevrimici: false }, "kapali", "Kayıt girişi kapalı · 3 işlem bekliyor"],
    ["a sync error while online", { son_hata: "Sunucu yanıt vermedi.", bekleyen: 2 }, "kapali", "Eşitlenemiyor"],
    ["syncing despite an old error", { esitleniyor: true, son_hata: "x" }, "calisiyor", "Eşitleniyor…"],
    ["online with queued work", { bekleyen: 4 }, "calisiyor", "4 işlem gönderiliyor"],
    ["online and synced", { son_eslesme: ON }, "", "Çevrimiçi · Eşitlendi 09:05"],
    ["offline with a sync flag and queued work", { cevrimici: false, esitleniyor: true, bekleyen: 2 }, "off", "Çevrimdışı · 2 işlem bekliyor"],
    ["offline, an error does not count", { cevrimici: false, son_hata: "x", kalan_dk: 90 }, "off", "Çevrimdışı · 1 sa 30 dk kaldı"],
    ["offline without a time left", { cevrimici: false, kalan_dk: undefined }, "off", "Çevrimdışı · 0 dk kaldı"],
  ])("%s", (_, ekler, sinif, metin) => {
    expect(senkDurumu(durumOlustur(ekler))).toEqual({ sinif, metin });
  });

  it("shows in the title bar only with a finished first download, and goes to the sync centre", async () => {
    await depoIleKur(<AnaDuzen />, { durum: durumOlustur({ bekleyen: 1 }), isleyiciler: { tablolar: () => ({}) } });
    const hap = screen.getByTitle("Senkron Merkezi", { selector: "button.senk" });
    expect(hap.className).toBe("senk calisiyor");
    fireEvent.click(hap);
    expect(depoYoklayici.deger.sayfa).toBe("senk");
  });
});

describe("the status banner", () => {
  const banttaki = async (ekler) => {
    const { kopru, container } = await depoIleKur(<DurumBandi />, {
      durum: durumOlustur(ekler),
      isleyiciler: { tablolar: () => ({}), esitle: () => new Promise(() => {}) },
    });
    return { kopru, bant: container.querySelector(".bant") };
  };

  it.each([
    [
      "record entry closed",
      { kayit_kapali: true, sinir_saat: 24, cevrimici: false, reddedilen: 1 },
      "Kayıt girişi kapalı. Bu bilgisayar 24 saattir sunucuyla eşitlenmedi; çakışmayı önlemek için yeni kayıt ve değişiklik kapatıldı. Görüntüleme ve yazdırma açık. İnternete bağlanınca kendiliğinden açılır.",
      "Bağlanmayı dene",
      true,
    ],
    [
      "offline with queued work",
      { cevrimici: false, bekleyen: 2, kalan_dk: 125 },
      "İnternet bağlantısı yok — çalışmaya devam edebilirsiniz. 2 değişiklik bu bilgisayarda kayıtlı; bağlantı gelince otomatik gönderilecek. Çakışmayı önlemek için 2 sa 5 dk içinde bağlanmazsanız kayıt girişi kapanır.",
      "Bekleyenleri gör",
      false,
    ],
    [
      "offline with nothing queued",
      { cevrimici: false, kalan_dk: 30 },
      "İnternet bağlantısı yok — çalışmaya devam edebilirsiniz. Çakışmayı önlemek için 30 dk içinde bağlanmazsanız kayıt girişi kapanır.",
      "Bekleyenleri gör",
      false,
    ],
    [
      "a sync error",
      { son_hata: "Sunucu 502 hatası verdi.", reddedilen: 2 },
      "Eşitleme yapılamıyor: Sunucu 502 hatası verdi.",
      "Tekrar dene",
      true,
    ],
    [
      "refusals and conflicts",
      { reddedilen: 2, cakisma: 1 },
      "2 işlem sunucu tarafından kabul edilmedi. 1 kayıtta çakışma oldu (aynı alan web'de de değişmiş). Ayrıntılar Senkron Merkezi'nde.",
      "İncele",
      false,
    ],
    [
      "conflicts only",
      { cakisma: 3 },
      "3 kayıtta çakışma oldu (aynı alan web'de de değişmiş). Ayrıntılar Senkron Merkezi'nde.",
      "İncele",
      false,
    ],
  ])("%s", async (_, ekler, metin, dugme, kirmizi) => {
    const { bant } = await banttaki(ekler);
    expect(bant.className).toBe("bant off");
    expect(bant.querySelector(".bant-metin").textContent).toBe(metin);
    expect(bant.querySelector("button").textContent).toBe(dugme);
    expect(bant.style.background !== "").toBe(kirmizi);
  });

  it.each([
    ["an offline computer before its first download", { cevrimici: false, ilk_tamam: false }],
    ["an error while a sync runs", { son_hata: "x", esitleniyor: true }],
    ["all well", {}],
  ])("shows nothing for %s", async (_, ekler) => {
    const { bant } = await banttaki(ekler);
    expect(bant).toBeNull();
  });

  it("its buttons start a sync without waiting, or go to the sync centre", async () => {
    const { kopru, bant } = await banttaki({ kayit_kapali: true });
    fireEvent.click(within(bant).getByText("Bağlanmayı dene"));
    expect(kopru.adlar()).toContain("esitle");
    cleanup();
    const ikinci = await banttaki({ cakisma: 1 });
    fireEvent.click(within(ikinci.bant).getByText("İncele"));
    expect(depoYoklayici.deger.sayfa).toBe("senk");
  });

  it("shows a server's error text as text", async () => {
    const kotu = '<img src=x onerror="window.__calisti=1">';
    const { bant } = await banttaki({ son_hata: kotu });
    expect(bant.textContent).toContain(kotu);
    expect(bant.querySelector("img")).toBeNull();
    expect(window.__calisti).toBeUndefined();
  });

  it("SayfaCercevesi puts it above the page's content, except in a grid", async () => {
    await depoIleKur(
      <>
        <SayfaCercevesi baslik="Tekneler" yol="Tüm tekneler" sag={<button>Yeni</button>}>
          <p>liste</p>
        </SayfaCercevesi>
        <SayfaCercevesi baslik="Pano" izgara="1fr 1fr">
          <p>kutu</p>
        </SayfaCercevesi>
      </>,
      { durum: durumOlustur({ cakisma: 1 }), isleyiciler: { tablolar: () => ({}) } },
    );
    const [liste, izgara] = document.querySelectorAll(".alan");
    expect([...liste.children].map((c) => c.className || c.tagName)).toEqual(["bant off", "P"]);
    expect([...izgara.children].map((c) => c.tagName)).toEqual(["P"]);
    expect(izgara.style.gridTemplateColumns).toBe("1fr 1fr");
    expect(screen.getByRole("heading", { name: "Tekneler" })).toBeTruthy();
  });
});

describe("the root switch", () => {
  async function kok(ilkDurum) {
    const kopru = sahteKopruKur();
    kopru.isle("tablolar", ({ adlar }) => tabloCevabi(adlar));
    if (ilkDurum) kopru.isle("durum", () => ilkDurum);
    const sonuc = render(
      <StrictMode>
        <ProgramKoku />
      </StrictMode>,
    );
    await bekle();
    const durumGonder = (d) => {
      kopru.isle("durum", () => d);
      act(() => kopru.yayinla("durum", d));
    };
    return { kopru, durumGonder, ...sonuc };
  }
  const ekran = () => {
    if (document.querySelector(".yan")) return "ana";
    const baslik = document.querySelector(".kurulum-kart h1")?.textContent ?? "";
    if (baslik === "Programı etkinleştirin") return "Etkinleştirme";
    if (baslik.startsWith("Hoş geldiniz")) return "İlk eşitleme";
    if (baslik.startsWith("Tekrar hoş geldiniz")) return "Giriş";
    return "bos";
  };

  it("follows the status; the first-download screen stays until it is left", async () => {
    const { kopru, durumGonder } = await kok(null);
    expect(ekran()).toBe("bos");
    expect(document.querySelector(".pen").style.background).toBe("rgb(7, 29, 50)");

    durumGonder({ etkin: false, acik: false });
    expect(ekran()).toBe("Etkinleştirme");
    durumGonder(durumOlustur({ acik: false, ilk_tamam: false }));
    expect(ekran()).toBe("İlk eşitleme");
    // The download finished and the program is unlocked: the screen stays.
    durumGonder(durumOlustur());
    kopru.cevapla("ilk_esitleme", { kayit: 0 });
    await bekle();
    expect(ekran()).toBe("İlk eşitleme");
    fireEvent.click(screen.getByText("Programı aç"));
    await bekle();
    expect(ekran()).toBe("ana");

    durumGonder(durumOlustur({ acik: false }));
    expect(ekran()).toBe("Giriş");
    durumGonder(durumOlustur());
    expect(ekran()).toBe("ana");
    // A removal returns to activation, and the first-download flag is gone.
    durumGonder({ etkin: false, acik: false });
    expect(ekran()).toBe("Etkinleştirme");
  });

  it("a normal start goes straight to login", async () => {
    await kok(durumOlustur({ acik: false }));
    expect(ekran()).toBe("Giriş");
  });
});

describe("the main layout", () => {
  const uye = (u, ekler) => ({ _u: u, _sid: Number(u.slice(1)), archived_at: null, status: "active", ...ekler });
  async function anaDuzen({ durum = durumOlustur(), satirlar = {}, yuklenmesin = false } = {}) {
    const kur = await depoIleKur(<AnaDuzen />, {
      durum,
      isleyiciler: { tablolar: yuklenmesin ? () => new Promise(() => {}) : ({ adlar }) => tabloCevabi(adlar, satirlar) },
    });
    await bekle();
    return kur;
  }
  const menu = () => [...document.querySelectorAll(".mn")].map((a) => a.textContent);
  const vurgulu = () => document.querySelector(".mn.on")?.textContent;
  const tus = (ozellik) => fireEvent.keyDown(window, ozellik);
  const menuden = (ad) => fireEvent.click(screen.getByText(ad, { selector: ".mn span" }));

  it("shows every entry with its group headings, the badges and the user box", async () => {
    await anaDuzen({
      durum: durumOlustur({ reddedilen: 1, cakisma: 2, kullanici: { ad: "ismail çelik kaya", rol: "admin" } }),
      satirlar: {
        members: [uye("m1"), uye("m2"), uye("m3", { status: "passive" }), uye("m4", { archived_at: "2025-01-01" })],
        service_requests: [{ status: "pending" }, { status: "done" }],
        member_feedback: [{ status: "new" }],
        fault_reports: [{ status: "onay_bekliyor" }],
        member_documents: [
          { yukleyen_tur: "uye", incelendi_at: null },
          { yukleyen_tur: "uye", incelendi_at: "2026-01-01" },
          { yukleyen_tur: "ofis" },
        ],
      },
    });
    expect(menu()).toEqual([
      "Kontrol Paneli",
      "Canlı Kamera",
      "Yediemin Deposu",
      "Yediemin Rapor",
      "Üyeler2",
      "Misafir Tekneler",
      "Tekneler",
      "Evraklar1",
      "Peron Durumu",
      "Rezervasyonlar",
      "Sözleşmeler",
      "Sayaç Okuma",
      "Borç & Tahsilat",
      "Gelir / Gider",
      "Kasa & Makbuzlar",
      "Talepler & Şikayetler3",
      "İş Emirleri",
      "Duyuru / SMS",
      "Senkron Merkezi3",
      "Ayarlar",
    ]);
    expect([...document.querySelectorAll(".grup")].map((g) => g.textContent)).toEqual([
      "Yediemin Deposu",
      "Üyeler & Tekneler",
      "Liman",
      "Finans",
      "Operasyon",
    ]);
    expect(document.querySelector(".say.mavi").textContent).toBe("2");
    expect(vurgulu()).toBe("Kontrol Paneli");
    expect(document.querySelector(".av").textContent).toBe("İÇ");
    expect(document.querySelector(".yan-detay").textContent).toBe("Yönetici · Ofis-PC1");
    expect(document.querySelector(".kurum-rozet").textContent).toBe("K");
    expect(document.querySelector(".kurum-tur").textContent).toBe("Marina");
    expect(document.querySelector(".surum").textContent).toBe("v1.0.10");
  });

  it("the members badge shows 0 and the others hide at 0", async () => {
    await anaDuzen();
    expect([...document.querySelectorAll(".say")].map((s) => s.textContent)).toEqual(["0"]);
  });

  it.each([
    ["all three request modules off hides talep", ["hizmet_talepleri", "oneri_sikayet", "ariza"], false],
    ["one of them still on keeps it", ["hizmet_talepleri", "oneri_sikayet"], true],
    ["a value that is no list switches nothing off", "ariza", true],
  ])("%s", async (_, kapali, gorunur) => {
    await anaDuzen({ durum: durumOlustur({ moduller_kapali: kapali }) });
    expect(menu().includes("Talepler & Şikayetler")).toBe(gorunur);
  });

  it("menudeGorunur hides an entry only when all of its modules are off", () => {
    const misafir = menuOgeleri.find((m) => m.id === "misafir");
    const pano = menuOgeleri.find((m) => m.id === "pano");
    expect(menudeGorunur(misafir, ["peronlar"])).toBe(false);
    expect(menudeGorunur(pano, ["peronlar", "kamera"])).toBe(true);
    expect(menuOgeleri).toHaveLength(20);
  });

  it("pages not built show the placeholder, and the page area waits for the tables", async () => {
    await anaDuzen({ yuklenmesin: true });
    expect(screen.getByText("Veriler açılıyor…")).toBeTruthy();
    cleanup();
    await anaDuzen();
    menuden("Tekneler");
    expect(screen.getByRole("heading", { name: "Tekneler" })).toBeTruthy();
    expect(screen.getByText("Masaüstü programın bir sonraki sürümünde")).toBeTruthy();
    expect(screen.getByText("Tekneler yakında masaüstünde")).toBeTruthy();
  });

  it("quick search: typing on the dashboard opens members, tekne empties it, uyeler keeps it, Escape clears it", async () => {
    await anaDuzen();
    const ara = screen.getByPlaceholderText("Hızlı ara…");
    fireEvent.change(ara, { target: { value: "ayşe" } });
    expect(depoYoklayici.deger.sayfa).toBe("uyeler");
    expect(vurgulu()).toBe("Üyeler0");
    menuden("Üyeler");
    expect(ara.value).toBe("ayşe");
    menuden("Tekneler");
    expect(ara.value).toBe("");
    fireEvent.change(ara, { target: { value: "poyraz" } });
    fireEvent.keyDown(ara, { key: "Escape" });
    expect(ara.value).toBe("");
    tus({ key: "k", ctrlKey: true });
    expect(document.activeElement).toBe(ara);
  });

  it("keys: F2 opens the new-member form under uyeler, F4 the collection dialog unless record entry is closed, Ctrl+L locks", async () => {
    const { kopru } = await anaDuzen();
    tus({ key: "F2" });
    expect(depoYoklayici.deger.sayfa).toBe("yeniuye");
    expect(vurgulu()).toBe("Üyeler0");
    expect(tus({ key: "F4" })).toBe(false);
    expect(screen.getByRole("dialog", { name: "Borç & Tahsilat" })).toBeTruthy();
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();

    kopru.isle("kilitle", () => ({ ok: true }));
    tus({ key: "L", ctrlKey: true });
    expect(kopru.adlar()).toContain("kilitle");

    act(() => kopru.yayinla("durum", durumOlustur({ kayit_kapali: true })));
    expect(tus({ key: "F4" })).toBe(false);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("window events open the shared dialogs one at a time and the delete-PIN dialog", async () => {
    await anaDuzen();
    act(() => window.dispatchEvent(new CustomEvent("rezervasyon-ac", { detail: { peron: null, misafir: true } })));
    expect(screen.getByRole("dialog", { name: "Misafir Tekneler" })).toBeTruthy();
    act(() => window.dispatchEvent(new CustomEvent("gelirgider-ac", { detail: {} })));
    expect(screen.getAllByRole("dialog").map((d) => d.getAttribute("aria-label"))).toEqual(["Gelir / Gider"]);
    act(() => window.dispatchEvent(new CustomEvent("sil-ac", { detail: { tur: "borc", kayit: "d1", baslik: "Aidat" } })));
    expect(screen.getByRole("dialog", { name: "Borcu sil" })).toBeTruthy();
    fireEvent.click(within(screen.getByRole("dialog", { name: "Borcu sil" })).getByText("Vazgeç"));
    expect(screen.queryByRole("dialog", { name: "Borcu sil" })).toBeNull();
  });

  it("sets the window title from the marina's name", async () => {
    const { kopru } = await anaDuzen();
    expect(kopru.pencereCagrilari).toContainEqual(["basligiAyarla", "Kalamış Marina — Dokvara"]);
    act(() => kopru.yayinla("durum", durumOlustur({ marina: null })));
    expect(kopru.pencereCagrilari.at(-1)).toEqual(["basligiAyarla", "Dokvara"]);
  });

  it("the title bar's buttons reach the window; the user menu offers its three choices", async () => {
    const { kopru } = await anaDuzen();
    for (const ad of ["Küçült", "Ekranı kapla", "Kapat"]) fireEvent.click(screen.getByTitle(ad));
    expect(kopru.pencereCagrilari.slice(-3)).toEqual([["kucult"], ["buyutmeyiDegistir"], ["kapat"]]);
    expect(document.querySelector(".baslik").hasAttribute("data-surukle")).toBe(true);
    expect(document.querySelector(".pencere-dugmeleri").hasAttribute("data-surukle-yok")).toBe(true);

    fireEvent.click(screen.getByTitle("Seçenekler"));
    expect(screen.getAllByRole("menuitem").map((m) => m.textContent)).toEqual([
      "Çıkış yap (Ctrl+L)",
      "Senkron Merkezi",
      "Farklı marina ile bağlan",
    ]);
    fireEvent.click(screen.getByRole("menuitem", { name: "Farklı marina ile bağlan" }));
    expect(depoYoklayici.deger.sayfa).toBe("senk");
    expect(screen.queryByRole("menu")).toBeNull();
  });
});

describe("page-wide blockers", () => {
  it("the context menu opens only in text fields; F5, Ctrl+R and Ctrl+P are swallowed", () => {
    const birak = sayfaEngelleriniKur();
    render(
      <div>
        <input type="text" aria-label="ad" />
        <textarea aria-label="not" />
        <p>yazı</p>
      </div>,
    );
    try {
      expect(fireEvent.contextMenu(screen.getByLabelText("ad"))).toBe(true);
      expect(fireEvent.contextMenu(screen.getByLabelText("not"))).toBe(true);
      expect(fireEvent.contextMenu(screen.getByText("yazı"))).toBe(false);
      for (const ozellik of [{ key: "F5" }, { key: "r", ctrlKey: true }, { key: "P", ctrlKey: true }]) {
        expect(fireEvent.keyDown(screen.getByText("yazı"), ozellik)).toBe(false);
      }
      expect(fireEvent.keyDown(screen.getByLabelText("ad"), { key: "r" })).toBe(true);
    } finally {
      birak();
    }
  });
});

it("the sprite holds the 46 stroke-only icons", () => {
  const { container } = render(<SimgeKaynagi />);
  const semboller = container.querySelectorAll("symbol");
  expect(simgeAdlari).toHaveLength(46);
  expect(semboller).toHaveLength(46);
  for (const s of semboller) {
    expect(s.id).toMatch(/^i-[a-z]+$/);
    expect(s.getAttribute("viewBox")).toBe("0 0 24 24");
    expect(s.children.length).toBeGreaterThan(0);
    expect(s.querySelector("[fill]")).toBeNull();
  }
  // Every icon the frame names exists.
  for (const m of menuOgeleri) expect(simgeSvg[m.ikon]).toBeTruthy();
});
