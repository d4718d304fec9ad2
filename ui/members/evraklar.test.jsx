import { describe, expect, it, vi } from "vitest";
import { fireEvent, screen, within } from "@testing-library/react";
import { evrakSureDurumu, incelenecekMi, uyeyeGorunurMu } from "../frame/index.js";
import { bekle } from "../frame/testAraclari.jsx";
import { evrakOrtusuUygula, UyeEvrakPenceresi, UyeEvraklari } from "./evraklar.jsx";
import { EvraklarSayfasi } from "./EvraklarSayfasi.jsx";
import { sayfaKur, uye } from "./ornek.jsx";

const gun = (n) => {
  const t = new Date();
  t.setDate(t.getDate() + n);
  return `${t.getFullYear()}-${String(t.getMonth() + 1).padStart(2, "0")}-${String(t.getDate()).padStart(2, "0")}`;
};
const komut = (ad, veri) => ({ komut: ad, durum: "bekliyor", alanlar: JSON.stringify(veri) });
const evrak = (u, ekler = {}) => ({ _u: u, _sid: 1, member_id: 1, baslik: "Evrak " + u, kategori: "sozlesme", created_at: "2026-01-01", ...ekler });

describe("document predicates", () => {
  it.each([
    [gun(0), "yaklasiyor"],
    [gun(-1), "gecti"],
    [gun(30), "yaklasiyor"],
    [gun(31), null],
    ["tarih değil", null],
    [null, null],
  ])("expiry %s → %s", (bitis, durum) => expect(evrakSureDurumu({ gecerlilik_bitis: bitis })).toBe(durum));

  it.each([
    [{ uyeye_gorunur: 1 }, true],
    [{ uyeye_gorunur: "t" }, true],
    [{ uyeye_gorunur: true }, true],
    [{ uyeye_gorunur: 0 }, false],
    [{ uyeye_gorunur: "f" }, false],
    [{ yukleyen_tur: "uye", uyeye_gorunur: false }, true],
  ])("visibility %j → %s", (e, sonuc) => expect(uyeyeGorunurMu(e)).toBe(sonuc));
});

describe("overlay of queued commands", () => {
  const evraklar = [
    evrak("e1", { yukleyen_tur: "uye", incelendi_at: null, boat_id: 4, _ref: { member_id: "m", boat_id: "b" } }),
    evrak("e2", { created_at: "2026-02-01" }),
    evrak("e3", { created_at: "2025-01-01" }),
  ];
  // Newest first, as the sync information lists them.
  const senk = {
    komutlar: [
      komut("evrak_incelendi", { evrak: "e1", deger: true }),
      komut("evrak_guncelle", { evrak: "e1", baslik: "Yeni başlık", tekne: null }),
      komut("evrak_sil", { evrak: "e3" }),
    ],
  };

  it("drops deleted ones, applies edits and reviews, marks waiting uploads, newest first", () => {
    const sonuc = evrakOrtusuUygula(evraklar, senk, [{ id: "y", tur: "evrak", hedef: "e2" }]);
    expect(sonuc.map((e) => e._u)).toEqual(["e2", "e1"]);
    const e1 = sonuc[1];
    expect(e1).toMatchObject({ baslik: "Yeni başlık", boat_id: null, _ref: { member_id: "m" } });
    expect(e1._ref).not.toHaveProperty("boat_id");
    expect(incelenecekMi(e1)).toBe(false);
    expect(sonuc[0]._yukleniyor).toEqual({ id: "y", tur: "evrak", hedef: "e2" });
  });
});

const m = uye("m1", { first_name: "Ali", last_name: "Kaya" });

