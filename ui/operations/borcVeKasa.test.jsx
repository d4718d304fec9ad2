import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { bekle, durumOlustur } from "../frame/testAraclari.jsx";
import { BorcPenceresi } from "./BorcPenceresi.jsx";
import { BorclarSayfasi } from "./BorclarSayfasi.jsx";
import { GelirGiderPenceresi } from "./GelirGiderPenceresi.jsx";
import { GelirGiderSayfasi } from "./GelirGiderSayfasi.jsx";
import { KasaSayfasi } from "./KasaSayfasi.jsx";
import { baskilariTemizle, baskiyiBekle, gunSonra, komutSatiri, kur, yaziciKur } from "./finansDeneme.jsx";

afterEach(() => {
  cleanup();
  delete window.dokvara;
  baskilariTemizle();
});

const komutlar = (kopru) => kopru.cagrilar.filter((c) => c.ad === "komut").map((c) => c.args);
const tikla = async (ad) => {
  fireEvent.click(screen.getByRole("button", { name: ad }));
  await bekle();
};
const satirlar = () => screen.getAllByRole("row").slice(1);
const bugun = gunSonra(0);
const [yil, ay] = [bugun.slice(0, 4), Number(bugun.slice(5, 7))];
const AYLAR = ["Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"];

describe("the debt dialog", () => {
  it("writes the monthly due's title, keeps it when the kind changes and then sends no period", async () => {
    const { kopru } = await kur(<BorcPenceresi uyeBaslangic="u-ali" kapat={vi.fn()} />, {
      tablolar: { boats: [{ _u: "b1", _sid: 5, name: "Poyraz", member_id: 1 }] },
      isleyiciler: { komut: () => ({ durum: "gonderildi", id: "x" }) },
    });
    const baslik = screen.getByLabelText("Açıklama");
    expect(baslik.value).toBe(`${yil} ${AYLAR[ay - 1]} Aidatı`);
    fireEvent.change(screen.getByLabelText("Dönem ayı"), { target: { value: "11" } });
    fireEvent.change(screen.getByLabelText("Dönem yılı"), { target: { value: "2o27x" } });
    expect(screen.getByLabelText("Dönem yılı").value).toBe("227");
    fireEvent.change(screen.getByLabelText("Dönem yılı"), { target: { value: "2027" } });
    expect(baslik.value).toBe("2027 Kasım Aidatı");

    fireEvent.click(screen.getByRole("button", { name: "Ceza" }));
    expect(screen.queryByLabelText("Dönem yılı")).toBeNull();
    expect(baslik.value).toBe("2027 Kasım Aidatı");
    fireEvent.change(screen.getByLabelText("Tutar (₺)"), { target: { value: "250,005" } });
    fireEvent.change(screen.getByLabelText("Tekne (isteğe bağlı)"), { target: { value: "b1" } });
    await tikla("Kaydet");
    expect(komutlar(kopru)[0]).toEqual({
      ad: "borc_ekle",
      veri: {
        uye: "u-ali",
        tekne: "b1",
        due_type: "ceza",
        title: "2027 Kasım Aidatı",
        amount: 250.01,
        due_date: bugun,
        period_year: null,
        period_month: null,
        notes: null,
      },
      ozet: "Borç · Ali Kaya · 2027 Kasım Aidatı · 250,01 ₺",
      bekle: true,
    });
    expect(screen.getByRole("status").textContent).toBe("Borç kaydedildi · üyeye bildirim gönderildi");
  });

  it("checks member, title, amount and due date in turn, and sends periods as numbers for a monthly due", async () => {
    const { kopru } = await kur(<BorcPenceresi uyeBaslangic={null} kapat={vi.fn()} />, {
      isleyiciler: { komut: () => ({ durum: "reddedildi", hata: "Bu dönem için aidat zaten var." }) },
    });
    const hata = () => screen.getByRole("alert").textContent;
    await tikla("Kaydet");
    expect(hata()).toBe("Üye seçin.");
    fireEvent.click(screen.getByRole("option", { name: /Ali Kaya/ }));
    fireEvent.change(screen.getByLabelText("Açıklama"), { target: { value: "  " } });
    await tikla("Kaydet");
    expect(hata()).toBe("Açıklama girin.");
    fireEvent.change(screen.getByLabelText("Açıklama"), { target: { value: "Mart aidatı" } });
    await tikla("Kaydet");
    expect(hata()).toBe("Tutar girin.");
    fireEvent.change(screen.getByLabelText("Tutar (₺)"), { target: { value: "1500" } });
    fireEvent.change(screen.getByLabelText("Vade"), { target: { value: "" } });
    await tikla("Kaydet");
    expect(hata()).toBe("Vade tarihini girin.");
    expect(komutlar(kopru)).toEqual([]);
    fireEvent.change(screen.getByLabelText("Vade"), { target: { value: "2026-03-10" } });
    await tikla("Kaydet");
    expect(komutlar(kopru)[0].veri).toMatchObject({ period_year: Number(yil), period_month: ay, due_date: "2026-03-10" });
    expect(hata()).toBe("Bu dönem için aidat zaten var.");
  });
});

