import { describe, expect, it } from "vitest";
import { fireEvent, screen } from "@testing-library/react";
import { bekle } from "../frame/testAraclari.jsx";
import { DuyuruSmsSayfasi } from "./DuyuruSmsSayfasi.jsx";
import { ilkKarakterler } from "./isletmeOrtak.jsx";
import { smsGecmisi, smsKomutu, smsSayisi } from "./sms.js";
import { komutCagrilari, sayfaKur, siradaki, uye } from "./ornekIsletme.jsx";

describe("SMS computations", () => {
  it.each([
    ["", 1],
    ["a".repeat(155), 1],
    ["a".repeat(156), 2],
  ])("a message of %#th length counts %i SMS", (m, n) => expect(smsSayisi(m)).toBe(n));

  it("cuts the summary by code points, never splitting an emoji", () => {
    const mesaj = "a".repeat(39) + "⛵🌊 fırtına";
    const k = smsKomutu({ mesaj, grup: "borclu", alicilar: [uye("m1")] });
    expect(k.ozet).toBe("SMS · 1 alıcı · " + "a".repeat(39) + "⛵");
    expect(ilkKarakterler("x🌊", 2)).toBe("x🌊");
  });

  it.each([
    ["   ", [uye("m1")], "Mesaj yazın."],
    ["a".repeat(2001), [uye("m1")], "Mesaj en fazla 2.000 karakter olabilir."],
    ["Merhaba", [], "Alıcı yok."],
  ])("refuses %j", (mesaj, alicilar, hata) => expect(smsKomutu({ mesaj, grup: "tumu", alicilar })).toEqual({ hata }));

  it("the history tags sent, queued and refused commands", () => {
    const senk = {
      komutlar: [
        siradaki("sms", {}, { id: "1", durum: "gonderildi", sonuc: '{"gonderilen":3,"alici":4}', ozet: "SMS · 4 alıcı · x" }),
        siradaki("sms", {}, { id: "2", durum: "gonderildi", sonuc: "bozuk" }),
        siradaki("sms", {}, { id: "3" }),
        siradaki("sms", {}, { id: "4", durum: "reddedildi", hata: "Kredi yok" }),
        siradaki("tahsilat", {}, { id: "5" }),
      ],
    };
    expect(smsGecmisi(senk).map((g) => g.etiket[0])).toEqual(["3/4", "?/?", "Sırada", "Gitmedi"]);
    expect(smsGecmisi(senk)[0].ozet).toBe("4 alıcı · x");
  });
});

describe("DuyuruSmsSayfasi", () => {
  const tablolar = {
    members: [
      uye("m1", { first_name: "Bakiye", balance: -10 }),
      uye("m2", { first_name: "Borç", phone: null }),
      uye("m3", { first_name: "Temiz", member_type: "calisan" }),
      uye("m4", { first_name: "Pasif", status: "passive", balance: -50 }),
    ],
    member_dues: [{ _u: "d1", member_id: 2, amount: 100, paid_amount: 0, status: "pending" }],
  };

  it("debtors by balance or by open debt; the line warns of a missing phone; a refusal keeps the text", async () => {
    const { kopru } = await sayfaKur(<DuyuruSmsSayfasi />, {
      tablolar,
      komut: () => ({ durum: "reddedildi", hata: "Hesap yok." }),
      durum: { marina: { ad: "Kalamış Marina", kisa_ad: "Kalamış" } },
    });
    expect(screen.getByRole("button", { name: "Borçlu üyeler (2)" })).toBeTruthy();
    expect(screen.getByText(/1 üyenin telefonu yok \(gönderilemez\)/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Hava uyarısı" }));
    const alan = screen.getByLabelText("Mesaj");
    expect(alan.value).toBe("Kalamış: Fırtına uyarısı nedeniyle teknelerinizin halatlarını kontrol etmenizi rica ederiz.");
    fireEvent.click(screen.getByRole("button", { name: /2 kişiye gönder/ }));
    await bekle();
    expect(komutCagrilari(kopru)[0].veri).toEqual({ mesaj: alan.value, uyeler: ["m1", "m2"] });
    expect(screen.getByText("Hesap yok.")).toBeTruthy();
    expect(screen.getByLabelText("Mesaj").value).not.toBe("");
  });

  it("the type group sends only member_type; a partial send tells how many went and empties the field", async () => {
    const { kopru } = await sayfaKur(<DuyuruSmsSayfasi />, {
      tablolar,
      komut: () => ({ durum: "gonderildi", sonuc: { gonderilen: 0, alici: 1 } }),
    });
    fireEvent.click(screen.getByRole("button", { name: "Üye türü" }));
    fireEvent.click(screen.getByRole("button", { name: "Çalışan (1)" }));
    fireEvent.change(screen.getByLabelText("Mesaj"), { target: { value: " Toplantı " } });
    fireEvent.click(screen.getByRole("button", { name: /1 kişiye gönder/ }));
    await bekle();
    expect(komutCagrilari(kopru)[0]).toMatchObject({ ad: "sms", veri: { mesaj: "Toplantı", member_type: "calisan" }, ozet: "SMS · 1 alıcı · Toplantı" });
    expect(screen.getByText("0/1 mesaj iletildi; başarısızlar web panelindeki mesaj kaydında görünür.")).toBeTruthy();
    expect(screen.getByLabelText("Mesaj").value).toBe("");
  });

  it("an empty selected group queues nothing", async () => {
    const { kopru } = await sayfaKur(<DuyuruSmsSayfasi />, { tablolar });
    fireEvent.click(screen.getByRole("button", { name: "Seçtiğim üyeler" }));
    fireEvent.change(screen.getByLabelText("Mesaj"), { target: { value: "Merhaba" } });
    expect(screen.getByRole("button", { name: /0 kişiye gönder/ }).disabled).toBe(true);
    expect(komutCagrilari(kopru)).toEqual([]);
  });

  it("shows only the closed card when messaging is switched off", async () => {
    await sayfaKur(<DuyuruSmsSayfasi />, { tablolar, durum: { moduller_kapali: ["mesajlasma"] } });
    expect(screen.getByText("Mesajlaşma modülü marinanız için kapalı.")).toBeTruthy();
    expect(screen.queryByLabelText("Mesaj")).toBeNull();
  });
});
