import { afterEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { dosyaOnbelleginiSifirla } from "../frame/dosya.js";
import { sunucuTablolari } from "../frame/depo.jsx";
import { bekle, depoIleKur, durumOlustur, tabloCevabi } from "../frame/testAraclari.jsx";
import { miktarMetni, tarihSaatMetni, urunAdiAnahtari, yedieminHesapla, yerelZamanDegeri } from "./yediemin.js";
import { belgeKayitAdi, YedieminBelgeGoruntuleyici } from "./pencereler.jsx";
import { YedieminSayfasi } from "./YedieminSayfasi.jsx";

afterEach(() => {
  cleanup();
  dosyaOnbelleginiSifirla();
  delete window.dokvara;
});

const urun = (sid, ad, birim = "adet") => ({ _u: "u" + sid, _sid: sid, ad, varsayilan_birim: birim });
const evrak = (sid, ekler = {}) => ({
  _u: "e" + sid,
  _sid: sid,
  evrak_no: "YD-" + sid,
  tur: "acik",
  evrak_tarihi: "2026-03-0" + sid + " 10:00:00",
  baslik: "Başlık " + sid,
  kurum: "Sahil Güvenlik",
  islem_yapan: "Ayşe",
  ...ekler,
});
const kalem = (evrakSid, urunSid, miktar, birim = "adet") => ({ _u: `k${evrakSid}-${urunSid}-${miktar}`, evrak_id: evrakSid, urun_id: urunSid, miktar, birim });

describe("stock and grouping", () => {
  const veri = {
    yediemin_urunler: [urun(1, "Motor"), urun(2, "Halat", "metre")],
    yediemin_evraklar: [
      evrak(1),
      evrak(2, { tur: "kapali", kapanis_tarihi: "2026-03-05 09:00:00" }),
      evrak(3, { deleted_at: "2026-03-04" }),
      { ...evrak(9), _sid: null, _u: "yeni" },
    ],
    yediemin_kalemler: [kalem(1, 1, 3), kalem(2, 1, 1), kalem(3, 1, 50), kalem(1, 2, "0.1"), kalem(1, 2, "0.2")],
    yediemin_dosyalar: [],
  };

  it("an open record of 3 and a closed one of 1: 4 in, 1 out; deleted and unsaved records do not count", () => {
    const { stok, evraklar, evrakKalemleri } = yedieminHesapla(veri);
    expect(evraklar.map((e) => e._u)).toEqual(["yeni", "e2", "e1"]);
    expect(evrakKalemleri(evraklar[0])).toEqual([]);
    const motor = stok().find((s) => s.ad === "Motor");
    expect(motor).toMatchObject({ giren: 4, cikan: 1, kalan: 3 });
    expect(miktarMetni(stok().find((s) => s.ad === "Halat").kalan)).toBe("0,3");
  });

  it("with a date, a record closed after it is still in the depot and later records are left out", () => {
    const { stok } = yedieminHesapla(veri);
    expect(stok("2026-03-03").find((s) => s.ad === "Motor")).toMatchObject({ giren: 4, cikan: 0, kalan: 4 });
    expect(stok("2026-03-01").find((s) => s.ad === "Motor")).toMatchObject({ giren: 3, cikan: 0 });
  });

  it("product names match across Turkish capitals and spaces", () => {
    expect(urunAdiAnahtari("  DIŞTAN   TAKMA İP ")).toBe(urunAdiAnahtari("dıştan takma ip"));
  });
});

describe("depot times are wall time", () => {
  it.each([
    ["2026-03-01 23:30:00", "23:30"],
    ["2026-03-01 00:15:00", "00:15"],
  ])("%s is shown as it was entered", (v, saat) => {
    expect(tarihSaatMetni(v)).toBe("01.03.2026 " + saat);
  });
  it("the input value has 16 characters in local time", () => {
    expect(yerelZamanDegeri(new Date(2026, 2, 1, 23, 5, 59))).toBe("2026-03-01T23:05");
  });
});

async function sayfaKur({ tablolar = {}, durum = {}, isleyiciler = {} } = {}) {
  return depoIleKur(<YedieminSayfasi />, {
    durum: durumOlustur(durum),
    isleyiciler: { tablolar: () => tabloCevabi(sunucuTablolari, tablolar), senk_bilgi: () => ({ komutlar: [] }), ...isleyiciler },
  });
}

describe("the depot page", () => {
  const tablolar = {
    yediemin_urunler: [urun(1, "Motor"), urun(2, "İskele halatı", "metre")],
    yediemin_evraklar: [evrak(1), evrak(2, { tur: "kapali", kapanis_kurum: "Savcılık" }), evrak(3, { deleted_at: "x" })],
    yediemin_kalemler: [kalem(1, 1, 3), kalem(2, 1, 1), kalem(1, 2, 12)],
    yediemin_dosyalar: [
      { _u: "d2", evrak_id: 1, sira: 2, orijinal_ad: "foto.JPG", mime: "image/jpeg" },
      { _u: "d1", evrak_id: 1, sira: 1, orijinal_ad: "tutanak.pdf", mime: "application/pdf" },
    ],
  };

  it("lists records with their stock and people, without deleted ones", async () => {
    await sayfaKur({ tablolar });
    expect(screen.getByText("2 kayıt")).toBeTruthy();
    expect(screen.getByText("YD-1")).toBeTruthy();
    expect(screen.queryByText("YD-3")).toBeNull();
    expect(screen.getByTitle("Giren 4 · Çıkan 1").textContent).toContain("3 Adet");
    expect(screen.getByText("1 açık")).toBeTruthy();
    expect(screen.getByText(/Teslim alan: Savcılık/)).toBeTruthy();
  });

  it("the search folds Turkish capitals and the kind card filters", async () => {
    await sayfaKur({ tablolar });
    fireEvent.change(screen.getByLabelText("Kayıt ara"), { target: { value: "ISKELE" } });
    const satirlar = screen.getAllByRole("row");
    expect(satirlar).toHaveLength(2);
    expect(within(satirlar[1]).getByText("YD-1")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Kayıt ara"), { target: { value: "yok böyle" } });
    expect(screen.getByText("Aramanıza uyan kayıt yok.")).toBeTruthy();
  });

  it("shows 150 of 160 records and then the rest", async () => {
    const cok = Array.from({ length: 160 }, (_, i) => evrak(i + 1, { evrak_tarihi: "2026-01-01 10:00:00" }));
    await sayfaKur({ tablolar: { yediemin_evraklar: cok } });
    expect(screen.getAllByRole("row")).toHaveLength(151);
    fireEvent.click(screen.getByText("Daha fazla göster (10)"));
    expect(screen.getAllByRole("row")).toHaveLength(161);
  });

  it("offline, delete is disabled and the band says why", async () => {
    await sayfaKur({ tablolar, durum: { cevrimici: false } });
    expect(screen.getByText(/Yeni kayıt, düzenleme ve silme için internet gerekir/)).toBeTruthy();
    for (const b of screen.getAllByRole("button", { name: "Sil (PIN)" })) expect(b.disabled).toBe(true);
  });

  it("deletes with a PIN of at least four digits, and keeps a refusal in the dialog", async () => {
    const { kopru } = await sayfaKur({ tablolar });
    fireEvent.click(screen.getAllByRole("button", { name: "Sil (PIN)" })[1]);
    const pin = screen.getByLabelText("PIN kodu");
    fireEvent.change(pin, { target: { value: "1a23" } });
    expect(pin.value).toBe("123");
    fireEvent.keyDown(pin, { key: "Enter" });
    expect(screen.getByRole("button", { name: "Sil" }).disabled).toBe(true);
    expect(kopru.adlar()).not.toContain("yediemin_sil");
    fireEvent.change(pin, { target: { value: "1234" } });
    fireEvent.click(screen.getByRole("button", { name: "Sil" }));
    await bekle();
    expect(kopru.cagrilar.find((c) => c.ad === "yediemin_sil").args).toEqual({ evrak: "e1", pin: "1234" });
    await act(async () => kopru.reddet("yediemin_sil", "PIN hatalı.\n<b>x</b>"));
    await bekle();
    expect(screen.getByRole("alert").textContent).toBe("PIN hatalı.\n<b>x</b>");
  });
});

describe("the document viewer", () => {
  const e = evrak(1);
  const dosyalar = [
    { _u: "d1", sira: 1, orijinal_ad: "tutanak.PDF", mime: "application/pdf" },
    { _u: "d2", sira: 2, orijinal_ad: "foto", mime: "image/jpeg" },
  ];

  it.each([
    [dosyalar[0], "YD-1-1.PDF"],
    [dosyalar[1], "YD-1-2"],
  ])("saves %j as %s", (d, ad) => expect(belgeKayitAdi(e, d)).toBe(ad));

  it("moves with the arrow keys and tells when saving fails", async () => {
    const { kopru } = await depoIleKur(<YedieminBelgeGoruntuleyici e={e} dosyalar={dosyalar} ilk={5} kapat={() => {}} />, {
      isleyiciler: {
        dosya_al: () => Promise.reject("Bu dosya bu bilgisayara henüz indirilmemiş."),
        dosya_kaydet: () => Promise.reject("İndirilenler klasörü bulunamadı."),
      },
    });
    expect(screen.getByText("YD-1 · Belge 2 / 2")).toBeTruthy();
    fireEvent.keyDown(window, { key: "ArrowRight" });
    expect(screen.getByText("YD-1 · Belge 2 / 2")).toBeTruthy();
    fireEvent.keyDown(window, { key: "ArrowLeft" });
    expect(screen.getByText("YD-1 · Belge 1 / 2")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Kaydet" }));
    await bekle();
    expect(kopru.cagrilar.find((c) => c.ad === "dosya_kaydet").args).toMatchObject({ tur: "yediemin", uuid: "d1", ad: "YD-1-1.PDF" });
    expect(screen.getByRole("alert").textContent).toContain("İndirilenler klasörü bulunamadı.");
  });
});
