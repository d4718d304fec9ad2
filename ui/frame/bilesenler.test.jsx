import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AlanDeger, BirakmaAlani, DosyaOnizleme, DosyaSecici, KucukResim, ModalPencere, SecimDugmeleri } from "./bilesenler.jsx";
import {
  base64Oku,
  boyutMetni,
  dosyaAdresiAl,
  dosyaOnbelleginiSifirla,
  fotoHazirla,
  mimeBul,
  tekneFotolari,
} from "./dosya.js";
import { useKomutGonder } from "./komutGonder.js";
import { PIN_GIRIN, SilDugmesi, SilmePinPenceresi, silAc } from "./silme.jsx";
import { icerikYazdir } from "./yazdir.jsx";
import { bekle, depoIleKur, durumOlustur } from "./testAraclari.jsx";
import { sahteKopruKur } from "./sahteKopru.js";

let urlSayaci = 0;
beforeEach(() => {
  URL.createObjectURL = vi.fn(() => "blob:dokvara/" + ++urlSayaci);
  URL.revokeObjectURL = vi.fn();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  dosyaOnbelleginiSifirla();
  delete window.dokvara;
});

const dosyaCagrilari = (kopru) => kopru.cagrilar.filter((c) => c.ad === "dosya_al").map((c) => c.args.uuid);

