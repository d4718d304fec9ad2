import { describe, expect, it } from "vitest";
import { act, fireEvent, screen } from "@testing-library/react";
import { bekle } from "../frame/testAraclari.jsx";
import { UyeFormu } from "./UyeFormu.jsx";
import { bosUyeFormu, formHatalari } from "./uyeFormu.js";
import { git, sayfaKur, uye } from "./ornek.jsx";

const gecerli = { ...bosUyeFormu(), first_name: "Ali", last_name: "Kaya", phone: "0532 123 45 67" };

describe("member form checks", () => {
  it.each([
    [{ phone: "0532 123 45" }, "phone", "Geçerli bir cep telefonu girin"],
    [{ phone: "(0532) 123-45-67" }, "phone", undefined],
    [{ tc_kimlik: "1234567890" }, "tc_kimlik", "T.C. kimlik no 11 haneli olmalı"],
    [{ tc_kimlik: "" }, "tc_kimlik", undefined],
    [{ email: "ali@ornek" }, "email", "E-posta biçimi hatalı"],
    [{ email: "ali@ornek.com" }, "email", undefined],
    [{ b_name: "Poyraz", b_length_m: "0" }, "b_length_m", "Boy sayı olmalı"],
    [{ b_name: "Poyraz", b_length_m: "abc" }, "b_length_m", "Boy sayı olmalı"],
    [{ b_name: "Poyraz", b_length_m: "11,2" }, "b_length_m", undefined],
    [{ b_pier: "p1" }, "b_name", "Tekne adı gerekli"],
    [{ first_name: "  " }, "first_name", "Ad gerekli"],
  ])("%j → %s: %s", (ek, alan, mesaj) => expect(formHatalari({ ...gecerli, ...ek })[alan]).toBe(mesaj));
});

const yaz = (etiket, deger) => fireEvent.change(screen.getByLabelText(etiket), { target: { value: deger } });

describe("UyeFormu", () => {
  it("refuses a 9-digit phone with the field's text and queues nothing", async () => {
    const { kopru } = await sayfaKur(<UyeFormu />);
    yaz("Ad *", "Ali");
    yaz("Soyad *", "Kaya");
    yaz("Cep telefonu *", "053212345");
    fireEvent.click(screen.getByRole("button", { name: /^Kaydet Ctrl S/ }));
    await bekle();
    expect(screen.getByText("Geçerli bir cep telefonu girin")).toBeTruthy();
    expect(screen.getByText("Lütfen işaretli alanları düzeltin.")).toBeTruthy();
    expect(kopru.adlar()).not.toContain("kaydet");
  });

  it("a second Ctrl+S while the save runs sends nothing more; the boat follows with a reference", async () => {
    const { kopru } = await sayfaKur(<UyeFormu />, { tablolar: { piers: [{ _u: "p1", _sid: 5, name: "A-01", status: "available" }] } });
    yaz("Ad *", "Ali");
    yaz("Soyad *", "Kaya");
    yaz("Cep telefonu *", "0532 123 45 67");
    yaz("Tekne adı", "Poyraz");
    yaz("Boy (m)", "11,2");
    yaz("Peron", "p1");
    fireEvent.keyDown(window, { key: "s", ctrlKey: true });
    fireEvent.keyDown(window, { key: "s", ctrlKey: true });
    await bekle();
    expect(kopru.acikCagriSayisi("kaydet")).toBe(1);
    await act(async () => kopru.cevapla("kaydet", { uuid: "yeni-1" }));
    await bekle();
    await act(async () => kopru.cevapla("kaydet", { uuid: "tekne-1" }));
    await bekle();
    const kayitlar = kopru.cagrilar.filter((c) => c.ad === "kaydet").map((c) => c.args);
    expect(kayitlar).toHaveLength(2);
    expect(kayitlar[0]).toMatchObject({ tablo: "members", tur: "ekle", ozet: "Yeni üye · Ali Kaya", alanlar: { phone: "0532 123 45 67", email: null } });
    expect(kayitlar[1]).toMatchObject({
      tablo: "boats",
      tur: "ekle",
      alanlar: { name: "Poyraz", length_m: 11.2, pier_id: { uuid: "p1" }, member_id: { uuid: "yeni-1" }, status: "active" },
      ozet: "Yeni tekne · Poyraz (Ali Kaya)",
    });
    expect(screen.getByText("Ali Kaya kaydedildi · web paneline gönderiliyor")).toBeTruthy();
  });

  it("an edit without changes sends nothing; changing only the pier sends pier_id alone", async () => {
    const m = uye("u1", { first_name: "Ali", last_name: "Kaya", phone: "05321234567", membership_start: "2020-01-01 00:00:00", status: "suspended" });
    const { kopru } = await sayfaKur(<UyeFormu />, {
      tablolar: {
        members: [m],
        boats: [{ _u: "b1", _sid: 9, name: "Poyraz", member_id: 1, pier_id: 5, length_m: 11.2 }],
        piers: [
          { _u: "p1", _sid: 5, name: "A-01", status: "occupied" },
          { _u: "p2", _sid: 6, name: "A-02", status: "available" },
        ],
      },
      isleyiciler: { kaydet: () => ({ uuid: "b1" }) },
    });
    await git("uyeduzenle", "u1");
    expect(screen.getByRole("heading", { name: "Üye bilgilerini düzenle" })).toBeTruthy();
    yaz("Peron", "p2");
    fireEvent.click(screen.getByRole("button", { name: /^Kaydet Ctrl S/ }));
    await bekle();
    const kayitlar = kopru.cagrilar.filter((c) => c.ad === "kaydet").map((c) => c.args);
    expect(kayitlar).toEqual([
      { tablo: "boats", tur: "guncelle", uuid: "b1", alanlar: { pier_id: { uuid: "p2" } }, ozet: "Tekne güncellendi · Poyraz" },
    ]);
  });

  it("warns of another member with the same last ten phone digits", async () => {
    await sayfaKur(<UyeFormu />, { tablolar: { members: [uye("u1", { first_name: "Ayşe", last_name: "Demir", phone: "+90 532 123 45 67" })] } });
    yaz("Cep telefonu *", "0532 123 45 67");
    expect(screen.getByRole("note").textContent).toBe("Benzer kayıt kontrolü: Ayşe Demir aynı telefon ile kayıtlı.");
  });
});
