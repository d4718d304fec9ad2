import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { bekle } from "../frame/testAraclari.jsx";
import { TahsilatPenceresi } from "./TahsilatPenceresi.jsx";
import { baskilariTemizle, baskiyiBekle, gunSonra, kur, yaziciKur } from "./finansDeneme.jsx";

afterEach(() => {
  cleanup();
  delete window.dokvara;
  baskilariTemizle();
});

const komutlar = (kopru) => kopru.cagrilar.filter((c) => c.ad === "komut").map((c) => c.args);
const tutarAlani = () => screen.getByLabelText("Tahsil edilen tutar (₺)");
const kaydet = async (ad = "Kaydet ve yazdır") => {
  fireEvent.click(screen.getByRole("button", { name: ad }));
  await bekle();
};

async function ac({ uye = "u-ali", komut, durum } = {}) {
  const kapat = vi.fn();
  const baskilar = yaziciKur();
  const s = await kur(<TahsilatPenceresi uyeBaslangic={uye} kapat={kapat} />, {
    durum,
    tablolar: {
      boats: [{ _u: "b1", _sid: 5, name: "Poyraz", member_id: 1, pier_id: 7 }],
      piers: [{ _u: "p7", _sid: 7, name: "A-07" }],
    },
    isleyiciler: komut ? { komut } : {},
  });
  return { ...s, kapat, baskilar };
}