describe("stored files", () => {
  it("ten thumbnails start three downloads, then one per freed slot, oldest waiting first", async () => {
    const { kopru } = await depoIleKur(
      <>
        {Array.from({ length: 10 }, (_, i) => (
          <KucukResim key={i} tur="uye" uuid={"u" + i} title={"Üye " + i} />
        ))}
        <KucukResim tur="uye" uuid="u0" title="Aynı fotoğraf yine" />
      </>,
    );
    expect(dosyaCagrilari(kopru)).toEqual(["u0", "u1", "u2"]);

    await act(async () => kopru.acikCagrilar("dosya_al")[1].coz({ b64: "QUJD", mime: "image/png", boyut: 3 }));
    expect(dosyaCagrilari(kopru)).toEqual(["u0", "u1", "u2", "u3"]);
    // A failure frees its slot too.
    await act(async () => kopru.acikCagrilar("dosya_al")[0].reddet("Dosya henüz bu bilgisayara indirilmedi."));
    expect(dosyaCagrilari(kopru)).toEqual(["u0", "u1", "u2", "u3", "u4"]);

    // The loaded one shows as an image; the failed one as a placeholder whose
    // tooltip is the backend's text, for both places that show it.
    expect(screen.getByTitle("Üye 1").tagName).toBe("IMG");
    expect(screen.getAllByTitle("Dosya henüz bu bilgisayara indirilmedi.")).toHaveLength(2);

    kopru.isle("dosya_al", () => ({ b64: "", mime: "", boyut: 0 }));
    for (let i = 0; i < 8; i++) await act(async () => kopru.acikCagrilar("dosya_al")[0]?.coz({ b64: "", mime: "" }));
    expect(dosyaCagrilari(kopru).slice(0, 10)).toEqual(["u0", "u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8", "u9"]);
  });

  it("one download per file for the page's life; a failed one is tried again", async () => {
    const kopru = sahteKopruKur();
    let cevap = () => Promise.reject("Sunucuya ulaşılamadı.");
    kopru.isle("dosya_al", () => cevap());
    await expect(dosyaAdresiAl("tekne", "b1", "p/1.jpg")).rejects.toBe("Sunucuya ulaşılamadı.");
    cevap = () => ({ b64: btoa("%PDF"), mime: "", boyut: 4 });
    const [a, b] = await Promise.all([dosyaAdresiAl("tekne", "b1", "p/1.jpg"), dosyaAdresiAl("tekne", "b1", "p/1.jpg")]);
    expect(a).toBe(b);
    await dosyaAdresiAl("tekne", "b1", "p/2.jpg");
    await dosyaAdresiAl("evrak", "b1");
    expect(kopru.cagrilar.map((c) => c.args)).toEqual([
      { tur: "tekne", uuid: "b1", yol: "p/1.jpg" },
      { tur: "tekne", uuid: "b1", yol: "p/1.jpg" },
      { tur: "tekne", uuid: "b1", yol: "p/2.jpg" },
      { tur: "evrak", uuid: "b1", yol: null },
    ]);
    // No MIME type: the blob is typed as raw bytes, the answer keeps "".
    const blob = URL.createObjectURL.mock.calls[0][0];
    expect(blob.type).toBe("application/octet-stream");
    expect(blob.size).toBe(4);
    expect(a.mime).toBe("");
  });

  it("a file larger than one answer is asked for piece by piece and put together in order", async () => {
    const kopru = sahteKopruKur();
    const dosya = "%PDF-0123456789";
    kopru.isle("dosya_al", (a) => {
      const bas = a.bas ?? 0;
      return { b64: btoa(dosya.slice(bas, bas + 6)), mime: "application/pdf", boyut: dosya.length };
    });
    await dosyaAdresiAl("yediemin", "d1");
    expect(kopru.cagrilar.map((c) => c.args.bas)).toEqual([undefined, 6, 12]);
    const blob = URL.createObjectURL.mock.calls[0][0];
    expect(blob.type).toBe("application/pdf");
    expect(await blob.text()).toBe(dosya);
  });

  it.each([
    ["a piece that ends early", (bas) => ({ b64: bas ? "" : btoa("%PDF-0"), mime: "application/pdf", boyut: 12 })],
    ["a piece of another file", (bas) => ({ b64: btoa("%PDF-0"), mime: "application/pdf", boyut: bas ? 13 : 12 })],
    ["a piece of another type", (bas) => ({ b64: btoa("%PDF-0"), mime: bas ? "image/png" : "application/pdf", boyut: 12 })],
  ])("%s fails the file instead of showing a broken one", async (_, cevap) => {
    const kopru = sahteKopruKur();
    kopru.isle("dosya_al", (a) => cevap(a.bas ?? 0));
    await expect(dosyaAdresiAl("yediemin", "d2")).rejects.toBe("Dosya okunamadı.");
    expect(URL.createObjectURL).not.toHaveBeenCalled();
  });

  it.each([
    ["a list", ["a.jpg", "b.jpg"], [], ["a.jpg", "b.jpg"]],
    ["a JSON text", ' ["a.jpg","",7,"b.jpg"]', [], ["a.jpg", "b.jpg"]],
    ["a text that is not JSON", "[bozuk", [], []],
    ["another text", "a.jpg", [], []],
    [
      "a delete, then a reorder queued after it",
      ["a.jpg", "b.jpg", "c.jpg"],
      // komutlar are newest first
      [
        { tekne: "t1", sira: ["c.jpg", "a.jpg"] },
        { tekne: "t1", sil: ["a.jpg"] },
      ],
      ["c.jpg", "b.jpg"],
    ],
    ["a reorder for another boat", ["a.jpg", "b.jpg"], [{ tekne: "t2", sira: ["b.jpg"] }], ["a.jpg", "b.jpg"]],
  ])("tekneFotolari with %s", (_, photos, duzenler, beklenen) => {
    const senk = {
      komutlar: [
        ...duzenler.map((veri, i) => ({
          id: String(i),
          komut: "tekne_foto_duzen",
          durum: "bekliyor",
          alanlar: JSON.stringify(veri),
        })),
        { id: "x", komut: "tekne_foto_duzen", durum: "gonderildi", alanlar: '{"tekne":"t1","sil":["b.jpg"]}' },
      ],
    };
    expect(tekneFotolari({ _u: "t1", photos }, senk)).toEqual(beklenen);
  });

  it.each([
    [{ type: "IMAGE/PNG", name: "x.jpg" }, "image/png"],
    [{ type: "", name: "Tapu.Scan.PDF" }, "application/pdf"],
    [{ type: "", name: "foto.heic" }, "image/heic"],
    [{ type: "", name: "arsiv.zip" }, ""],
    [{ type: "", name: "uzantisiz" }, ""],
  ])("mimeBul(%j) = %s", (dosya, beklenen) => {
    expect(mimeBul(dosya)).toBe(beklenen);
  });

  it.each([
    [1_572_864, "1,5 MB"],
    [1_048_576, "1,0 MB"],
    [1_048_575, "1024 KB"],
    [1536, "2 KB"],
    [10, "1 KB"],
    [0, "1 KB"],
  ])("boyutMetni(%i) = %s", (bayt, beklenen) => {
    expect(boyutMetni(bayt)).toBe(beklenen);
  });

  it("base64Oku gives the bytes after the data URL's comma", async () => {
    await expect(base64Oku(new Blob(["Merhaba"]))).resolves.toBe(btoa("Merhaba"));
    await expect(base64Oku(new Blob([]))).resolves.toBe("");
    await expect(base64Oku("dosya değil")).rejects.toBe("Dosya okunamadı.");
  });
});

