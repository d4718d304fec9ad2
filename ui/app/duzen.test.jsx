import { StrictMode } from "react";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { bekle, depoIleKur, depoYoklayici, durumOlustur, tabloCevabi } from "../frame/testAraclari.jsx";
import { sahteKopruKur } from "../frame/sahteKopru.js";
import { AnaDuzen } from "./AnaDuzen.jsx";
import { KokYonlendirici, ProgramKoku } from "./KokYonlendirici.jsx";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.dokvara;
  localStorage.clear();
});

describe("the sync pill", () => {
  it("shows in the title bar only with a finished first download, and goes to the sync centre", async () => {
    await depoIleKur(<AnaDuzen />, { durum: durumOlustur({ bekleyen: 1 }), isleyiciler: { tablolar: () => ({}) } });
    const hap = screen.getAllByTitle("Senkron Merkezi").find((b) => b.matches("button.senk"));
    expect(hap.className).toBe("senk calisiyor");
    fireEvent.click(hap);
    expect(depoYoklayici.deger.sayfa).toBe("senk");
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

  it("after the session is changed, the next enrolment opens on the dashboard", async () => {
    const { durumGonder } = await kok(durumOlustur());
    expect(ekran()).toBe("ana");
    fireEvent.click(screen.getByText("Üyeler", { selector: ".mn span" }));
    expect(document.querySelector(".mn.on").textContent).toMatch(/^Üyeler/);
    durumGonder({ etkin: false, acik: false });
    expect(ekran()).toBe("Etkinleştirme");
    durumGonder(durumOlustur());
    await bekle();
    expect(document.querySelector(".mn.on").textContent).toBe("Kontrol Paneli");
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

  it("pages not built show the placeholder, and the page area waits for the tables", async () => {
    await anaDuzen({ yuklenmesin: true });
    expect(screen.getByText("Veriler açılıyor…")).toBeTruthy();
    cleanup();
    await anaDuzen();
    act(() => depoYoklayici.deger.git("bilinmeyen"));
    expect(screen.getByRole("heading", { name: "Kontrol Paneli" })).toBeTruthy();
    expect(screen.getByText("Masaüstü programın bir sonraki sürümünde")).toBeTruthy();
    expect(screen.getByText("Kontrol Paneli yakında masaüstünde")).toBeTruthy();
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
    // Ctrl+K focuses the field without letting the focus scroll the frame;
    // a sidebar scrolled past it comes back just far enough to show it.
    const odak = vi.spyOn(ara, "focus");
    const yan = document.querySelector(".yan");
    yan.scrollTop = 300;
    yan.getBoundingClientRect = () => ({ top: 40, bottom: 700 });
    ara.getBoundingClientRect = () => ({ top: -100, bottom: -64 });
    tus({ key: "k", ctrlKey: true });
    expect(document.activeElement).toBe(ara);
    expect(odak).toHaveBeenCalledWith({ preventScroll: true });
    expect(yan.scrollTop).toBe(148);
  });

  it("keys: F2 opens the new-member form under uyeler, F4 the collection dialog unless record entry is closed, Ctrl+L locks", async () => {
    const { kopru } = await anaDuzen();
    tus({ key: "F2" });
    expect(depoYoklayici.deger.sayfa).toBe("yeniuye");
    expect(vurgulu()).toBe("Üyeler0");
    expect(tus({ key: "F4" })).toBe(false);
    expect(screen.getByRole("dialog", { name: "Tahsilat al" })).toBeTruthy();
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
    expect(screen.getByRole("dialog", { name: "Misafir tekne girişi" })).toBeTruthy();
    act(() => window.dispatchEvent(new CustomEvent("gelirgider-ac", { detail: {} })));
    expect(screen.getAllByRole("dialog").map((d) => d.getAttribute("aria-label"))).toEqual(["Yeni gelir / gider"]);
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

  it("the options menu closes by Escape and by a press outside, not by a press inside", async () => {
    await anaDuzen();
    const ac = () => fireEvent.click(screen.getByTitle("Seçenekler"));
    ac();
    fireEvent.mouseDown(screen.getByRole("menu"));
    expect(screen.getByRole("menu")).toBeTruthy();
    tus({ key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    ac();
    fireEvent.mouseDown(document.querySelector("main.ic"));
    expect(screen.queryByRole("menu")).toBeNull();
    ac();
    ac();
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("the maximise button shows its restore state while the window is maximised", async () => {
    const { kopru } = await anaDuzen();
    expect(screen.getByTitle("Ekranı kapla").textContent).toBe("☐");
    let buyutulmus = true;
    window.dokvara.pencere.durum = () => Promise.resolve({ buyutulmus, tamEkran: false, olcek: 1 });
    await act(async () => window.dispatchEvent(new Event("resize")));
    expect(screen.getByTitle("Önceki boyutuna getir").textContent).toBe("❐");
    fireEvent.click(screen.getByTitle("Önceki boyutuna getir"));
    expect(kopru.pencereCagrilari.at(-1)).toEqual(["buyutmeyiDegistir"]);
    buyutulmus = false;
    await act(async () => window.dispatchEvent(new Event("resize")));
    expect(screen.getByTitle("Ekranı kapla")).toBeTruthy();
  });
});

const INDIRILIYOR = durumOlustur({ ilk_tamam: false });
const KALDIRILMIS = "Bu bilgisayarın bağlantısı web panelinden kaldırılmış.";

describe("the way back from a download that cannot succeed", () => {
  // The root switch decides the screen from the status; the removal makes the
  // backend not enrolled, so the status itself brings activation back.
  async function kok() {
    let durum = INDIRILIYOR;
    const kur = await depoIleKur(<KokYonlendirici />, {
      isleyiciler: { durum: () => durum, ilk_esitleme: () => Promise.reject(KALDIRILMIS), karsilama: () => new Promise(() => {}) },
    });
    await bekle();
    const kaldirildi = () => {
      durum = { ...INDIRILIYOR, etkin: false, acik: false };
    };
    return { ...kur, kaldirildi };
  }
  const geri = () => screen.getByRole("button", { name: /Marina kodu ekranına dön|Kaldırılıyor…/ });

  it("removes this computer's connection and shows activation", async () => {
    const e = await kok();
    expect(screen.getByRole("alert").firstChild.textContent).toBe(KALDIRILMIS);
    fireEvent.click(geri());
    await bekle();
    expect(e.kopru.acikCagriSayisi("cihazi_kaldir")).toBe(1);
    expect(geri().textContent).toBe("Kaldırılıyor…");
    expect(geri().disabled).toBe(true);
    expect(screen.getByRole("button", { name: "Tekrar dene" }).disabled).toBe(true);

    e.kaldirildi();
    e.kopru.cevapla("cihazi_kaldir", { ok: true });
    await bekle();
    expect(screen.getByText("Programı etkinleştirin")).toBeTruthy();
    expect(e.kopru.adlar().filter((a) => a === "ilk_esitleme")).toHaveLength(1);
  });

  it("a failed removal shows its text and leaves both ways open", async () => {
    const e = await kok();
    e.kopru.isle("cihazi_kaldir", () => Promise.reject("Veritabanı kilidi bozuldu."));
    fireEvent.click(geri());
    await bekle();
    expect(screen.getByRole("alert").firstChild.textContent).toBe("Veritabanı kilidi bozuldu.");
    expect(geri().disabled).toBe(false);
    expect(screen.getByRole("button", { name: "Tekrar dene" }).disabled).toBe(false);
    expect(screen.queryByText("Programı etkinleştirin")).toBeNull();
  });
});