describe("the collection dialog", () => {
  it("starts with the member's open total and previews it oldest first", async () => {
    await ac();
    expect(screen.getByRole("dialog", { name: "Tahsilat al" })).toBeTruthy();
    expect(screen.getByText("Ali Kaya · Üye no U-001 · Poyraz (A-07)")).toBeTruthy();
    expect(screen.getByText("Toplam borç · 2 kalem")).toBeTruthy();
    expect(tutarAlani().value).toBe("1800,00");
    expect(screen.queryByLabelText("Üye")).toBeNull();

    fireEvent.change(tutarAlani(), { target: { value: "1.200" } });
    const dagitim = within(screen.getByLabelText("Borçlara dağılım"));
    expect(dagitim.getByText("Ocak aidatı")).toBeTruthy();
    expect(dagitim.getByText("1.000,00 ₺")).toBeTruthy();
    expect(dagitim.getByText("200,00 ₺ (kısmi)")).toBeTruthy();

    fireEvent.change(tutarAlani(), { target: { value: "2000" } });
    expect(dagitim.getByText("Fazla ödeme · üye bakiyesine alacak")).toBeTruthy();
    expect(dagitim.getByText("200,00 ₺")).toBeTruthy();
  });

  it("lets a member be chosen when none was given and fills in that member's total", async () => {
    await ac({ uye: null });
    expect(screen.getByText("Önce üyeyi seçin")).toBeTruthy();
    expect(screen.getByRole("button", { name: /Kaydet/ }).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Üye"), { target: { value: "aYSE" } });
    const secenekler = screen.getAllByRole("option");
    expect(secenekler.map((o) => o.textContent)).toEqual(["Ayşe Demir · U-002"]);
    fireEvent.click(secenekler[0]);
    expect(screen.getByText("Açık borcu yok")).toBeTruthy();
    expect(tutarAlani().value).toBe("");
  });

  it.each([
    ["0", "0", "Tutar girin."],
    ["-5", "5", null],
    ["abc", "", "Tutar girin."],
  ])("the amount %s types as %s", async (yazilan, gorunen, hata) => {
    const { kopru } = await ac({ komut: () => ({ durum: "gonderildi", id: "x", sonuc: { makbuzlar: [] } }) });
    fireEvent.change(tutarAlani(), { target: { value: yazilan } });
    expect(tutarAlani().value).toBe(gorunen);
    await kaydet();
    if (hata) {
      expect(screen.getByRole("alert").textContent).toBe(hata);
      expect(komutlar(kopru)).toEqual([]);
    } else expect(komutlar(kopru)[0].veri.tutar).toBe(5);
  });

  it.each([
    ["tomorrow", gunSonra(1), "Tahsilat tarihi bugünden ileri olamaz."],
    ["a cleared field", "", "Tahsilat tarihini girin."],
  ])("refuses %s as the date and sends nothing", async (_, tarih, hata) => {
    const { kopru } = await ac();
    fireEvent.change(screen.getByLabelText("Tarih"), { target: { value: tarih } });
    await kaydet();
    expect(screen.getByRole("alert").textContent).toBe(hata);
    expect(komutlar(kopru)).toEqual([]);
  });

  it("sends the amount rounded to kuruş and prints the server's receipts", async () => {
    const makbuzlar = [
      { no: "MKB-2026-000123", tarih: "2026-05-14 09:15:00", baslik: "Borç tahsilatı", aciklama: "Ocak aidatı", tutar: 1234.57, odeme_sekli: "havale" },
      { no: "MKB-2026-000124", tarih: "2026-05-14 09:15:00", baslik: "Borç tahsilatı", aciklama: null, tutar: 1, odeme_sekli: "havale" },
    ];
    const { kopru, kapat, baskilar } = await ac({ komut: () => ({ durum: "gonderildi", id: "op", sonuc: { makbuzlar } }) });
    fireEvent.change(tutarAlani(), { target: { value: "1.234,567" } });
    fireEvent.click(screen.getByRole("button", { name: "Havale / EFT" }));
    fireEvent.change(screen.getByLabelText("Açıklama"), { target: { value: "  Ocak  " } });
    await kaydet();

    expect(komutlar(kopru)).toEqual([
      {
        ad: "tahsilat",
        veri: { uye: "u-ali", tutar: 1234.57, odeme_sekli: "havale", tarih: gunSonra(0), notlar: "Ocak" },
        ozet: "Tahsilat · Ali Kaya · 1.234,57 ₺",
        bekle: true,
      },
    ]);
    expect(kapat).toHaveBeenCalled();
    expect(screen.getByRole("status").textContent).toBe("Tahsilat kaydedildi · makbuz MKB-2026-000123, MKB-2026-000124");
    await baskiyiBekle();
    expect(baskilar).toHaveLength(1);
    expect(baskilar[0].sayfalar).toBe(2);
    const metin = baskilar[0].metin;
    for (const parca of [
      "Tahsilat Makbuzu",
      "Kalamış Marina A.Ş.",
      "MKB-2026-000123",
      "Ali Kaya · Üye no U-001",
      "Havale / EFT",
      "1.234,57 ₺",
      "Yalnız bin iki yüz otuz dört Türk lirası elli yedi kuruş",
      "Teslim alan · Ayşe Yıldız",
      "Dokvara Masaüstü · Ofis-PC1",
    ])
      expect(metin).toContain(parca);
  });

  it("a sent answer without receipts toasts an empty number list and prints nothing", async () => {
    const { baskilar } = await ac({ komut: () => ({ durum: "gonderildi", id: "op", sonuc: null }) });
    await kaydet();
    expect(screen.getByRole("status").textContent).toBe("Tahsilat kaydedildi · makbuz ");
    await baskiyiBekle();
    expect(baskilar).toEqual([]);
  });

  it("a queued answer prints a provisional receipt numbered by the operation id", async () => {
    const { baskilar, kapat } = await ac({
      durum: { cevrimici: false },
      komut: () => ({ durum: "bekliyor", hata: null, id: "9c2e4f1a-0000-4000-8000-000000000000", sonuc: null }),
    });
    expect(screen.getByText("bağlantı gelince verilir")).toBeTruthy();
    expect(screen.getByText(/İnternet yok: tahsilat sıraya alınır/)).toBeTruthy();
    fireEvent.change(tutarAlani(), { target: { value: "1,999" } });
    await kaydet();
    expect(kapat).toHaveBeenCalled();
    expect(screen.getByRole("status").textContent).toMatch(/^Tahsilat bu bilgisayara kaydedildi/);
    await baskiyiBekle();
    const metin = baskilar[0].metin;
    expect(metin).toContain("Geçici Tahsilat Belgesi");
    expect(metin).toContain("GEÇİCİ-9C2E4F1A");
    expect(metin).toContain("2,00 ₺");
    expect(metin).toContain("Yalnız iki Türk lirası");
    expect(metin).not.toContain("kuruş");
    expect(metin).toContain("internet bağlantısı yokken düzenlenmiştir");
  });

  it("keeps a refusal or a failure inside the dialog, and sends once however often it is clicked", async () => {
    let cevap = { durum: "reddedildi", hata: "Üye <b>pasif</b>.", id: "op", sonuc: null };
    const { kopru, kapat, baskilar } = await ac({ komut: () => cevap });
    await kaydet();
    expect(screen.getByRole("alert").textContent).toBe("Üye <b>pasif</b>.");
    cevap = { durum: "reddedildi", hata: null };
    await kaydet();
    expect(screen.getByRole("alert").textContent).toBe("Sunucu tahsilatı kabul etmedi.");
    kopru.isle("komut", () => Promise.reject("Oturum kilitli."));
    await kaydet();
    expect(screen.getByRole("alert").textContent).toBe("Oturum kilitli.");
    expect(kapat).not.toHaveBeenCalled();
    await baskiyiBekle();
    expect(baskilar).toEqual([]);

    // A slow server: the second click while the first waits sends nothing.
    kopru.cagrilar.length = 0;
    kopru.isle("komut", () => new Promise(() => {}));
    fireEvent.click(screen.getByRole("button", { name: "Kaydet ve yazdır" }));
    fireEvent.click(screen.getByRole("button", { name: "Kaydet ve yazdır" }));
    await bekle();
    expect(komutlar(kopru)).toHaveLength(1);
  });

  it("without printing the button reads Kaydet and nothing is printed", async () => {
    const { baskilar } = await ac({ komut: () => ({ durum: "bekliyor", id: "abcdef123", sonuc: null }) });
    fireEvent.click(screen.getByRole("checkbox", { name: "Makbuz yazdır (A4)" }));
    await kaydet("Kaydet");
    await baskiyiBekle();
    expect(baskilar).toEqual([]);
  });
});
