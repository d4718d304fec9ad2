import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { BAGLANTI_YOK_METNI, DurumBandi, senkDurumu } from "./durumBandi.jsx";
import { sayfaEngelleriniKur } from "./engeller.js";
import { menudeGorunur, menuOgeleri } from "./menu.js";
import { SayfaCercevesi } from "./SayfaCercevesi.jsx";
import { simgeAdlari, SimgeKaynagi, simgeSvg } from "./Simge.jsx";
import { depoIleKur, depoYoklayici, durumOlustur } from "./testAraclari.jsx";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.dokvara;
});

const DISK_DOLU = "Disk dolu: değişiklik kaydedilemedi. Diskte yer açıp yeniden deneyin.";

describe("the sync pill", () => {
  const ON = "2026-03-10T09:05:00+03:00";
  it.each([
    ["record entry closed", { kayit_kapali: true, bekleyen: 3, cevrimici: false }, "kapali", "Kayıt girişi kapalı · 3 işlem bekliyor"],
    ["a sync error while online", { son_hata: "Sunucu yanıt vermedi.", bekleyen: 2 }, "kapali", "Eşitlenemiyor"],
    ["syncing despite an old error", { esitleniyor: true, son_hata: "x" }, "calisiyor", "Eşitleniyor…"],
    ["online with queued work", { bekleyen: 4 }, "calisiyor", "4 işlem gönderiliyor"],
    ["online and synced", { son_eslesme: ON }, "", "Çevrimiçi · Eşitlendi 09:05"],
    ["offline with a sync flag and queued work", { cevrimici: false, esitleniyor: true, bekleyen: 2 }, "off", "Çevrimdışı · 2 işlem bekliyor"],
    ["offline, the missing connection is no other fault", { cevrimici: false, son_hata: BAGLANTI_YOK_METNI, kalan_dk: 90 }, "off", "Çevrimdışı · 1 sa 30 dk kaldı"],
    ["offline after a local fault", { cevrimici: false, son_hata: DISK_DOLU, bekleyen: 1 }, "kapali", "Eşitlenemiyor"],
    ["offline without a time left", { cevrimici: false, kalan_dk: undefined }, "off", "Çevrimdışı · 0 dk kaldı"],
  ])("%s", (_, ekler, sinif, metin) => {
    expect(senkDurumu(durumOlustur(ekler))).toEqual({ sinif, metin });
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
      // The first cycle of a run failed on the disk: cevrimici is still
      // false, yet the fault is not the connection.
      "a local fault before any successful cycle",
      { cevrimici: false, son_hata: DISK_DOLU, bekleyen: 2 },
      "Eşitleme yapılamıyor: " + DISK_DOLU,
      "Tekrar dene",
      true,
    ],
    [
      "offline after a failed cycle that found no connection",
      { cevrimici: false, son_hata: BAGLANTI_YOK_METNI, kalan_dk: 30 },
      "İnternet bağlantısı yok — çalışmaya devam edebilirsiniz. Çakışmayı önlemek için 30 dk içinde bağlanmazsanız kayıt girişi kapanır.",
      "Bekleyenleri gör",
      false,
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

describe("the menu", () => {
  it("menudeGorunur hides an entry only when all of its modules are off", () => {
    const misafir = menuOgeleri.find((m) => m.id === "misafir");
    const pano = menuOgeleri.find((m) => m.id === "pano");
    expect(menudeGorunur(misafir, ["peronlar"])).toBe(false);
    expect(menudeGorunur(pano, ["peronlar", "kamera"])).toBe(true);
    expect(menuOgeleri).toHaveLength(20);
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