describe("the income and expense dialog", () => {
  it("resets the category with the direction, never offers an overpayment, and sends the entry", async () => {
    const kapat = vi.fn();
    const { kopru } = await kur(<GelirGiderPenceresi yonBaslangic="expense" kapat={kapat} />, {
      isleyiciler: { komut: () => ({ durum: "bekliyor", id: "x" }) },
    });
    const kategori = screen.getByLabelText("Kategori");
    expect(kategori.value).toBe("bakim");
    fireEvent.click(screen.getByRole("button", { name: "Gelir" }));
    expect(kategori.value).toBe("hizmet");
    expect(within(kategori).queryByText("Fazla Ödeme")).toBeNull();
    expect(screen.queryByRole("button", { name: "Online kart" })).toBeNull();

    await tikla("Kaydet");
    expect(screen.getByRole("alert").textContent).toBe("Tutar girin.");
    fireEvent.change(screen.getByLabelText("Tutar (₺)"), { target: { value: "1.800" } });
    await tikla("Kaydet");
    expect(screen.getByRole("alert").textContent).toBe("Açıklama girin.");
    fireEvent.change(screen.getByLabelText("Açıklama"), { target: { value: " Misafir bağlama " } });
    fireEvent.change(screen.getByLabelText("Belge / referans no"), { target: { value: " F-12 " } });
    fireEvent.change(screen.getByLabelText("İlgili üye (isteğe bağlı)"), { target: { value: "u-ayse" } });
    await tikla("Kaydet");
    expect(komutlar(kopru)[0]).toEqual({
      ad: "gelir_gider",
      veri: {
        direction: "income",
        category: "hizmet",
        amount: 1800,
        transaction_date: bugun,
        description: "Misafir bağlama",
        payment_method: "nakit",
        reference_no: "F-12",
        uye: "u-ayse",
      },
      ozet: "Gelir · Misafir bağlama · 1.800,00 ₺",
      bekle: true,
    });
    expect(kapat).toHaveBeenCalled();
    expect(screen.getByRole("status").textContent).toBe("Kasa kaydı sıraya alındı · bağlantı gelince gönderilecek");
  });
});

