import { describe, expect, it } from "vitest";
import { fireEvent, screen } from "@testing-library/react";
import { bekle } from "../frame/testAraclari.jsx";
import { SayacOkumaSayfasi } from "./SayacOkumaSayfasi.jsx";
import { okumaHesabi } from "./sayacSozlesme.js";
import { komutCagrilari, sayfaKur, siradaki, uye } from "./ornekIsletme.jsx";

const sayac = (n, ekler = {}) => ({
  _u: "s" + n,
  _sid: n,
  code: "E-" + n,
  type: "elektrik",
  member_id: 1,
  last_index: 1000,
  unit_price: 2,
  vat_rate: 20,
  ...ekler,
});

describe("reading preview", () => {
  it.each([
    ["1000", { tuketim: 0, tutar: 0, hata: null }],
    ["1.234,5", { yeni: 1234.5, tuketim: 234.5, tutar: 562.8, hata: null }],
    ["999,9", { hata: "Önceki endeksten (1.000) küçük olamaz" }],
  ])("%s", (metin, beklenen) => expect(okumaHesabi(sayac(1), metin)).toMatchObject(beklenen));
});

describe("SayacOkumaSayfasi", () => {
  const tablolar = {
    members: [uye("m1")],
    meters: [1, 2, 3, 4, 5].map((n) => sayac(n, n === 5 ? { member_id: null } : {})),
  };
  const yaz = (kod, deger) => fireEvent.change(screen.getByLabelText(`${kod} yeni endeks`), { target: { value: deger } });

  it("an index below the last marks the row and blocks the whole save", async () => {
    const { kopru } = await sayfaKur(<SayacOkumaSayfasi />, { tablolar });
    yaz("E-1", "1100");
    yaz("E-2", "900");
    expect(screen.getByLabelText("E-2 yeni endeks").className).toContain("hata");
    fireEvent.click(screen.getByRole("button", { name: "2 okumayı kaydet" }));
    await bekle();
    expect(screen.getByText("Kırmızı işaretli endeksleri düzeltin.")).toBeTruthy();
    expect(komutCagrilari(kopru)).toEqual([]);
  });

  it("sends five readings one by one; the refused third stays filled and the toast counts four", async () => {
    let n = 0;
    const { kopru } = await sayfaKur(<SayacOkumaSayfasi />, {
      tablolar,
      komut: () => (++n === 3 ? { durum: "reddedildi", hata: "Endeks hatalı." } : { durum: "gonderildi", sonuc: null }),
    });
    for (const k of [1, 2, 3, 4, 5]) yaz("E-" + k, "1000");
    fireEvent.click(screen.getByRole("button", { name: "5 okumayı kaydet" }));
    for (let i = 0; i < 6; i++) await bekle();
    const cagrilar = komutCagrilari(kopru);
    expect(cagrilar.map((c) => c.veri.sayac)).toEqual(["s1", "s2", "s3", "s4", "s5"]);
    expect(cagrilar[0]).toMatchObject({ veri: { current_index: 1000, borc_olustur: true }, ozet: "Sayaç okuma · E-1 · 0 kWh" });
    // A meter without a member never asks for a consumption debt.
    expect(cagrilar[4].veri.borc_olustur).toBe(false);
    expect(screen.getByText("4 sayaç okuması kaydedildi · tüketim borçları açıldı")).toBeTruthy();
    expect(screen.getByLabelText("E-3 yeni endeks").value).toBe("1000");
    expect(screen.getByLabelText("E-1 yeni endeks").value).toBe("");
  });

  it("a reading date after today is refused and nothing is queued", async () => {
    const { kopru } = await sayfaKur(<SayacOkumaSayfasi />, { tablolar });
    yaz("E-1", "1100");
    fireEvent.change(screen.getByLabelText("Okuma tarihi"), { target: { value: "2999-01-01" } });
    fireEvent.click(screen.getByRole("button", { name: "1 okumayı kaydet" }));
    await bekle();
    expect(screen.getByText("Okuma tarihi boş ya da bugünden sonra olamaz.")).toBeTruthy();
    expect(komutCagrilari(kopru)).toEqual([]);
  });

  it("a meter with a queued reading shows it in place of its input", async () => {
    await sayfaKur(<SayacOkumaSayfasi />, { tablolar, komutlar: [siradaki("sayac_okuma", { sayac: "s2", current_index: 1234.5 })] });
    expect(screen.getByText("Sırada · 1.234,5")).toBeTruthy();
    expect(screen.queryByLabelText("E-2 yeni endeks")).toBeNull();
  });
});
