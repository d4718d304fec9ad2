import { describe, expect, it, vi } from "vitest";
import { fireEvent, screen, within } from "@testing-library/react";
import { bekle } from "../frame/testAraclari.jsx";
import { TeknelerSayfasi } from "./TeknelerSayfasi.jsx";
import { FotoGoruntuleyici, TekneFotoSeridi } from "./tekneFoto.jsx";
import { sayfaKur, uye } from "./ornek.jsx";

const tekne = (fotolar, ekler = {}) => ({ _u: "b1", _sid: 9, name: "Poyraz", member_id: 1, photos: fotolar, ...ekler });
const fotolar = (n) => Array.from({ length: n }, (_, i) => `t/${i + 1}.jpg`);
const yukleme = (id, ekler = {}) => ({ id, tur: "tekne_foto", hedef: "b1", durum: "bekliyor", hata: null, ...ekler });
const dosya = (ad) => new File([new Uint8Array([1, 2, 3])], ad, { type: "image/jpeg" });
const secimKutusu = () => document.querySelector('input[type="file"]');

// jsdom decodes no images: every picture opens as a small one.
class SahteResim {
  set src(_) {
    Object.assign(this, { naturalWidth: 10, naturalHeight: 10 });
    setTimeout(() => this.onload());
  }
}

describe("boat photos", () => {
  it("a boat with 4 photos and 1 waiting upload is full and refuses more with the limit's text", async () => {
    const { kopru } = await sayfaKur(<TekneFotoSeridi b={tekne(fotolar(4))} />, { yuklemeler: [yukleme("y1")] });
    await bekle();
    expect(screen.queryByText("Fotoğraf ekle")).toBeNull();
    expect(screen.getByText(/4 \/ 5 fotoğraf · bazıları gönderilmeyi bekliyor/)).toBeTruthy();
    fireEvent.click(screen.getByText("Fotoğrafları yönet"));
    const ekle = within(screen.getByRole("dialog")).getByText("Fotoğraf ekle");
    fireEvent.change(ekle.querySelector("input"), { target: { files: [dosya("a.jpg")] } });
    await bekle();
    expect(kopru.adlar()).not.toContain("dosya_yukle");
  });

  it("four files for a boat with 2 photos add 3 and say so; a refused upload takes no place", async () => {
    vi.stubGlobal("Image", SahteResim);
    URL.createObjectURL = () => "blob:x";
    URL.revokeObjectURL = () => {};
    const { kopru } = await sayfaKur(<TekneFotoSeridi b={tekne(fotolar(2))} />, {
      yuklemeler: [yukleme("y1", { durum: "reddedildi", hata: "Sunucu reddetti" })],
      isleyiciler: { dosya_yukle: () => ({ id: "yeni" }), dosya_al: () => ({ b64: "", mime: "image/jpeg" }) },
    });
    await bekle();
    expect(screen.getByTitle("Sunucu reddetti").textContent).toContain("Gönderilemedi");
    fireEvent.change(secimKutusu(), { target: { files: ["a", "b", "c", "d"].map((a) => dosya(a + ".jpg")) } });
    await vi.waitFor(() => expect(screen.getByText("3 fotoğraf eklendi")).toBeTruthy());
    expect(screen.getByText("En fazla 5 fotoğraf: yalnız ilk 3 fotoğraf eklendi.")).toBeTruthy();
    const yuklenen = kopru.cagrilar.filter((c) => c.ad === "dosya_yukle").map((c) => c.args);
    expect(yuklenen.map((a) => a.ad)).toEqual(["a.jpg", "b.jpg", "c.jpg"]);
    expect(yuklenen[0]).toMatchObject({ tur: "tekne_foto", hedef: "b1", ozet: "Tekne fotoğrafı · Poyraz" });
    vi.unstubAllGlobals();
  });

  it("a GIF is refused with the photo text and nothing is queued", async () => {
    const { kopru } = await sayfaKur(<TekneFotoSeridi b={tekne([])} />);
    fireEvent.change(secimKutusu(), { target: { files: [new File(["x"], "a.gif", { type: "image/gif" })] } });
    await vi.waitFor(() => expect(screen.getByText("a.gif: tekne fotoğrafı JPG, PNG veya WEBP olmalı.")).toBeTruthy());
    expect(kopru.adlar()).not.toContain("dosya_yukle");
  });

  it("a boat without photos shows its waiting upload as the cover with the queued strip", async () => {
    await sayfaKur(<TekneFotoSeridi b={tekne([])} />, { yuklemeler: [yukleme("y1")] });
    await bekle();
    expect(screen.getByTitle("Bağlantı gelince gönderilecek").textContent).toContain("Sırada");
  });

  it("'Kapak yap' is off on the first photo; on the third it sends the third first", async () => {
    const { kopru } = await sayfaKur(<FotoGoruntuleyici b={tekne(fotolar(5))} baslangic={0} kapat={() => {}} />, {
      isleyiciler: { komut: () => ({ durum: "gonderildi" }) },
    });
    expect(screen.getByRole("button", { name: /Kapak yap/ }).disabled).toBe(true);
    fireEvent.click(screen.getByTitle("Fotoğraf 3"));
    fireEvent.click(screen.getByRole("button", { name: /Kapak yap/ }));
    await bekle();
    expect(kopru.cagrilar.find((c) => c.ad === "komut").args).toEqual({
      ad: "tekne_foto_duzen",
      veri: { tekne: "b1", sira: ["t/3.jpg", "t/1.jpg", "t/2.jpg", "t/4.jpg", "t/5.jpg"], sil: [] },
      ozet: "Kapak fotoğrafı · Poyraz",
      bekle: true,
    });
  });
});