describe("fotoHazirla", () => {
  // The canvas and image decoding are the web view's; here they are stand-ins
  // that record what is drawn and answer JPEG sizes per quality.
  function tuvalKur({ en, boy, jpegBoyutu, acilamaz = false }) {
    const cizilen = [];
    class SahteResim {
      set src(_) {
        setTimeout(() => {
          if (acilamaz) this.onerror?.();
          else {
            this.naturalWidth = en;
            this.naturalHeight = boy;
            this.onload?.();
          }
        });
      }
    }
    vi.stubGlobal("Image", SahteResim);
    const ctx = {
      set fillStyle(v) {
        cizilen.push(["fillStyle", v]);
      },
      fillRect: (...a) => cizilen.push(["fillRect", ...a]),
      drawImage: (_, ...a) => cizilen.push(["drawImage", ...a]),
    };
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function () {
      cizilen.push(["tuval", this.width, this.height]);
      return ctx;
    });
    vi.spyOn(HTMLCanvasElement.prototype, "toBlob").mockImplementation((geri, tur, kalite) => {
      cizilen.push(["toBlob", tur, kalite]);
      geri(new Blob([new Uint8Array(jpegBoyutu(kalite))], { type: tur }));
    });
    return cizilen;
  }
  const dosya = (ad, tur, boyut) => new File([new Uint8Array(boyut)], ad, { type: tur });

  it("a 4000 × 3000 photo is scaled to 2560 × 1920 on white and encoded as JPEG, lowering the quality until it fits", async () => {
    const cizilen = tuvalKur({ en: 4000, boy: 3000, jpegBoyutu: (q) => (q > 0.7 ? 6_000_000 : 4_000_000) });
    const sonuc = await fotoHazirla(dosya("Poyraz.Iskele.png", "image/png", 3_000_000));
    expect(sonuc).toMatchObject({ ad: "Poyraz.Iskele.jpg", mime: "image/jpeg", boyut: 4_000_000 });
    expect(cizilen).toEqual([
      ["tuval", 2560, 1920],
      ["fillStyle", "#ffffff"],
      ["fillRect", 0, 0, 2560, 1920],
      ["drawImage", 0, 0, 2560, 1920],
      ["toBlob", "image/jpeg", 0.86],
      ["toBlob", "image/jpeg", 0.78],
      ["toBlob", "image/jpeg", 0.68],
    ]);
    expect(URL.revokeObjectURL).toHaveBeenCalledTimes(1);
  });

  it("a small PNG is sent unchanged", async () => {
    const cizilen = tuvalKur({ en: 1200, boy: 800, jpegBoyutu: () => 1 });
    const sonuc = await fotoHazirla(dosya("kapak.png", "image/png", 2_000_000));
    expect(sonuc).toMatchObject({ ad: "kapak.png", mime: "image/png", boyut: 2_000_000 });
    expect(cizilen).toEqual([]);
  });

  it("too big at every quality: refused, the decoded file released", async () => {
    tuvalKur({ en: 9000, boy: 9000, jpegBoyutu: () => 5_242_881 });
    await expect(fotoHazirla(dosya("dev", "image/jpeg", 9_000_000))).rejects.toBe(
      "dev: fotoğraf 5 MB'a küçültülemedi.",
    );
    expect(URL.revokeObjectURL).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["a GIF", dosya("a.gif", "image/gif", 10), {}, "a.gif: tekne fotoğrafı JPG, PNG veya WEBP olmalı."],
    ["an image that does not decode", dosya("b.webp", "image/webp", 10), { acilamaz: true }, "b.webp: fotoğraf açılamadı."],
  ])("%s is refused with its text", async (_, d, ayar, metin) => {
    tuvalKur({ en: 1, boy: 1, jpegBoyutu: () => 1, ...ayar });
    await expect(fotoHazirla(d)).rejects.toBe(metin);
  });
});

