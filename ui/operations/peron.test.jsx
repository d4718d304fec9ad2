import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { bugun } from "../frame/bicim.js";
import { sunucuTablolari } from "../frame/depo.jsx";
import { referansMi } from "../frame/turetilmis.js";
import { bekle, depoIleKur, durumOlustur, tabloCevabi } from "../frame/testAraclari.jsx";
import { bakimSonrasi, girisCikislar, guncelMi, rezervasyonHatasi, rezervasyonVerisi, yarin } from "./peron.js";
import { PeronDurumuSayfasi } from "./PeronDurumuSayfasi.jsx";
import { RezervasyonlarSayfasi } from "./RezervasyonlarSayfasi.jsx";
import { RezervasyonPenceresi } from "./RezervasyonPenceresi.jsx";

afterEach(() => {
  cleanup();
  delete window.dokvara;
});

const GUN = bugun();

describe("pier rules", () => {
  const tekneler = [{ _u: "b1", pier_id: 1, status: "active" }];
  it.each([
    [{ _sid: 2, status: "available" }, "maintenance"],
    [{ _sid: 1, status: "maintenance" }, "occupied"],
    [{ _sid: 2, status: "maintenance", assigned_member_id: 4 }, "occupied"],
    [{ _sid: 2, status: "maintenance" }, "available"],
  ])("switching %j gives %s", (p, beklenen) => expect(bakimSonrasi(p, tekneler, referansMi)).toBe(beklenen));

  it("an open-ended reservation stays current; an ended or cancelled one does not", () => {
    expect(guncelMi({ status: "active", end_date: null }, "2026-05-01")).toBe(true);
    expect(guncelMi({ status: "active", end_date: "2026-04-30" }, "2026-05-01")).toBe(false);
    expect(guncelMi({ status: "cancelled", end_date: null }, "2026-05-01")).toBe(false);
  });

  it("a stay arriving today and leaving tomorrow gives both entries, across a month end", () => {
    expect(yarin("2026-01-31")).toBe("2026-02-01");
    const l = girisCikislar([{ _u: "r", status: "active", start_date: "2026-01-31", end_date: "2026-02-01" }], "2026-01-31");
    expect(l.map((g) => g.tur + " " + g.gun)).toEqual(["Giriş bugün", "Çıkış yarın"]);
  });

  const form = { tur: "guest", peron: "p", uye: "", misafirAdi: "Ali", baslangic: "2026-05-10", bitis: "" };
  it.each([
    [{ peron: "" }, "Peron seçin."],
    [{ tur: "member" }, "Üye seçin."],
    [{ misafirAdi: "   " }, "Misafir adı soyadı zorunludur."],
    [{ bitis: "2026-05-09" }, "Bitiş tarihi başlangıçtan önce olamaz."],
    [{ bitis: "2026-05-10" }, null],
  ])("checks %j → %s", (ek, metin) => expect(rezervasyonHatasi({ ...form, ...ek })).toBe(metin));

  it("a guest stay sends neither the member nor the boat chosen before the switch", () => {
    const v = rezervasyonVerisi({ ...form, uye: "m1", tekne: "b1", telefon: " ", misafirTekne: " Lodos ", not: "" });
    expect(v).toEqual({
      peron: "p", tur: "guest", uye: null, tekne: null, misafir_adi: "Ali", misafir_tel: null,
      misafir_tekne: "Lodos", baslangic: "2026-05-10", bitis: null, notlar: null,
    });
  });
});

const tablolar = {
  members: [{ _u: "m1", _sid: 1, first_name: "Ada", last_name: "Kaya", status: "active", member_no: "U1" }],
  piers: [
    { _u: "p1", _sid: 1, name: "A-01", zone: "A", number: 1, status: "available" },
    { _u: "p2", _sid: 2, name: "A-02", zone: "A", number: 2, status: "reserved" },
    { _u: "p3", _sid: 3, name: "B-01", zone: "B", number: 1, status: "maintenance" },
  ],
  boats: [],
  pier_reservations: [
    { _u: "r1", _sid: 1, pier_id: 2, reservation_kind: "guest", guest_name: "Kerem", guest_boat_name: "Serenat", status: "active", start_date: GUN, end_date: null },
    { _u: "r2", _sid: 2, pier_id: 1, reservation_kind: "member", member_id: 1, status: "cancelled", start_date: "2020-01-01", end_date: "2020-01-05" },
  ],
};
const kur = (icerik, { durum = {}, senk = { komutlar: [] }, isleyiciler = {} } = {}) =>
  depoIleKur(icerik, {
    durum: durumOlustur(durum),
    isleyiciler: { tablolar: () => tabloCevabi(sunucuTablolari, tablolar), senk_bilgi: () => senk, ...isleyiciler },
  });