describe("TeknelerSayfasi", () => {
  const gun = (n) => {
    const t = new Date();
    t.setDate(t.getDate() + n);
    return `${t.getFullYear()}-${String(t.getMonth() + 1).padStart(2, "0")}-${String(t.getDate()).padStart(2, "0")}`;
  };
  const tablolar = {
    members: [uye("u1", { first_name: "Ali", last_name: "Kaya" })],
    boats: [tekne([], { insurance_expiry: gun(-1), length_m: 11.2, status: "active" }), { _u: "b2", _sid: 10, name: "Lodos", member_id: 1, status: "inactive" }],
  };

  it("an insurance that expired yesterday counts as approaching and shows in bold red", async () => {
    await sayfaKur(<TeknelerSayfasi />, { tablolar });
    expect(screen.getAllByRole("tab").map((t) => t.textContent)).toEqual(["Tümü2", "Peronda0", "Peronsuz1", "Sigortası yaklaşan1", "Pasif1"]);
    fireEvent.click(screen.getByRole("tab", { name: /Sigortası yaklaşan/ }));
    const hucre = screen.getAllByRole("row")[1].cells[5];
    expect(hucre.style.color).toBe("rgb(176, 48, 48)");
  });

  it("editing without changes closes with the success toast and sends nothing; a bad length is refused", async () => {
    const { kopru } = await sayfaKur(<TeknelerSayfasi />, { tablolar });
    fireEvent.click(screen.getAllByText("Poyraz")[0]);
    fireEvent.click(screen.getByRole("button", { name: /Düzenle/ }));
    fireEvent.change(screen.getByLabelText("Boy (m)"), { target: { value: "abc" } });
    fireEvent.click(screen.getByRole("button", { name: /^Kaydet/ }));
    expect(screen.getByRole("alert").textContent).toBe("Boy ve en sayı olmalı.");
    fireEvent.change(screen.getByLabelText("Boy (m)"), { target: { value: "11,2" } });
    fireEvent.click(screen.getByRole("button", { name: /^Kaydet/ }));
    await bekle();
    expect(screen.getByText("Poyraz kaydedildi")).toBeTruthy();
    expect(kopru.adlar()).not.toContain("kaydet");
  });
});
