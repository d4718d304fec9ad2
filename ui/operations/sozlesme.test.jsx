import { describe, expect, it } from "vitest";
import { fireEvent, screen, within } from "@testing-library/react";
import { renderToStaticMarkup } from "react-dom/server";
import { bekle } from "../frame/testAraclari.jsx";
import { bugun } from "../frame/index.js";
import { SozlesmeBaskisi, SozlesmelerSayfasi } from "./SozlesmelerSayfasi.jsx";
import { formToplami, sozlesmeKomutu, suresiYaklasiyor, tutarMetniGecerli } from "./sayacSozlesme.js";
import { komutCagrilari, sayfaKur, siradaki, uye } from "./ornekIsletme.jsx";

const gunSonra = (n) => {
  const d = new Date();
  d.setDate(d.getDate() + n);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
};
const soz = (u, ekler = {}) => ({
  _u: u,
  contract_no: "SZ-" + u,
  type: "baglama",
  member_id: 1,
  start_date: "2026-01-01",
  end_date: gunSonra(200),
  period: "yillik",
  amount: 10000,
  vat_rate: 20,
  discount_pct: 10,
  status: "aktif",
  ...ekler,
});

describe("contract rules", () => {
  it.each([
    [gunSonra(-10), "aktif", true],
    [gunSonra(30), "aktif", true],
    [gunSonra(31), "aktif", false],
    [null, "aktif", false],
    [gunSonra(5), "iptal", false],
  ])("ending %s with status %s is expiring: %s", (end_date, status, beklenen) => {
    expect(suresiYaklasiyor(soz("c", { end_date, status }))).toBe(beklenen);
  });

  it.each([
    ["1.250,50", true],
    ["1250.5", true],
    ["0", true],
    ["", false],
    ["abc", false],
    ["12abc", false],
    ["-5", false],
  ])("the amount text %j reads as a number ≥ 0: %s", (metin, beklenen) => expect(tutarMetniGecerli(metin)).toBe(beklenen));

  it("reads a VAT rate typed 20,5 the same in the preview and in what is sent", () => {
    const f = { uye: "m1", amount: "1000", discount_pct: "0", vat_rate: "20,5", start_date: "2026-01-01", type: "baglama" };
    expect(formToplami(f)).toBe(1205);
    expect(sozlesmeKomutu(f, null, null).veri.vat_rate).toBe(20.5);
  });

  it("never sends borc_olustur true when editing", () => {
    const f = { uye: "m1", amount: "1000", borc: true, start_date: "2026-01-01", type: "baglama" };
    expect(sozlesmeKomutu(f, soz("c1"), null).veri.borc_olustur).toBe(false);
    expect(sozlesmeKomutu(f, null, null).veri.borc_olustur).toBe(true);
  });

  it("prints the contract's rows and the two signature boxes", () => {
    const html = renderToStaticMarkup(
      <SozlesmeBaskisi
        c={soz("c1", { notes: "<b>x</b>" })}
        uye={uye("m1", { first_name: "Ahmet", last_name: "Kaya", member_no: "A7" })}
        tekne={{ name: "Poyraz", registration_no: "KRK-1" }}
        peronAd="A-04"
        marina="Kalamış Marina A.Ş."
        imzaAdi="Kalamış"
      />,
    );
    for (const parca of ["Bağlama Sözleşmesi", "SZ-c1", "Ahmet Kaya</b> · Üye no A7", "Poyraz · KRK-1", "A-04", " · %10 indirim", "Toplam 10.800,00", "Kalamış adına", "&lt;b&gt;x&lt;/b&gt;"])
      expect(html).toContain(parca);
  });
});

describe("SozlesmelerSayfasi", () => {
  const tablolar = {
    members: [uye("m1", { first_name: "Ahmet", last_name: "Kaya" })],
    contracts: [soz("c1"), soz("c2", { end_date: gunSonra(-10) }), soz("c3", { status: "iptal" })],
  };

  it("lists the expiring tab, renews without asking, and a queued command blocks the buttons", async () => {
    const { kopru } = await sayfaKur(<SozlesmelerSayfasi />, { tablolar });
    expect(screen.getByText("2 aktif · 1 sözleşmenin süresi 30 gün içinde doluyor")).toBeTruthy();
    fireEvent.click(screen.getByRole("tab", { name: "Süresi yaklaşan" }));
    expect(screen.getAllByRole("row")).toHaveLength(2);
    const panel = screen.getByLabelText("Sözleşme ayrıntısı");
    fireEvent.click(within(panel).getByRole("button", { name: "Yenile" }));
    await bekle();
    expect(komutCagrilari(kopru)[0]).toMatchObject({ ad: "sozlesme_yenile", veri: { kayit: "c2" }, ozet: "Sözleşme yenileme · SZ-c2 · Ahmet Kaya" });
  });

  it("blocks edit, renew and cancel while a command for the contract is queued", async () => {
    await sayfaKur(<SozlesmelerSayfasi />, { tablolar, komutlar: [siradaki("sozlesme_iptal", { kayit: "c2" })] });
    const panel = screen.getByLabelText("Sözleşme ayrıntısı");
    for (const ad of ["Düzenle", "Yenile", "İptal et"]) expect(within(panel).getByRole("button", { name: ad }).disabled).toBe(true);
  });

  it("refuses an amount that is not a number and queues nothing", async () => {
    const { kopru } = await sayfaKur(<SozlesmelerSayfasi />, { tablolar });
    fireEvent.click(screen.getByRole("button", { name: "Yeni sözleşme" }));
    const pencere = screen.getByRole("dialog");
    fireEvent.click(within(pencere).getByRole("button", { name: "Kaydet" }));
    expect(within(pencere).getByRole("alert").textContent).toBe("Üye seçin.");
    fireEvent.change(within(pencere).getByLabelText(/^Üye/, { selector: "select" }), { target: { value: "m1" } });
    fireEvent.change(within(pencere).getByLabelText("Bedel (₺, KDV hariç)"), { target: { value: "on bin" } });
    fireEvent.click(within(pencere).getByRole("button", { name: "Kaydet" }));
    expect(within(pencere).getByRole("alert").textContent).toBe("Tutar girin.");
    fireEvent.change(within(pencere).getByLabelText("Bedel (₺, KDV hariç)"), { target: { value: "10.000" } });
    fireEvent.change(within(pencere).getByLabelText("Bitiş"), { target: { value: "2000-01-01" } });
    fireEvent.click(within(pencere).getByRole("button", { name: "Kaydet" }));
    expect(within(pencere).getByRole("alert").textContent).toBe("Bitiş tarihi başlangıçtan önce olamaz.");
    await bekle();
    expect(komutCagrilari(kopru)).toEqual([]);
    fireEvent.change(within(pencere).getByLabelText("Bitiş"), { target: { value: "" } });
    fireEvent.click(within(pencere).getByRole("button", { name: "Kaydet" }));
    await bekle();
    expect(komutCagrilari(kopru)[0]).toMatchObject({
      ad: "sozlesme_kaydet",
      veri: { kayit: null, uye: "m1", amount: 10000, vat_rate: 20, discount_pct: 0, start_date: bugun(), end_date: null, borc_olustur: true },
      ozet: "Yeni sözleşme · Ahmet Kaya · Bağlama",
    });
    expect(screen.getByText("Sözleşme oluşturuldu · üyeye borç kaydı açıldı.")).toBeTruthy();
  });
});