describe("components", () => {
  it("DosyaSecici delivers the same file chosen twice in a row", () => {
    const sec = vi.fn();
    render(
      <DosyaSecici kabul=".pdf" coklu sec={sec}>
        Dosya seç
      </DosyaSecici>,
    );
    const girdi = screen.getByText("Dosya seç").querySelector("input");
    const f = new File(["x"], "tapu.pdf", { type: "application/pdf" });
    for (let i = 0; i < 2; i++) {
      Object.defineProperty(girdi, "files", { value: [f], configurable: true });
      fireEvent.change(girdi);
      expect(girdi.value).toBe("");
    }
    expect(sec.mock.calls).toEqual([[[f]], [[f]]]);
    Object.defineProperty(girdi, "files", { value: [], configurable: true });
    fireEvent.change(girdi);
    expect(sec).toHaveBeenCalledTimes(2);
  });

  it("BirakmaAlani frames a file drag, delivers the dropped files, and ignores everything while closed", () => {
    const birak = vi.fn();
    const { rerender } = render(
      <BirakmaAlani birak={birak}>
        <p>Evraklar</p>
      </BirakmaAlani>,
    );
    const alan = screen.getByText("Evraklar").parentElement;
    const f = new File(["x"], "a.pdf");
    const surukle = { dataTransfer: { types: ["Files"], files: [] } };
    fireEvent.dragEnter(alan, surukle);
    expect(screen.getByText("Bırakın, eklensin")).toBeTruthy();
    // Moving onto a child is not leaving.
    // (jsdom has no DragEvent that carries relatedTarget; a MouseEvent does.)
    const ayril = (hedef) => fireEvent(alan, new MouseEvent("dragleave", { bubbles: true, relatedTarget: hedef }));
    ayril(screen.getByText("Evraklar"));
    expect(screen.queryByText("Bırakın, eklensin")).toBeTruthy();
    ayril(document.body);
    expect(screen.queryByText("Bırakın, eklensin")).toBeNull();

    fireEvent.dragOver(alan, surukle);
    const birakma = fireEvent.drop(alan, { dataTransfer: { types: ["Files"], files: [f] } });
    expect(birakma).toBe(false); // the browser's own drop is suppressed
    expect(birak).toHaveBeenCalledWith([f]);
    expect(screen.queryByText("Bırakın, eklensin")).toBeNull();

    // A drop that never reached the zone: the next pointer move clears the frame.
    fireEvent.dragEnter(alan, surukle);
    fireEvent.mouseMove(alan);
    expect(screen.queryByText("Bırakın, eklensin")).toBeNull();

    rerender(
      <BirakmaAlani birak={birak} kapali>
        <p>Evraklar</p>
      </BirakmaAlani>,
    );
    fireEvent.dragEnter(alan, surukle);
    expect(screen.queryByText("Bırakın, eklensin")).toBeNull();
    expect(fireEvent.drop(alan, { dataTransfer: { types: ["Files"], files: [f] } })).toBe(false);
    expect(birak).toHaveBeenCalledTimes(1);
  });

  it.each([
    [{ bekle: true }, "Dosya açılıyor…"],
    [{ hata: "Dosya bulunamadı." }, "Dosya bulunamadı."],
    [{}, "Dosya yok."],
    [
      { url: "blob:x", mime: "image/heic" },
      'Bu dosya türü programda önizlenemiyor (ör. HEIC). "Kaydet" ile bilgisayara alıp açabilirsiniz.',
    ],
  ])("DosyaOnizleme %j says %s", (ozellik, metin) => {
    render(<DosyaOnizleme {...ozellik} />);
    expect(screen.getByText(metin)).toBeTruthy();
  });

  it("DosyaOnizleme shows a PDF in a frame and an image as an image", () => {
    const { container, rerender } = render(<DosyaOnizleme url="blob:pdf" mime="application/pdf" />);
    expect(screen.getByTitle("Evrak").getAttribute("src")).toBe("blob:pdf");
    rerender(<DosyaOnizleme url="blob:img" mime="image/webp" />);
    expect(container.querySelector("img").getAttribute("src")).toBe("blob:img");
  });

  it("ModalPencere closes on Escape anywhere, not on a backdrop click", () => {
    const kapat = vi.fn();
    const { container } = render(
      <ModalPencere baslik="Tahsilat al" alt="Üye seçin" ikon="cuzdan" kapat={kapat} altCubuk={<button>Kaydet</button>}>
        İçerik
      </ModalPencere>,
    );
    expect(screen.getByRole("dialog", { name: "Tahsilat al" }).style.width).toBe("600px");
    fireEvent.click(container.querySelector(".perde"));
    expect(kapat).not.toHaveBeenCalled();
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(kapat).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["", "—"],
    [null, "—"],
    [false, "—"],
    [0, "—"],
    ["Ayşe", "Ayşe"],
    [5, "5"],
  ])("AlanDeger shows %j as %s", (deger, metin) => {
    render(<AlanDeger ad="Üye">{deger}</AlanDeger>);
    expect(screen.getByText("Üye").nextSibling.textContent).toBe(metin);
  });

  it("SecimDugmeleri marks the chosen value and reports clicks; object keys are texts", () => {
    const sec = vi.fn();
    const { rerender } = render(<SecimDugmeleri deger={2} sec={sec} secenekler={[[1, "Bir"], [2, "İki"]]} />);
    expect(screen.getByText("İki").className).toBe("on");
    fireEvent.click(screen.getByText("Bir"));
    expect(sec).toHaveBeenCalledWith(1);
    rerender(<SecimDugmeleri deger={2} sec={sec} secenekler={{ 1: "Bir", 2: "İki" }} />);
    expect(screen.getByText("İki").className).toBe("");
    rerender(<SecimDugmeleri deger="2" sec={sec} secenekler={{ 1: "Bir", 2: "İki" }} />);
    expect(screen.getByText("İki").className).toBe("on");
  });
});