describe("the pier page", () => {
  it("counts the guest state in the legend and switches a pier out of maintenance", async () => {
    const kaydet = vi.fn(() => ({ uuid: "p3" }));
    await kur(<PeronDurumuSayfasi />, { isleyiciler: { kaydet } });
    expect(screen.getByText("Misafir 1")).toBeTruthy();
    expect(screen.getByText("Bakımda 1")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Liste" }));
    fireEvent.click(screen.getByText("B-01"));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Bakımdan çıkar" })));
    await bekle();
    expect(kaydet).toHaveBeenCalledTimes(1);
    expect(kaydet.mock.calls[0][0]).toMatchObject({ tablo: "piers", uuid: "p3", alanlar: { status: "available" } });
  });
});

describe("the reservation dialog", () => {
  const ac = async (ozellik, isleyiciler) => {
    const kapat = vi.fn();
    const kurulum = await kur(<RezervasyonPenceresi {...ozellik} kapat={kapat} />, { isleyiciler });
    return { kapat, ...kurulum };
  };

  it.each([
    ["", "", "Misafir adı soyadı zorunludur."],
    ["Ali", "2000-01-01", "Bitiş tarihi başlangıçtan önce olamaz."],
  ])("guest %j ending %j: the text and nothing queued", async (ad, bitis, metin) => {
    const { kapat, kopru } = await ac({ peron: "p1", misafir: true });
    fireEvent.change(screen.getByLabelText("Misafir adı soyadı"), { target: { value: ad } });
    if (bitis) fireEvent.change(screen.getByLabelText(/Çıkış/), { target: { value: bitis } });
    fireEvent.click(screen.getByRole("button", { name: "Kaydet" }));
    await bekle();
    expect(screen.getByRole("alert").textContent).toBe(metin);
    expect(kopru.adlar()).not.toContain("komut");
    expect(kapat).not.toHaveBeenCalled();
  });

  it("keeps a refusal inside and closes once queued", async () => {
    let cevap = { durum: "reddedildi", hata: "Peron dolu." };
    const komut = vi.fn(() => cevap);
    const { kapat } = await ac({ peron: "p1", misafir: true }, { komut });
    fireEvent.change(screen.getByLabelText("Misafir adı soyadı"), { target: { value: " Ali Veli " } });
    fireEvent.click(screen.getByRole("button", { name: "Kaydet" }));
    await bekle();
    expect(screen.getByRole("alert").textContent).toBe("Peron dolu.");
    expect(komut.mock.calls[0][0]).toMatchObject({ ad: "rezervasyon", ozet: "Misafir girişi · Ali Veli · A-01" });
    cevap = { durum: "bekliyor", id: "k1" };
    fireEvent.click(screen.getByRole("button", { name: "Kaydet" }));
    await bekle();
    expect(kapat).toHaveBeenCalledTimes(1);
  });
});

describe("the reservation lists", () => {
  it("lists guest stays as current with 'süresiz' and cancels one", async () => {
    const komut = vi.fn(() => ({ durum: "gonderildi" }));
    await kur(<RezervasyonlarSayfasi misafir />, { isleyiciler: { komut } });
    const satir = screen.getByText("Serenat").closest("tr");
    expect(within(satir).getByText("süresiz")).toBeTruthy();
    expect(within(satir).getByText("Aktif")).toBeTruthy();
    await act(async () => fireEvent.click(within(satir).getByRole("button", { name: "İptal et" })));
    await bekle();
    expect(komut.mock.calls[0][0]).toMatchObject({ ad: "rezervasyon_iptal", veri: { rezervasyon: "r1" }, ozet: "Rezervasyon iptali · Serenat · A-02" });
    expect(screen.getByText("Rezervasyon iptal edildi")).toBeTruthy();
  });

  it("a queued cancellation hides the button and shows 'İptal sırada'; a queued reservation comes first", async () => {
    const senk = {
      komutlar: [
        { id: "k1", komut: "rezervasyon_iptal", durum: "bekliyor", alanlar: JSON.stringify({ rezervasyon: "r1" }) },
        { id: "k2", komut: "rezervasyon", durum: "bekliyor", alanlar: JSON.stringify({ peron: "p1", tur: "guest", misafir_adi: "Yeni", baslangic: GUN, bitis: null }) },
      ],
    };
    await kur(<RezervasyonlarSayfasi />, { senk });
    const satirlar = screen.getAllByRole("row");
    expect(within(satirlar[1]).getByText("Sırada")).toBeTruthy();
    const satir = screen.getByText("Serenat").closest("tr");
    expect(within(satir).getByText("İptal sırada")).toBeTruthy();
    expect(within(satir).queryByRole("button", { name: "İptal et" })).toBeNull();
    fireEvent.click(screen.getByRole("tab", { name: "Geçmiş / iptal" }));
    expect(screen.getByText("İptal")).toBeTruthy();
  });
});