describe("member documents", () => {
  it("the card shows at most four, those to review or expiring first", async () => {
    const liste = [
      ...Array.from({ length: 4 }, (_, i) => evrak("d" + i, { created_at: "2026-03-0" + (i + 1) })),
      evrak("eski", { created_at: "2020-01-01", gecerlilik_bitis: gun(-2) }),
    ];
    await sayfaKur(<UyeEvraklari m={m} />, { tablolar: { member_documents: liste } });
    const satirlar = document.querySelectorAll(".evrak-satiri");
    expect(satirlar).toHaveLength(4);
    expect(satirlar[0].textContent).toContain("Evrak eski");
    expect(within(satirlar[0]).getByText("Doldu")).toBeTruthy();
    expect(screen.getByText("Tümü (5)")).toBeTruthy();
  });

  const pencere = (secenekler) => sayfaKur(<UyeEvrakPenceresi m={m} kapat={() => {}} />, secenekler);
  const sec = (dosyalar) => fireEvent.change(document.querySelector('input[type="file"]'), { target: { files: dosyalar } });

  it("an 11 MB document is listed as too large, cannot be uploaded and nothing is queued", async () => {
    const { kopru } = await pencere();
    const buyuk = new File(["x"], "buyuk.pdf", { type: "application/pdf" });
    Object.defineProperty(buyuk, "size", { value: 11 * 1024 * 1024 });
    sec([buyuk]);
    expect(screen.getByText("10 MB'tan büyük dosya yüklenemez: buyuk.pdf")).toBeTruthy();
    expect(screen.getByRole("button", { name: /^Yükle/ }).disabled).toBe(true);
    expect(kopru.adlar()).not.toContain("dosya_yukle");
  });

  it("several files take their names as titles and the title field is disabled", async () => {
    const { kopru } = await pencere({ isleyiciler: { dosya_yukle: () => ({ id: "y" }) } });
    sec([new File(["a"], "sozlesme.2027.pdf", { type: "application/pdf" }), new File(["b"], "ruhsat.jpg", { type: "image/jpeg" })]);
    expect(screen.getByLabelText(/^Başlık/).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Evrak türü"), { target: { value: "sigorta" } });
    expect(screen.getByLabelText("Üye görebilir").checked).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "2 dosyayı yükle" }));
    await vi.waitFor(() => expect(screen.getByText("2 evrak eklendi")).toBeTruthy());
    const yuk = kopru.cagrilar.filter((c) => c.ad === "dosya_yukle").map((c) => c.args);
    expect(yuk.map((a) => [a.ad, a.alanlar.baslik, a.ozet])).toEqual([
      ["sozlesme.2027.pdf", "sozlesme.2027", "Evrak · Ali Kaya · sozlesme.2027"],
      ["ruhsat.jpg", "ruhsat", "Evrak · Ali Kaya · ruhsat"],
    ]);
    expect(yuk[0]).toMatchObject({ tur: "evrak", hedef: "m1", alanlar: { kategori: "sigorta", uyeye_gorunur: true, tekne: null } });
  });

  it("deleting a queued upload removes the upload and sends no server command", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    const { kopru } = await pencere({
      tablolar: { member_documents: [evrak("q1", { _sid: null })] },
      yuklemeler: [{ id: "yk1", tur: "evrak", hedef: "q1", durum: "bekliyor" }],
      isleyiciler: { yukleme_kaldir: () => ({ ok: true }), dosya_al: () => ({ b64: "", mime: "application/pdf" }) },
    });
    await bekle();
    expect(screen.getByRole("button", { name: "Düzenle" }).title).toBe("Gönderildikten sonra düzenlenebilir");
    fireEvent.click(screen.getByRole("button", { name: /Sil/ }));
    await bekle();
    expect(kopru.cagrilar.filter((c) => c.ad === "yukleme_kaldir").map((c) => c.args)).toEqual([{ id: "yk1" }]);
    expect(kopru.adlar()).not.toContain("komut");
    vi.restoreAllMocks();
  });

  it("marking a member's upload reviewed sends evrak_incelendi", async () => {
    const { kopru } = await pencere({
      tablolar: { member_documents: [evrak("u1", { yukleyen_tur: "uye", incelendi_at: null })] },
      isleyiciler: { komut: () => ({ durum: "gonderildi" }), dosya_al: () => ({ b64: "", mime: "application/pdf" }) },
    });
    fireEvent.click(screen.getByRole("button", { name: /İncelendi/ }));
    await bekle();
    expect(kopru.cagrilar.find((c) => c.ad === "komut").args).toMatchObject({
      ad: "evrak_incelendi",
      veri: { evrak: "u1", deger: true },
      ozet: "Evrak incelendi · Evrak u1",
    });
  });
});

describe("EvraklarSayfasi", () => {
  it("opens on the review tab when a document waits for review, with the tab counts", async () => {
    await sayfaKur(<EvraklarSayfasi />, {
      tablolar: {
        members: [m],
        member_documents: [evrak("a", { yukleyen_tur: "uye" }), evrak("b", { gecerlilik_bitis: gun(5) }), evrak("c")],
      },
    });
    expect(screen.getAllByRole("tab").map((t) => [t.textContent, t.getAttribute("aria-selected")])).toEqual([
      ["İncelenecek1", "true"],
      ["Süresi yaklaşan / dolan1", "false"],
      ["Tümü3", "false"],
    ]);
    fireEvent.click(screen.getByRole("tab", { name: /Süresi/ }));
    expect(screen.getByText("Evrak b")).toBeTruthy();
  });
});