describe("useKomutGonder", () => {
  let gonder;
  function Gonderici() {
    gonder = useKomutGonder();
    return null;
  }
  const bildirimler = () => [...document.querySelectorAll(".bildirim > *")].map((b) => [b.className, b.textContent]);

  it.each([
    ["sent", () => ({ id: "k1", durum: "gonderildi", sonuc: {} }), "ok", "Tahsilat alındı.", true],
    ["queued", () => ({ id: "k1", durum: "bekliyor" }), "bilgi", "Tahsilat alındı · bağlantı gelince web paneline gönderilecek", true],
    ["refused", () => ({ id: "k1", durum: "reddedildi", hata: "Borç bulunamadı." }), "hata", "Borç bulunamadı.", false],
    ["refused without a reason", () => ({ id: "k1", durum: "reddedildi", hata: null }), "hata", "Sunucu işlemi kabul etmedi.", false],
    ["failed", () => Promise.reject("Kayıt girişi kapalı."), "hata", "Kayıt girişi kapalı.", false],
  ])("a command %s", async (_, cevap, tur, metin, cevapVar) => {
    const { kopru } = await depoIleKur(<Gonderici />, { isleyiciler: { tablolar: () => ({}), komut: cevap } });
    let sonuc;
    await act(async () => {
      sonuc = await gonder("tahsilat", { uye: "m1", tutar: 50 }, "Tahsilat · 50 ₺", "Tahsilat alındı.");
    });
    expect(kopru.cagrilar.find((c) => c.ad === "komut").args).toEqual({
      ad: "tahsilat",
      veri: { uye: "m1", tutar: 50 },
      ozet: "Tahsilat · 50 ₺",
      bekle: true,
    });
    expect(bildirimler()).toEqual([[tur, metin]]);
    if (cevapVar) expect(sonuc).toMatchObject({ id: "k1" });
    else expect(sonuc).toBeNull();
  });
});