describe("the debts page", () => {
  it("shows the figures, the queued collections first on every tab, and opens the dialogs", async () => {
    const sirada = komutSatiri("op-1", "tahsilat", { uye: "u-ali", tutar: 300, odeme_sekli: "havale", tarih: bugun, notlar: "Ocak" });
    await kur(<BorclarSayfasi />, { komutlar: [sirada, { ...sirada, id: "op-2", durum: "gonderildi" }] });
    expect(screen.getByText("1 borçlu üye · 1.800,00 ₺ açık bakiye")).toBeTruthy();
    expect(screen.getByText("Vadesi geçmiş", { selector: ".etiket" })).toBeTruthy();

    const ilk = satirlar()[0];
    expect(ilk.className).toBe("fin-sirada");
    expect(within(ilk).getByText("Tahsilat · Havale / EFT · Ocak")).toBeTruthy();
    expect(within(ilk).getByText("+ 300,00 ₺")).toBeTruthy();
    expect(within(ilk).getByText("Sırada")).toBeTruthy();
    expect(satirlar()).toHaveLength(3);
    expect(within(satirlar()[1]).getByText("40 gün gecikti")).toBeTruthy();

    fireEvent.click(screen.getByRole("tab", { name: "Ödenmiş" }));
    expect(satirlar()).toHaveLength(2);
    expect(within(satirlar()[1]).getByText("Ödendi")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Üye adı, üye no veya açıklama…"), { target: { value: "zzz" } });
    expect(satirlar()).toHaveLength(1);

    fireEvent.click(screen.getByRole("tab", { name: "Açık" }));
    fireEvent.change(screen.getByLabelText("Üye adı, üye no veya açıklama…"), { target: { value: "şubat" } });
    fireEvent.click(within(satirlar()[1]).getByRole("button", { name: "Tahsil et" }));
    await bekle();
    expect(screen.getByRole("dialog", { name: "Tahsilat al" })).toBeTruthy();
    expect(screen.getByLabelText("Tahsil edilen tutar (₺)").value).toBe("1800,00");
  });

  it("renders only the rows in view of thousands of dues, with spacers standing in for the rest", async () => {
    const cok = Array.from({ length: 3000 }, (_, i) => ({
      _u: "d" + i,
      _sid: i + 1,
      member_id: 1,
      title: "Aidat " + i,
      amount: 100,
      paid_amount: 0,
      interest_amount: 0,
      status: "pending",
      due_date: "2030-01-01",
    }));
    await kur(<BorclarSayfasi />, { tablolar: { member_dues: cok } });
    fireEvent.click(screen.getByRole("tab", { name: "Tümü" }));
    const gorunen = satirlar().filter((r) => r.getAttribute("aria-hidden") !== "true");
    expect(gorunen.length).toBeGreaterThan(0);
    expect(gorunen.length).toBeLessThanOrEqual(100);
    expect(within(gorunen[0]).getByText("Aidat 0")).toBeTruthy();
    const bosluk = document.querySelector("tbody tr[aria-hidden='true']");
    expect(parseInt(bosluk.style.height, 10)).toBeGreaterThan(2500 * 40);
  });

  it("disables the writing buttons while record entry is closed, yet a double click still opens the dialog", async () => {
    await kur(<BorclarSayfasi />, { durum: durumOlustur({ kayit_kapali: true }) });
    expect(screen.getByRole("button", { name: "Borç / aidat ekle" }).disabled).toBe(true);
    expect(screen.getByRole("button", { name: /Tahsilat al/ }).disabled).toBe(true);
    expect(screen.getAllByRole("button", { name: "Tahsil et" }).every((b) => b.disabled)).toBe(true);
    fireEvent.doubleClick(satirlar()[0]);
    await bekle();
    expect(screen.getByRole("dialog", { name: "Tahsilat al" })).toBeTruthy();
  });

  it("asks for the PIN to delete a debt, warning when payments were made on it", async () => {
    await kur(<BorclarSayfasi />);
    fireEvent.click(screen.getByRole("tab", { name: "Tümü" }));
    fireEvent.click(screen.getByRole("button", { name: "Borç · Ayşe Demir · sil" }));
    await bekle();
    const pencere = within(screen.getByRole("dialog", { name: "Borcu sil" }));
    expect(pencere.getByText("Bu borca yapılmış ödemeler kasadan düşülür.")).toBeTruthy();
    expect(pencere.getByText(/^Eski aidat · vade .* · 500,00 ₺$/)).toBeTruthy();
  });

  it("says so when the filter leaves nothing", async () => {
    await kur(<BorclarSayfasi />, { tablolar: { member_dues: [] } });
    expect(screen.getByText("Bu filtrede kayıt yok.")).toBeTruthy();
  });
});

describe("the cash book page", () => {
  it("lists the newest 500 entries after the queued ones while the cards count all", async () => {
    const hareketler = Array.from({ length: 502 }, (_, i) => ({
      _u: "t" + i,
      _sid: i + 1,
      direction: i === 0 ? "income" : "expense",
      category: i === 0 ? "fazla_odeme" : "yakit",
      amount: 10,
      transaction_date: bugun,
      description: "Hareket " + i,
      member_id: i === 0 ? 2 : null,
      collection_id: i === 0 ? 9 : null,
    }));
    const sirada = komutSatiri("op-g", "gelir_gider", {
      direction: "expense",
      category: "bakim",
      amount: 75,
      transaction_date: bugun,
      description: "Pompa bakımı",
      payment_method: "nakit",
    });
    await kur(<GelirGiderSayfasi />, { tablolar: { financial_transactions: hareketler }, komutlar: [sirada] });
    expect(screen.getByText(`${yil} kasa defteri · 502 hareket`)).toBeTruthy();
    expect(screen.getByText(`5.010 ₺`)).toBeTruthy(); // the year's expense over all 501
    expect(satirlar()).toHaveLength(501);
    expect(within(satirlar()[0]).getByText("Pompa bakımı")).toBeTruthy();
    expect(within(satirlar()[0]).getByText("- 75,00 ₺")).toBeTruthy();
    expect(within(satirlar()[1]).getByText("Hareket 501")).toBeTruthy();
    expect(screen.queryByText("Hareket 0")).toBeNull();

    fireEvent.click(screen.getByRole("tab", { name: "Gelir" }));
    expect(satirlar()).toHaveLength(2);
    const gelir = satirlar()[1];
    expect(within(gelir).getByText("Fazla Ödeme")).toBeTruthy();
    expect(within(gelir).getByText("Ayşe Demir")).toBeTruthy();
    fireEvent.click(within(gelir).getByRole("button", { name: /sil$/ }));
    await bekle();
    expect(
      screen.getByText("Bu kayıt bir üye ödemesine bağlı: bağlı borç/makbuz bilgileri de güncellenir."),
    ).toBeTruthy();
  });

  it("hides the delete column without the right and the buttons while record entry is closed", async () => {
    await kur(<GelirGiderSayfasi />, { durum: durumOlustur({ silebilir: false, kayit_kapali: true }) });
    expect(screen.getAllByRole("columnheader")).toHaveLength(7);
    expect(screen.getByRole("button", { name: "Gider" }).disabled).toBe(true);
    expect(screen.getByText("Kayıt yok.")).toBeTruthy();
  });
});

describe("the cashbox page", () => {
  const makbuzlar = [
    { _u: "r1", _sid: 1, receipt_no: "MKB-2026-000001", issued_at: "2026-05-01 10:00:00", member_id: 99, member_label_snapshot: "Eski Üye (U-099)", title: "Borç tahsilatı", description: "Nisan aidatı", amount: "1500.00", payment_method: "kredi_karti" },
    { _u: "r2", _sid: 2, receipt_no: "MKB-2026-000002", issued_at: "2026-05-03 10:00:00", member_id: 1, title: "Borç tahsilatı", amount: 10, payment_method: "nakit" },
  ];
  const tahsilatlar = [
    { _u: "c1", _sid: 1, member_id: 1, payment_date: bugun, payment_method: "nakit", notes: "Kasım", amount: 700, applied_to_dues: [{ due_id: 11, amount: 600 }], credit_amount: 100 },
    { _u: "c2", _sid: 2, member_id: 2, payment_date: bugun, payment_method: "havale", notes: null, amount: 50, applied_to_dues: 50, credit_amount: 0 },
  ];
  const hareketler = [
    { _u: "t1", direction: "income", category: "aidat", amount: 700, transaction_date: bugun, description: "Tahsilat", collection_id: 1 },
    { _u: "t2", direction: "expense", category: "yakit", amount: 300, transaction_date: bugun, description: "Römorkör yakıtı", collection_id: null },
  ];
  const sirada = komutSatiri("5d41402a-bc4b-4a76-b971-9d911017c592", "tahsilat", { uye: "u-ayse", tutar: 80, odeme_sekli: "nakit", tarih: bugun, notlar: null });

  async function kasa() {
    const baskilar = yaziciKur();
    await kur(<KasaSayfasi />, {
      tablolar: { payment_receipts: makbuzlar, member_collections: tahsilatlar, financial_transactions: hareketler },
      komutlar: [sirada],
    });
    return baskilar;
  }

  it("reprints a receipt whose member is gone under its snapshot label without the bracketed tail", async () => {
    const baskilar = await kasa();
    expect(screen.getByText("2 makbuz · 2 tahsilat")).toBeTruthy();
    expect(satirlar().map((r) => r.cells[0].textContent)).toEqual(["MKB-2026-000002", "MKB-2026-000001"]);
    fireEvent.click(within(satirlar()[1]).getByRole("button", { name: "Yazdır" }));
    await baskiyiBekle();
    const metin = baskilar[0].metin;
    expect(metin).toContain("ÖdeyenEski Üye");
    expect(metin).not.toContain("U-099");
    expect(metin).toContain("Nisan aidatı");
    expect(metin).toContain("Kredi kartı");
    expect(metin).toContain("Yalnız bin beş yüz Türk lirası");
  });

  it("lists the queued collection first and prints its provisional receipt again", async () => {
    const baskilar = await kasa();
    fireEvent.click(screen.getByRole("tab", { name: "Tahsilatlar · 1 sırada" }));
    // Same day: the higher server id first.
    const [ilk, ikinci, ucuncu] = satirlar();
    expect(within(ilk).getByText("Sırada · makbuz no bekleniyor")).toBeTruthy();
    expect(within(ikinci).getByText("Ayşe Demir")).toBeTruthy();
    expect(within(ucuncu).getByText("600,00 ₺")).toBeTruthy();
    expect(within(ucuncu).getByText("100,00 ₺")).toBeTruthy();
    fireEvent.click(within(ilk).getByRole("button", { name: "Geçici belge" }));
    await baskiyiBekle();
    const metin = baskilar[0].metin;
    expect(metin).toContain("GEÇİCİ-5D41402A");
    expect(metin).toContain("Ayşe Demir · Üye no U-002");
    expect(metin).toContain("Tahsilat");
  });

  it("prints the end-of-day report with the day's collections, the other movements and the queued note", async () => {
    const baskilar = await kasa();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Gün sonu raporu" })));
    await baskiyiBekle();
    const metin = baskilar[0].metin;
    for (const parca of [
      "Gün Sonu Kasa Raporu",
      "Kalamış Marina A.Ş.",
      "Ayşe Yıldız · Ofis-PC1",
      "Ali KayaNakitKasım700,00 ₺",
      "Ayşe DemirHavale / EFT50,00 ₺",
      "Toplam tahsilat750,00 ₺",
      "Gider · YakıtRömorkör yakıtı- 300,00 ₺",
      "Not: 1 tahsilat henüz web paneline gönderilmediği için bu rapora dahil değildir.",
      "Kasayı teslim eden",
    ])
      expect(metin).toContain(parca);
    expect(metin).not.toContain("Gelir · Aidat Geliri");
  });
});
