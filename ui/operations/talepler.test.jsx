import { describe, expect, it } from "vitest";
import { fireEvent, screen, within } from "@testing-library/react";
import { bekle } from "../frame/testAraclari.jsx";
import { TaleplerSayfasi } from "./TaleplerSayfasi.jsx";
import { IsEmirleriSayfasi } from "./IsEmirleriSayfasi.jsx";
import { isEmriKomutu, isEmriSiralamasi, talepOgeleri } from "./talepler.js";
import { komutCagrilari, sayfaKur, siradaki, uye } from "./ornekIsletme.jsx";

const talepTablolari = {
  members: [uye("m1", { first_name: "Ahmet", last_name: "Kaya" })],
  service_requests: [
    { _u: "s1", service_type: "gecici_baglama", tracking_code: "HT-1", status: "pending", created_at: "2026-03-01", member_id: 1, admin_notes: "Ara" },
  ],
  member_feedback: [{ _u: "f1", _sid: 4, type: "sikayet", subject: "Gürültü", status: "resolved", created_at: "2026-03-02", member_id: 1 }],
  fault_reports: [
    { _u: "a1", title: "Priz yanık", subject: "peron", priority: "acil", status: "onay_bekliyor", created_at: "2026-03-03", member_id: 1 },
    { _u: "a2", title: "Lamba", subject: "genel", priority: "dusuk", status: "yapildi", created_at: "2026-03-04", member_id: 1 },
  ],
};

describe("request items", () => {
  it("are sorted newest first with the open rule of their kind", () => {
    const l = talepOgeleri(talepTablolari);
    expect(l.map((o) => [o.s._u, o.acik])).toEqual([
      ["a2", false],
      ["a1", true],
      ["f1", false],
      ["s1", true],
    ]);
  });
});