describe("deletion", () => {
  const satir = { _u: "m1", _sid: 5 };
  const istek = { tur: "uye", baslik: "Ayşe Yıldız" };

  it.each([
    ["without delete rights: nothing", { silebilir: false }, satir, null],
    ["offline: disabled", { cevrimici: false }, satir, ["Silmek için internet gerekir", true]],
    ["not yet on the server: disabled", {}, { _u: "m1", _sid: null }, ["Kayıt henüz web paneline gönderilmedi", true]],
    ["with a pending edit: disabled", {}, { ...satir, _bekleyen: true }, ["Kayıt henüz web paneline gönderilmedi", true]],
    ["otherwise: enabled", {}, satir, ["Ayşe Yıldız · sil", false]],
  ])("SilDugmesi %s", async (_, ekler, s, beklenen) => {
    await depoIleKur(<SilDugmesi satir={s} istek={istek} />, {
      durum: durumOlustur(ekler),
      isleyiciler: { tablolar: () => ({}) },
    });
    const dugme = document.querySelector(".btn.kirmizi");
    if (!beklenen) return expect(dugme).toBeNull();
    expect([dugme.title, dugme.disabled]).toEqual(beklenen);
    return undefined;
  });

  it("SilDugmesi's click opens the request and does not reach the row", async () => {
    const satirTik = vi.fn();
    const acilan = vi.fn();
    window.addEventListener("sil-ac", acilan);
    await depoIleKur(
      <div onClick={satirTik}>
        <SilDugmesi satir={satir} istek={istek} yazili />
      </div>,
      { isleyiciler: { tablolar: () => ({}) } },
    );
    fireEvent.click(screen.getByText("Sil"));
    window.removeEventListener("sil-ac", acilan);
    expect(satirTik).not.toHaveBeenCalled();
    expect(acilan.mock.calls[0][0].detail).toEqual({ tur: "uye", baslik: "Ayşe Yıldız", kayit: "m1" });
  });

  async function pinPenceresi({ durum = durumOlustur(), kayitSil, sonra = vi.fn(), kapat = vi.fn() } = {}) {
    const kur = await depoIleKur(
      <SilmePinPenceresi
        istek={{ tur: "tekne", kayit: "t1", baslik: "Poyraz", detay: "34 AB 12", uyari: "Fotoğrafları da silinir.", sonra }}
        kapat={kapat}
      />,
      { durum, isleyiciler: { tablolar: () => ({}), ...(kayitSil ? { kayit_sil: kayitSil } : {}) } },
    );
    return { ...kur, sonra, kapat, pin: screen.getByLabelText("Silme PIN kodu") };
  }
  const silCagrilari = (kopru) => kopru.cagrilar.filter((c) => c.ad === "kayit_sil");

  it("a PIN of spaces asks for the PIN and calls nothing", async () => {
    const { kopru, pin } = await pinPenceresi();
    expect(screen.getByRole("dialog", { name: "Tekneyi sil" })).toBeTruthy();
    expect(document.activeElement).toBe(pin);
    expect(pin.maxLength).toBe(20);
    fireEvent.change(pin, { target: { value: "   " } });
    fireEvent.click(screen.getByText("Sil"));
    expect(screen.getByRole("alert").textContent).toBe(PIN_GIRIN);
    expect(silCagrilari(kopru)).toEqual([]);
  });

  it("deleting: one call with the trimmed PIN, 'Siliniyor…' meanwhile, then the toast, `sonra` and close", async () => {
    const { kopru, pin, sonra, kapat } = await pinPenceresi();
    fireEvent.change(pin, { target: { value: " 4321 " } });
    fireEvent.click(screen.getByText("Sil"));
    const dugme = screen.getByText("Siliniyor…").closest("button");
    expect(dugme.disabled).toBe(true);
    fireEvent.keyDown(pin, { key: "Enter" });
    expect(silCagrilari(kopru).map((c) => c.args)).toEqual([{ tur: "tekne", kayit: "t1", pin: "4321" }]);

    await act(async () => kopru.cevapla("kayit_sil", { ok: true }));
    expect(sonra).toHaveBeenCalledTimes(1);
    expect(kapat).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("status").textContent).toBe("Kayıt silindi.");
  });

  it("a refusal stays in the dialog, line breaks kept, as text", async () => {
    const metin = "PIN hatalı.\n<b>2 deneme</b> kaldı.";
    const { pin, kapat } = await pinPenceresi({ kayitSil: () => Promise.reject(metin) });
    fireEvent.change(pin, { target: { value: "1" } });
    fireEvent.keyDown(pin, { key: "Enter" });
    await bekle();
    const kutu = screen.getByRole("alert");
    expect(kutu.textContent).toBe(metin);
    expect(kutu.style.whiteSpace).toBe("pre-line");
    expect(kutu.querySelector("b")).toBeNull();
    expect(kapat).not.toHaveBeenCalled();
    expect(pin.value).toBe("1");
  });

  it("offline: the button is disabled and says why, but Enter still asks the backend", async () => {
    const { kopru, pin } = await pinPenceresi({
      durum: durumOlustur({ cevrimici: false }),
      kayitSil: () => Promise.reject("Silme işlemi için internet bağlantısı gerekir."),
    });
    expect(screen.getByText("İnternet bağlantısı yok. Silme işlemi için internet gerekir.")).toBeTruthy();
    expect(screen.getByText("Sil").closest("button").disabled).toBe(true);
    fireEvent.change(pin, { target: { value: "1234" } });
    fireEvent.keyDown(pin, { key: "Enter" });
    await bekle();
    expect(silCagrilari(kopru)).toHaveLength(1);
    expect(screen.getByRole("alert").textContent).toBe("Silme işlemi için internet bağlantısı gerekir.");
  });

  it("silAc sends the request as the window event sil-ac", () => {
    const f = vi.fn();
    window.addEventListener("sil-ac", f);
    silAc({ tur: "kasa", kayit: "k1", baslik: "Kasa" });
    window.removeEventListener("sil-ac", f);
    expect(f.mock.calls[0][0].detail).toEqual({ tur: "kasa", kayit: "k1", baslik: "Kasa" });
  });
});

