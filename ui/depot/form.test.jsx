import { afterEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { dosyaOnbelleginiSifirla } from "../frame/dosya.js";
import { sunucuTablolari } from "../frame/depo.jsx";
import { bekle, depoIleKur, durumOlustur, tabloCevabi } from "../frame/testAraclari.jsx";
import { formHatasi, islemKimligi } from "./YedieminFormu.jsx";
import { YedieminSayfasi } from "./YedieminSayfasi.jsx";

afterEach(() => {
  cleanup();
  dosyaOnbelleginiSifirla();
  delete window.dokvara;
});

describe("submit checks", () => {
  const iyi = {
    kisi: "Ayşe",
    baslik: "Tutanak",
    satirlar: [{ miktar: "2,5" }],
    belgeSayisi: 1,
    tur: "kapali",
    evrakZamani: "2026-03-01T10:00",
    kapanisZamani: "2026-03-01T10:00",
  };
  it.each([
    [{}, null],
    [{ kisi: "" }, "İşlemi yapan yönetim kişisini seçin."],
    [{ baslik: "  " }, "Evrak açıklamasını (kayıt başlığı) yazın."],
    [{ satirlar: [] }, "En az bir ürün ekleyin."],
    [{ satirlar: [{ miktar: "0" }] }, "Her ürün için sıfırdan büyük bir miktar girin."],
    [{ satirlar: [{ miktar: "1,2,3" }] }, "Her ürün için sıfırdan büyük bir miktar girin."],
    [{ belgeSayisi: 0 }, "Tutanak belgesini (en az bir dosya) yükleyin."],
    [{ kapanisZamani: "" }, "Çıkış (teslim) tarihini girin."],
    [{ kapanisZamani: "2026-03-01T09:59" }, "Çıkış (teslim) tarihi evrak tarihinden önce olamaz."],
    [{ tur: "acik", kapanisZamani: "2026-02-01T09:59" }, null],
  ])("%j → %s", (degisim, metin) => expect(formHatasi({ ...iyi, ...degisim })).toBe(metin));
});

it("makes a version-4 operation id without randomUUID too", () => {
  const asil = crypto.randomUUID;
  try {
    Object.defineProperty(crypto, "randomUUID", { value: undefined, configurable: true });
    const a = islemKimligi();
    expect(a).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(islemKimligi()).not.toBe(a);
  } finally {
    Object.defineProperty(crypto, "randomUUID", { value: asil, configurable: true });
  }
});

const tablolar = {
  yediemin_urunler: [{ _u: "u1", _sid: 1, ad: "Işıklı şamandıra", varsayilan_birim: "takim" }],
  yediemin_evraklar: [
    {
      _u: "e1",
      _sid: 1,
      evrak_no: "YD-1",
      tur: "acik",
      evrak_tarihi: "2026-03-01 23:30:45",
      baslik: "El koyma",
      kurum: "Sahil Güvenlik",
      islem_yapan: "Ayşe",
      islem_yapan_gorev: "Müdür",
    },
  ],
  yediemin_kalemler: [{ _u: "k1", evrak_id: 1, urun_id: 1, miktar: "2.5", birim: "takim" }],
  yediemin_dosyalar: [{ _u: "d1", evrak_id: 1, sira: 1, orijinal_ad: "tutanak.pdf", mime: "application/pdf", boyut: 2048 }],
};
const bilgi = { bilgi: { islem_yapanlar: [{ ad: "Ayşe", gorev: "Müdür" }], kurumlar: ["Savcılık"], yeni_no: "YD-2" }, cevrimici: true };

async function kur(isleyiciler = {}) {
  return depoIleKur(<YedieminSayfasi />, {
    durum: durumOlustur(),
    isleyiciler: {
      tablolar: () => tabloCevabi(sunucuTablolari, tablolar),
      senk_bilgi: () => ({ komutlar: [] }),
      yediemin_bilgi: () => bilgi,
      ...isleyiciler,
    },
  });
}

describe("the record form", () => {
  it("closes a record: wall-time start values, dot quantities, one operation id across resubmits", async () => {
    const { kopru } = await kur();
    fireEvent.click(screen.getByRole("button", { name: "Kapat" }));
    await bekle();
    expect(screen.getByRole("dialog", { name: "Evrakı kapat: YD-1" })).toBeTruthy();
    expect(screen.getByLabelText(/^Tarih ve saat/).value).toBe("2026-03-01T23:30");
    fireEvent.change(screen.getByLabelText(/^Çıkış \(teslim\) tarihi/), { target: { value: "2026-03-02T08:00" } });
    fireEvent.change(screen.getByLabelText("Teslim alan kurum"), { target: { value: " Savcılık " } });
    fireEvent.click(screen.getByRole("button", { name: "Evrakı kapat" }));
    await bekle();
    await act(async () => kopru.reddet("yediemin_kaydet", "Sunucu hatası (500)."));
    await bekle();
    expect(screen.getByRole("alert").textContent).toBe("Sunucu hatası (500).");
    fireEvent.click(screen.getByRole("button", { name: "Evrakı kapat" }));
    await bekle();
    const gonderilen = kopru.cagrilar.filter((c) => c.ad === "yediemin_kaydet").map((c) => c.args);
    expect(gonderilen).toHaveLength(2);
    expect(gonderilen[1].alanlar.islem).toBe(gonderilen[0].alanlar.islem);
    expect(gonderilen[0].alanlar).toMatchObject({
      evrak: "e1",
      tur: "kapali",
      islem_yapan: "Ayşe",
      islem_yapan_gorev: "Müdür",
      evrak_tarihi: "2026-03-01 23:30:00",
      kapanis_tarihi: "2026-03-02 08:00:00",
      kapanis_kurum: "Savcılık",
      kalemler: [{ urun: "u1", urun_ad: "Işıklı şamandıra", miktar: "2.5", birim: "takim" }],
      dosya_sil: [],
    });
    expect(gonderilen[0].dosyalar).toEqual([]);
    await act(async () => kopru.cevapla("yediemin_kaydet", { evrak_no: "YD-1" }));
    await bekle();
    expect(screen.getByText("YD-1 kapatıldı; ürünleri stoktan düşüldü.")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("refuses a record without items or documents and a file above 20 MB, sending nothing", async () => {
    const { kopru } = await kur();
    fireEvent.click(screen.getByRole("button", { name: "Yeni Kayıt" }));
    await bekle();
    expect(screen.getByText("Evrak no: YD-2 (kaydedince kesinleşir)")).toBeTruthy();
    fireEvent.change(screen.getByLabelText(/^İşlemi yapan/), { target: { value: "Ayşe" } });
    fireEvent.change(screen.getByLabelText(/^Kayıt başlığı/), { target: { value: "Tutanak" } });
    fireEvent.click(screen.getByRole("button", { name: "Kaydet" }));
    expect(screen.getByRole("alert").textContent).toBe("En az bir ürün ekleyin.");

    fireEvent.change(screen.getByLabelText("Ürün 1"), { target: { value: "IŞIKLI  ŞAMANDIRA" } });
    expect(screen.getByLabelText("Birim 1").value).toBe("takim");
    expect(screen.getByText("Depoda 2,5 Takım")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Miktar 1"), { target: { value: "1a" } });
    expect(screen.getByLabelText("Miktar 1").value).toBe("1");

    const buyuk = new File(["x"], "buyuk.pdf", { type: "application/pdf" });
    Object.defineProperty(buyuk, "size", { value: 20 * 1024 * 1024 + 1 });
    await act(async () => {
      fireEvent.change(document.querySelector('input[type="file"]'), { target: { files: [buyuk] } });
    });
    await bekle();
    expect(screen.getByRole("alert").textContent).toBe("buyuk.pdf: her belge en fazla 20 MB olabilir.");
    fireEvent.click(screen.getByRole("button", { name: "Kaydet" }));
    expect(screen.getByRole("alert").textContent).toBe("Tutanak belgesini (en az bir dosya) yükleyin.");
    expect(kopru.adlar()).not.toContain("yediemin_kaydet");
  });

  it("offline depot information disables saving and says why", async () => {
    await kur({ yediemin_bilgi: () => ({ bilgi: null, cevrimici: false }) });
    fireEvent.click(screen.getByRole("button", { name: "Düzenle" }));
    await bekle();
    expect(screen.getByText("İnternet bağlantısı yok. Yediemin kaydı internet gelince yapılabilir.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Kaydet" }).disabled).toBe(true);
  });
});
