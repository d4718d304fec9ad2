import { describe, expect, it } from "vitest";
import { fireEvent, screen, within } from "@testing-library/react";
import { UyelerSayfasi } from "./UyelerSayfasi.jsx";
import { aramaUyar, uyeSatiri, uyeSiralamasi } from "./uyeListesi.js";
import { sayfaKur, uye } from "./ornek.jsx";

const satir = (m, tekneler = []) => uyeSatiri(m, { tekneler, borclu: false });
const sirala = (satirlar, anahtar, yon) => [...satirlar].sort(uyeSiralamasi(anahtar, yon)).map((r) => r.m._u);

describe("member list order", () => {
  const satirlar = [
    satir(uye("n0")),
    satir(uye("a100", { member_no: "A100" })),
    satir(uye("a9", { member_no: "A9" })),
    satir(uye("yeni", { _yeni: true })),
    satir(uye("a10", { member_no: "A10" })),
  ];

  it.each([
    ["artan", ["yeni", "a9", "a10", "a100", "n0"]],
    ["azalan", ["yeni", "a100", "a10", "a9", "n0"]],
  ])("by number %s: unsent first, unnumbered last", (yon, beklenen) => {
    expect(sirala(satirlar, "no", yon)).toEqual(beklenen);
  });

  it("members without boats sort after those with boats in both directions", () => {
    const l = [satir(uye("x")), satir(uye("b"), [{ _u: "t1", name: "Zarif" }]), satir(uye("c"), [{ _u: "t2", name: "Ada" }])];
    expect(sirala(l, "tekne", "artan")).toEqual(["c", "b", "x"]);
    expect(sirala(l, "tekne", "azalan")).toEqual(["b", "c", "x"]);
  });
});

describe("member search", () => {
  const m = satir(uye("u1", { first_name: "Işıl", last_name: "Öztürk", phone: "05321234567" }), [
    { _u: "t", name: "Poyraz", registration_no: "KRK-12" },
  ]);
  it.each([
    ["isil", true],
    ["ÖZTÜRK", true],
    ["poyraz", true],
    ["krk-12", true],
    ["0532 123", true],
    ["(0532) 1234", true],
    ["0533", false],
    ["zzz", false],
  ])("%s → %s", (q, sonuc) => expect(aramaUyar(m, q)).toBe(sonuc));
});

const tablolar = {
  members: [
    uye("u1", { member_no: "U1", first_name: "Ahmet", last_name: "Kaya", phone: "05321234567", balance: -300 }),
    uye("u2", { member_no: "U2", first_name: "Beril", last_name: "Demir", member_type: "yonetim", status: "passive" }),
    uye("u3", { _sid: null, _yeni: true, first_name: "Cem", last_name: "Yeni" }),
  ],
  boats: [{ _u: "b1", _sid: 11, name: "Poyraz", member_id: 1, registration_no: "KRK-1" }],
  member_dues: Array.from({ length: 14 }, (_, i) => ({
    _u: "d" + i,
    _sid: 100 + i,
    member_id: 1,
    title: "Aidat " + i,
    amount: 100,
    interest_amount: i === 0 ? 25 : 0,
    paid_amount: 0,
    status: "pending",
    due_date: "2020-01-" + String(i + 10).padStart(2, "0"),
  })),
};

describe("UyelerSayfasi", () => {
  it("shows tabs with counts, the unsent member on top and hides empty type tabs", async () => {
    await sayfaKur(<UyelerSayfasi />, { tablolar });
    const sekmeler = screen.getAllByRole("tab").map((t) => t.textContent);
    expect(sekmeler).toEqual(["Tümü3", "Üye2", "Yönetim Kadrosu1", "Borçlu1", "Pasif1"]);
    const satirlar = screen.getAllByRole("row").slice(1);
    expect(within(satirlar[0]).getByText("Yeni")).toBeTruthy();
    expect(within(satirlar[0]).getByText("Bu bilgisayarda · gönderilecek")).toBeTruthy();
    expect(screen.getByText(/2 aktif üye|1 aktif üye/)).toBeTruthy();
  });

  it("finds a member by phone digits typed with a blank and says so when none matches", async () => {
    await sayfaKur(<UyelerSayfasi />, { tablolar });
    const kutu = screen.getByPlaceholderText("Ad, üye no, tekne, TC veya telefon…");
    fireEvent.change(kutu, { target: { value: "0532 123" } });
    expect(screen.getAllByRole("row")).toHaveLength(2);
    expect(screen.getByText("Ahmet Kaya")).toBeTruthy();
    fireEvent.change(kutu, { target: { value: "yokboyle" } });
    expect(screen.getByText("Aramanıza uyan üye yok.")).toBeTruthy();
  });

  it("opens the card with at most 12 open dues and 6 movements; a due's delete detail includes interest", async () => {
    await sayfaKur(<UyelerSayfasi />, { tablolar });
    fireEvent.click(screen.getByText("Ahmet Kaya"));
    const panel = screen.getByRole("complementary");
    expect(within(panel).getAllByRole("button", { name: "Öde" })).toHaveLength(12);
    expect(panel.querySelectorAll(".uk-hareket")).toHaveLength(6);
    const istekler = [];
    const dinle = (e) => istekler.push(e.detail);
    window.addEventListener("sil-ac", dinle);
    fireEvent.click(within(panel).getAllByTitle("Borç · Ahmet Kaya · sil")[0]);
    window.removeEventListener("sil-ac", dinle);
    expect(istekler).toEqual([
      { tur: "borc", kayit: "d0", baslik: "Borç · Ahmet Kaya", detay: "Aidat 0 · vade 10.01.2020 · 125,00 ₺" },
    ]);
  });

  it.each([
    [{ silebilir: false }, null],
    [{ cevrimici: false }, "İnternet gerekir"],
    [{}, "Geri alınamaz · PIN gerekir"],
  ])("member delete tile with %j", async (durum, aciklama) => {
    await sayfaKur(<UyelerSayfasi />, { tablolar, durum });
    fireEvent.click(screen.getByText("Ahmet Kaya"));
    const kutu = screen.queryByRole("button", { name: /Üyeyi sil/ });
    if (aciklama === null) return expect(kutu).toBeNull();
    expect(kutu.textContent).toContain(aciklama);
    expect(kutu.disabled).toBe(durum.cevrimici === false);
  });

  it("the unsent member's card says its number comes later and cannot be deleted", async () => {
    await sayfaKur(<UyelerSayfasi />, { tablolar });
    fireEvent.click(screen.getByText("Cem Yeni"));
    expect(screen.getByText(/gönderilince verilecek/)).toBeTruthy();
    expect(screen.getByRole("button", { name: /Üyeyi sil/ }).disabled).toBe(true);
  });
});