it("icerikYazdir's view is on the page when print() runs, even if React's own scheduling has not run", () => {
  // Only the timers are fake: React's scheduler gets no turn before print().
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  let basilan = null;
  vi.stubGlobal("print", () => {
    basilan = document.querySelector(".yazdir-alani .a4 h1")?.textContent ?? null;
  });
  icerikYazdir(<h1>Geçici belge</h1>);
  vi.advanceTimersByTime(150);
  expect(basilan).toBe("Geçici belge");
  vi.advanceTimersByTime(500);
  expect(document.querySelector(".yazdir-alani")).toBeNull();
});

it("icerikYazdir renders into the print area, prints 150 ms later and removes it 500 ms after", async () => {
  vi.useFakeTimers();
  const yazdir = vi.fn(() => {
    expect(document.querySelector(".yazdir-alani .a4 h1").textContent).toBe("Makbuz");
  });
  vi.stubGlobal("print", yazdir);
  await act(async () => icerikYazdir(<h1>Makbuz</h1>));
  expect(document.querySelector(".yazdir-alani .a4")).toBeTruthy();
  act(() => vi.advanceTimersByTime(149));
  expect(yazdir).not.toHaveBeenCalled();
  act(() => vi.advanceTimersByTime(1));
  expect(yazdir).toHaveBeenCalledTimes(1);
  act(() => vi.advanceTimersByTime(499));
  expect(document.querySelector(".yazdir-alani")).toBeTruthy();
  act(() => vi.advanceTimersByTime(1));
  expect(document.querySelector(".yazdir-alani")).toBeNull();
});
