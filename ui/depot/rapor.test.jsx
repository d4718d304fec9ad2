import { afterEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, screen } from "@testing-library/react";
import { dosyaOnbelleginiSifirla } from "../frame/dosya.js";
import { sunucuTablolari } from "../frame/depo.jsx";
import { depoIleKur, durumOlustur, tabloCevabi } from "../frame/testAraclari.jsx";
import { yedieminHesapla } from "./yediemin.js";
import { raporHesapla, YedieminRaporSayfasi } from "./YedieminRaporSayfasi.jsx";

afterEach(() => {
  cleanup();
  dosyaOnbelleginiSifirla();
  delete window.dokvara;
});

const evrak = (sid, tarih, ekler = {}) => ({
  _u: "e" + sid,
  _sid: sid,
  evrak_no: "YD-" + sid,
  tur: "acik",
  evrak_tarihi: tarih,
  baslik: "Başlık " + sid,
  kurum: "Sahil Güvenlik",
  islem_yapan: "Ayşe",
  ...ekler,
});
const tablolar = {
  yediemin_urunler: [
    { _u: "u1", _sid: 1, ad: "Motor" },
    { _u: "u2", _sid: 2, ad: "Halat" },
  ],
  yediemin_evraklar: [
    evrak(1, "2026-03-01 10:00:00"),
    evrak(2, "2026-03-02 10:00:00", { tur: "kapali", kapanis_tarihi: "2026-03-20 09:00:00", kurum: "" }),
    evrak(3, "2026-03-25 10:00:00"),
  ],
  yediemin_kalemler: [
    { evrak_id: 1, urun_id: 1, miktar: 3, birim: "adet" },
    { evrak_id: 2, urun_id: 1, miktar: 1, birim: "adet" },
    { evrak_id: 3, urun_id: 2, miktar: 10, birim: "metre" },
  ],
  yediemin_dosyalar: [{ _u: "d1", evrak_id: 1, sira: 1, orijinal_ad: "a.pdf", mime: "application/pdf" }],
};
const veri = yedieminHesapla(tablolar);
const bos = { bas: "", bit: "", tur: "", urun: "" };

describe("report derivations", () => {
  it("with only an end date, later records are out and a later closing still counts as in the depot", () => {
    const r = raporHesapla(veri, { ...bos, bit: "2026-03-10" });
    expect(r.kayitlar.map((e) => e.evrak_no)).toEqual(["YD-1", "YD-2"]);
    expect(r.stok).toEqual([expect.objectContaining({ ad: "Motor", giren: 4, cikan: 0, kalan: 4 })]);
    expect(r.hareketler.map((h) => [h.e.evrak_no, h.giris])).toEqual([
      ["YD-1", true],
      ["YD-2", true],
    ]);
    expect(r.aralik).toBe("Başlangıç – 10.03.2026");
  });

  it("a product limits the list, the movements and the stock; an empty authority counts under —", () => {
    const r = raporHesapla(veri, { ...bos, urun: "1" });
    expect(r.kayitlar.map((e) => e.evrak_no)).toEqual(["YD-1", "YD-2"]);
    expect(r.stok.map((s) => s.ad)).toEqual(["Motor"]);
    expect(r.hareketler.map((h) => [h.e.evrak_no, h.giris])).toEqual([
      ["YD-1", true],
      ["YD-2", true],
      ["YD-2", false],
    ]);
    expect(r.kurumlar.map((k) => [k.ad, k.acik, k.kapali])).toEqual([
      ["Sahil Güvenlik", 1, 0],
      ["", 0, 1],
    ]);
  });
});

describe("the report page", () => {
  it("shows counts and tabs, and filters by kind", async () => {
    await depoIleKur(<YedieminRaporSayfasi />, {
      durum: durumOlustur(),
      isleyiciler: { tablolar: () => tabloCevabi(sunucuTablolari, tablolar), senk_bilgi: () => ({ komutlar: [] }) },
    });
    expect(screen.getByText("Başlangıç – bugün · 3 evrak")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Tür"), { target: { value: "kapali" } });
    expect(screen.getByText("Başlangıç – bugün · 1 evrak")).toBeTruthy();
    fireEvent.click(screen.getByRole("tab", { name: "Kurumlara göre" }));
    expect(screen.getByRole("cell", { name: "—" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Temizle" }));
    fireEvent.change(screen.getByLabelText("Başlangıç"), { target: { value: "2027-01-01" } });
    fireEvent.click(screen.getByRole("tab", { name: "Evrak listesi" }));
    expect(screen.getByText("Bu aralıkta evrak yok.")).toBeTruthy();
  });
});