describe("TaleplerSayfasi", () => {
  it("shows only the fault tab when the other two modules are off; a done fault only with the filter unticked", async () => {
    await sayfaKur(<TaleplerSayfasi />, {
      tablolar: talepTablolari,
      durum: { moduller_kapali: ["hizmet_talepleri", "oneri_sikayet"] },
    });
    expect(screen.getAllByRole("tab").map((t) => t.textContent)).toEqual(["Arıza bildirimleri1"]);
    expect(screen.getAllByText("Priz yanık").length).toBeGreaterThan(0);
    expect(screen.queryByText("Lamba")).toBeNull();
    fireEvent.click(screen.getByLabelText(/Yalnız açık/));
    expect(screen.getAllByText("Lamba").length).toBeGreaterThan(0);
  });

  it("resends an unchanged status with the untouched admin note, then keeps the note", async () => {
    const { kopru } = await sayfaKur(<TaleplerSayfasi />, { tablolar: talepTablolari });
    const dugme = screen.getByRole("button", { name: "Durumu kaydet" });
    expect(dugme.disabled).toBe(false);
    fireEvent.click(dugme);
    await bekle();
    expect(komutCagrilari(kopru)).toEqual([
      {
        ad: "talep_durum",
        veri: { talep: "s1", status: "pending", admin_notes: "Ara" },
        ozet: "Hizmet talebi · Ahmet Kaya · Beklemede",
        bekle: true,
      },
    ]);
    expect(screen.getByText("Durum “Beklemede” olarak kaydedildi · üyeye bildirim gönderildi.")).toBeTruthy();
  });

  const oneriyeGec = async () => {
    fireEvent.click(screen.getByRole("tab", { name: /Öneri/ }));
    fireEvent.click(screen.getByLabelText(/Yalnız açık/));
    await bekle();
  };

  it("a suggestion's button waits for a new status or a note", async () => {
    await sayfaKur(<TaleplerSayfasi />, { tablolar: talepTablolari });
    await oneriyeGec();
    expect(screen.getByRole("button", { name: "Durumu kaydet" }).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Kapatıldı" }));
    expect(screen.getByRole("button", { name: "Durumu kaydet" }).disabled).toBe(false);
  });

  it.each([
    ["a queued change of this record", { komutlar: [siradaki("oneri_durum", { kayit: "f1", status: "closed" })] }, "Değişiklik sırada"],
    ["record entry closed", { durum: { kayit_kapali: true } }, "Durumu kaydet"],
  ])("disables the button with %s", async (_, ayar, metin) => {
    await sayfaKur(<TaleplerSayfasi />, { tablolar: talepTablolari, ...ayar });
    await oneriyeGec();
    fireEvent.click(screen.getByRole("button", { name: "Kapatıldı" }));
    expect(screen.getByRole("button", { name: metin }).disabled).toBe(true);
  });
});

const ie = (u, ekler) => ({ _u: u, code: "IE-" + u, title: "İş " + u, priority: "orta", status: "acik", category: "bakim", created_at: "2026-03-01", ...ekler });

describe("work-order order", () => {
  it("puts higher priorities first, the newer of equals first, an unknown priority after dusuk", () => {
    const l = [
      ie("a", { priority: "dusuk" }),
      ie("b", { priority: "garip" }),
      ie("c", { priority: "acil" }),
      ie("d", { priority: "orta", created_at: "2026-03-02" }),
      ie("e", { priority: "orta", created_at: "2026-03-05" }),
    ];
    expect(l.sort(isEmriSiralamasi).map((w) => w._u)).toEqual(["c", "e", "d", "a", "b"]);
  });

  it.each([
    ["1.250,50", 1250.5],
    ["", null],
    ["  ", null],
    ["300", 300],
  ])("a cost typed %j is sent as %j", (cost, beklenen) => {
    expect(isEmriKomutu({ title: "x", cost }, null).veri.cost).toBe(beklenen);
  });
});

describe("IsEmirleriSayfasi", () => {
  const tablolar = { members: [uye("m1")], work_orders: [ie("w1", { status: "devam" }), ie("w2", { status: "tamamlandi" })] };

  it("moves an order through its states with the quick buttons", async () => {
    const { kopru } = await sayfaKur(<IsEmirleriSayfasi />, { tablolar });
    const panel = screen.getByLabelText("İş emri ayrıntısı");
    expect(within(panel).queryByRole("button", { name: "Başlat" })).toBeNull();
    fireEvent.click(within(panel).getByRole("button", { name: "Tamamlandı" }));
    await bekle();
    expect(komutCagrilari(kopru)[0]).toMatchObject({
      ad: "is_emri_durum",
      veri: { kayit: "w1", status: "tamamlandi" },
      ozet: "İş emri IE-w1 · Tamamlandı",
    });
    expect(screen.getByText("İş emri “Tamamlandı” olarak güncellendi.")).toBeTruthy();
  });

  it("any queued command aimed at the order blocks its buttons", async () => {
    await sayfaKur(<IsEmirleriSayfasi />, { tablolar, komutlar: [siradaki("evrak_guncelle", { kayit: "w1" })] });
    const panel = screen.getByLabelText("İş emri ayrıntısı");
    expect(within(panel).getByRole("button", { name: "Değişiklik sırada" }).disabled).toBe(true);
    expect(within(panel).getByRole("button", { name: "Tamamlandı" }).disabled).toBe(true);
  });

  it("refuses a work order without a title and queues nothing; a queued new order stands first", async () => {
    const { kopru } = await sayfaKur(<IsEmirleriSayfasi />, {
      tablolar,
      komutlar: [siradaki("is_emri_kaydet", { kayit: null, title: "Vinç bakımı", priority: "acil" })],
    });
    const ilk = screen.getAllByRole("row")[1];
    expect(within(ilk).getByText("Vinç bakımı")).toBeTruthy();
    expect(within(ilk).getByText("Sırada")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Yeni iş emri" }));
    const pencere = screen.getByRole("dialog");
    fireEvent.change(within(pencere).getByLabelText(/Başlık/), { target: { value: "   " } });
    fireEvent.click(within(pencere).getByRole("button", { name: "Kaydet" }));
    await bekle();
    expect(within(pencere).getByRole("alert").textContent).toBe("Başlık gerekli.");
    expect(komutCagrilari(kopru)).toEqual([]);
    fireEvent.change(within(pencere).getByLabelText(/Başlık/), { target: { value: " Halat " } });
    fireEvent.change(within(pencere).getByLabelText("Maliyet (₺)"), { target: { value: "1.250,50" } });
    fireEvent.click(within(pencere).getByRole("button", { name: "Kaydet" }));
    await bekle();
    expect(komutCagrilari(kopru)[0]).toMatchObject({
      ad: "is_emri_kaydet",
      veri: { kayit: null, title: "Halat", cost: 1250.5, category: "bakim", priority: "orta", status: "acik" },
      ozet: "Yeni iş emri · Halat",
    });
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
