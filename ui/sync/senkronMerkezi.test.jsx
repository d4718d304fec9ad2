import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { bekle, depoIleKur, durumOlustur, tabloCevabi } from "../frame/testAraclari.jsx";
import { SenkronMerkezi, YENILEME_MS } from "./SenkronMerkezi.jsx";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.dokvara;
});

const SIMDI = new Date("2026-03-10T11:00:00+03:00");

const giden = (id, durum, ozet, ekler = {}) => ({
  id,
  tablo: "members",
  tur: "guncelle",
  uuid: "u-" + id,
  zaman: "2026-03-10T10:42:00+03:00",
  ozet,
  durum,
  hata: null,
  gonderim: 0,
  alanlar: null,
  ...ekler,
});

function bilgiOlustur(ekler = {}) {
  return {
    giden: [
      giden("g1", "bekliyor", "Üye · Ali Kaya"),
      giden("g2", "reddedildi", "Tekne · Lodos", { hata: "Kayıt sunucuda bulunamadı." }),
      giden("g3", "reddedildi", "Üye · Can Er", { hata: "Geçerli bir e-posta adresi girin." }),
    ],
    komutlar: [],
    gunluk: [
      { id: 3, zaman: "2026-03-10T10:45:00+03:00", tur: "Gönderildi", metin: "Üye · Ali Kaya" },
      { id: 2, zaman: "2026-03-05T14:30:00+03:00", tur: "Çakışma", metin: "Üye · Ali Kaya · aynı alan" },
      { id: 1, zaman: "2026-03-04T08:00:00+03:00", tur: "Bilinmeyen", metin: "başka bir satır" },
    ],
    akis: [],
    cakismalar: [
      {
        id: 7,
        zaman: "2026-03-10T10:45:00+03:00",
        tablo: "members",
        uuid: "u1",
        alan: "phone",
        cihaz_degeri: "0532 111 22 33",
        sunucu_degeri: null,
        kazanan: "sunucu",
        ozet: "Üye · Ali Kaya",
      },
    ],
    yedekler: [
      { ad: "yedek-20260310-090000-elle.db", boyut: 5_767_168 },
      { ad: "yedek-20260309-090000-gunluk.db", boyut: 1000 },
    ],
    ...ekler,
  };
}

const BOS_BILGI = { giden: [], komutlar: [], gunluk: [], akis: [], cakismalar: [], yedekler: [] };

async function merkez({ durum = durumOlustur(), bilgi = bilgiOlustur(), isleyiciler = {}, kullanicilar = [] } = {}) {
  const kur = await depoIleKur(<SenkronMerkezi />, {
    durum,
    isleyiciler: {
      senk_bilgi: () => structuredClone(bilgi),
      tablolar: ({ adlar }) => tabloCevabi(adlar, { users: kullanicilar }),
      ...isleyiciler,
    },
  });
  await bekle();
  return kur;
}

const kart = (baslik) => screen.getByRole("heading", { name: baslik }).closest(".kart");
const senkBilgiSayisi = (kopru) => kopru.adlar().filter((a) => a === "senk_bilgi").length;
const bildirimler = () => [...document.querySelectorAll(".bildirim > div")].map((b) => [b.className, b.textContent]);

describe("the sync centre", () => {
  it("shows the diagram, the journal, the conflict, the queue and the connection", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(SIMDI);
    await merkez({
      durum: durumOlustur({ son_eslesme: "2026-03-10T10:55:00+03:00", sinir_saat: 48 }),
      kullanicilar: [
        { uuid: "k1", role: "admin" },
        { uuid: "k2", role: "super_admin" },
        { uuid: "k3", role: "yonetim", member_id: 4 },
        { uuid: "k4", role: "uye", member_id: 5 },
        { uuid: "k5", role: "uye", member_id: null },
      ],
    });

    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Senkron Merkezi");
    expect(screen.getByText("Bu bilgisayar, web paneli ve mobil uygulama arasında veri akışı")).toBeTruthy();

    const diyagram = document.querySelector(".senk-diyagram");
    expect([...diyagram.querySelectorAll(".senk-taraf span")].map((s) => s.textContent)).toEqual([
      "Ofis-PC1 · şifreli yerel veritabanı",
      "kalamis.example",
      "3 yönetici · 2 üye hesabı",
    ]);
    expect([...diyagram.querySelectorAll(".senk-bag span")].map((s) => s.textContent)).toEqual([
      "⇄ 5 dk önce",
      "⇄ canlı",
    ]);
    expect(diyagram.querySelector(".senk-kutu.bulut use").getAttribute("href")).toBe("#i-bulut");

    // The journal: today's lines show the time, older ones day and month too;
    // a kind outside the table gets the class `not`.
    const gunluk = kart("Son eşitlemeler");
    expect(within(gunluk).getByText("son 3 olay")).toBeTruthy();
    expect(
      [...gunluk.querySelectorAll("tbody tr")].map((tr) => [
        tr.cells[0].textContent,
        tr.cells[1].firstChild.className,
        tr.cells[2].textContent,
      ]),
    ).toEqual([
      ["10:45", "rz ok", "Üye · Ali Kaya"],
      ["05.03 14:30", "rz bek", "Üye · Ali Kaya · aynı alan"],
      ["04.03 08:00", "rz not", "başka bir satır"],
    ]);

    // The conflict, won by the server: its box carries the winner's border,
    // a missing value shows as "(boş)".
    const cakisma = kart("Çakışma · Üye · Ali Kaya");
    expect(cakisma.querySelector("p").textContent).toBe(
      "Aynı alan (telefon) iki yerde farklı değiştirildi · şu an geçerli: web'deki",
    );
    expect(
      [...cakisma.querySelectorAll(".senk-deger")].map((k) => [k.className, k.textContent]),
    ).toEqual([
      ["senk-deger", "Bu bilgisayartelefon0532 111 22 33"],
      ["senk-deger kazanan", "Web / diğer cihaztelefon(boş)"],
    ]);
    expect(within(cakisma).getByRole("button", { name: "Bunu kullan" }).className).toBe("btn acik");
    expect(within(cakisma).getByRole("button", { name: "Web'dekini kullan" }).className).toBe("btn pir");

    // The queue: refusals first, then the waiting rows with their time.
    const kuyruk = kart("Gönderilmeyi bekleyen · 1 · kabul edilmeyen 2");
    expect([...kuyruk.querySelectorAll("li")].map((li) => li.textContent)).toEqual([
      "ReddedildiTekne · LodosKayıt sunucuda bulunamadı.Tamam",
      "ReddedildiÜye · Can ErGeçerli bir e-posta adresi girin.Tamam",
      "SıradaÜye · Ali Kaya10:42",
    ]);

    const baglanti = kart("Bu bilgisayarın bağlantısı");
    expect([...baglanti.querySelectorAll(".senk-satir")].map((s) => s.textContent)).toEqual([
      "Ofis-PC1Ayşe Yıldız · bu cihazÇevrimiçi",
      "Web panelkalamis.exampleCanlı",
      "Son eşitleme10.03.2026 10:55",
      "Çevrimdışı çalışma sınırı48 saat",
      "Yerel yedekler2 adet · son 5,5 MB",
    ]);
  });

  it("shows only the connection card on the right with nothing open, and zeros before the first answer", async () => {
    await merkez({ bilgi: BOS_BILGI, durum: durumOlustur({ son_eslesme: null }) });
    expect([...document.querySelectorAll(".senk-sag > .kart h3")].map((h) => h.textContent)).toEqual([
      "Bu bilgisayarın bağlantısı",
    ]);
    expect(within(kart("Bu bilgisayarın bağlantısı")).getByText("—")).toBeTruthy();
    cleanup();
    delete window.dokvara;

    await merkez({ isleyiciler: { senk_bilgi: () => new Promise(() => {}) } });
    expect(screen.getByText("son 0 olay")).toBeTruthy();
    expect(screen.getByText("0 adet")).toBeTruthy();
  });

  it("reads the queue heading with no queued rows and two refused", async () => {
    await merkez({ bilgi: bilgiOlustur({ giden: bilgiOlustur().giden.slice(1) }) });
    expect(kart("Gönderilmeyi bekleyen · 0 · kabul edilmeyen 2")).toBeTruthy();
  });

  it("offline, the first link is orange and counts the queued rows", async () => {
    const bilgi = bilgiOlustur({
      giden: [giden("a", "bekliyor", "A"), giden("b", "bekliyor", "B"), giden("c", "bekliyor", "C")],
    });
    await merkez({ durum: durumOlustur({ cevrimici: false }), bilgi });
    const bag = document.querySelector(".senk-bag");
    expect(bag.textContent).toBe("✕ bağlantı yok · 3 bekliyor");
    expect(bag.querySelector(".senk-cizgi").className).toBe("senk-cizgi kopuk");
    expect(document.querySelector(".senk-kutu.bulut use").getAttribute("href")).toBe("#i-bulutyok");
    expect(within(kart("Bu bilgisayarın bağlantısı")).getByText("Çevrimdışı").className).toBe("rz bek");
  });

  it("renders server texts as text", async () => {
    const kotu = '<img src=x onerror="window.kotu=1">';
    await merkez({
      bilgi: bilgiOlustur({ giden: [giden("g", "reddedildi", kotu, { hata: kotu })] }),
    });
    expect(screen.getAllByText(kotu).length).toBe(2);
    expect(document.querySelector(".senk-kuyruk img")).toBeNull();
  });
});

describe("the sync centre's loading", () => {
  it("reads again every 10 seconds and on `durum`; a failing read keeps the last good figures", async () => {
    vi.useFakeTimers();
    let cevap = () => structuredClone(bilgiOlustur());
    const { kopru } = await merkez({ isleyiciler: { senk_bilgi: () => cevap() } });
    const ilk = senkBilgiSayisi(kopru);
    expect(kart("Gönderilmeyi bekleyen · 1 · kabul edilmeyen 2")).toBeTruthy();

    cevap = () => Promise.reject("Veritabanı kilidi bozuldu.");
    await act(async () => vi.advanceTimersByTime(YENILEME_MS));
    await bekle();
    expect(senkBilgiSayisi(kopru)).toBe(ilk + 1);
    act(() => kopru.yayinla("durum", durumOlustur()));
    await bekle();
    expect(senkBilgiSayisi(kopru)).toBeGreaterThan(ilk + 1);
    expect(kart("Gönderilmeyi bekleyen · 1 · kabul edilmeyen 2")).toBeTruthy();
    expect(screen.getByText("son 3 olay")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();

    cevap = () => structuredClone(BOS_BILGI);
    await act(async () => vi.advanceTimersByTime(YENILEME_MS));
    await bekle();
    expect(screen.getByText("son 0 olay")).toBeTruthy();
  });

  it("stops reading when it is left", async () => {
    vi.useFakeTimers();
    const { kopru, unmount } = await merkez();
    const sayi = senkBilgiSayisi(kopru);
    unmount();
    await act(async () => vi.advanceTimersByTime(3 * YENILEME_MS));
    expect(senkBilgiSayisi(kopru)).toBe(sayi);
  });
});

describe("the sync centre's actions", () => {
  it.each([
    ["a cycle that went through", { cevrimici: true, son_hata: null }, ["ok", "Eşitlendi"]],
    ["a refused cycle", { cevrimici: true, son_hata: "Sunucu hatası (500)." }, ["hata", "Sunucu hatası (500)."]],
    [
      "a database failure",
      { cevrimici: true, son_hata: "database is locked" },
      ["hata", "database is locked"],
    ],
    ["no connection", { cevrimici: false, son_hata: "İnternet bağlantısı yok." }, ["hata", "İnternet bağlantısı yok."]],
    ["no connection without a text", { cevrimici: false, son_hata: null }, ["hata", "Sunucuya ulaşılamadı."]],
  ])("'Şimdi eşitle' after %s", async (_, sonuc, [tur, metin]) => {
    const { kopru } = await merkez();
    const dugme = screen.getByRole("button", { name: "Şimdi eşitle" });
    fireEvent.click(dugme);
    expect(dugme.disabled).toBe(true);
    expect(dugme.querySelector("svg").getAttribute("class")).toBe("i dondur");
    const once = senkBilgiSayisi(kopru);
    kopru.cevapla("esitle", durumOlustur(sonuc));
    await bekle();
    expect(bildirimler()).toEqual([[tur, metin]]);
    expect(dugme.disabled).toBe(false);
    expect(senkBilgiSayisi(kopru)).toBe(once + 1);
  });

  it("'Şimdi eşitle' whose command fails shows no toast and is enabled again", async () => {
    const { kopru } = await merkez();
    fireEvent.click(screen.getByRole("button", { name: "Şimdi eşitle" }));
    kopru.reddet("esitle", "Command esitle not found");
    await bekle();
    expect(bildirimler()).toEqual([]);
    expect(screen.getByRole("button", { name: "Şimdi eşitle" }).disabled).toBe(false);
  });

  it("takes a local backup, or shows why it could not", async () => {
    const { kopru } = await merkez();
    fireEvent.click(screen.getByRole("button", { name: "Yerel yedek al" }));
    kopru.cevapla("yedek_al", { ad: "yedek-20260310-110000-elle.db", klasor: "/x/yedek" });
    await bekle();
    expect(bildirimler()).toEqual([["ok", "Yerel yedek alındı: yedek-20260310-110000-elle.db"]]);

    fireEvent.click(screen.getByRole("button", { name: "Yerel yedek al" }));
    kopru.reddet("yedek_al", "Yedek klasörü oluşturulamadı.");
    await bekle();
    expect(bildirimler()[1]).toEqual(["hata", "Yedek klasörü oluşturulamadı."]);
  });

  it("settles a conflict with either value and rereads the status; a refusal shows its text", async () => {
    const { kopru } = await merkez();
    const cakisma = kart("Çakışma · Üye · Ali Kaya");
    const durumOnce = kopru.adlar().filter((a) => a === "durum").length;
    fireEvent.click(within(cakisma).getByRole("button", { name: "Bunu kullan" }));
    expect(kopru.cagrilar.at(-1)).toEqual({ ad: "cakisma_coz", args: { id: 7, secim: "cihaz" } });
    kopru.cevapla("cakisma_coz", { ok: true });
    await bekle();
    expect(bildirimler()).toEqual([["ok", "Seçtiğiniz değer kaydedildi, web paneline gönderiliyor"]]);
    expect(kopru.adlar().filter((a) => a === "durum").length).toBe(durumOnce + 1);

    fireEvent.click(within(cakisma).getByRole("button", { name: "Web'dekini kullan" }));
    expect(kopru.cagrilar.at(-1)).toEqual({ ad: "cakisma_coz", args: { id: 7, secim: "sunucu" } });
    kopru.reddet("cakisma_coz", "Çakışma bulunamadı.");
    await bekle();
    expect(bildirimler()[1]).toEqual(["hata", "Çakışma bulunamadı."]);
  });

  it.each([
    ["sunucu", "Bunu kullan", "Web'dekini kullan"],
    ["cihaz", "Web'dekini kullan", "Bunu kullan"],
  ])("with record entry closed, a conflict won by %s disables only the other side", async (kazanan, kapali, acik) => {
    const bilgi = bilgiOlustur();
    bilgi.cakismalar[0].kazanan = kazanan;
    await merkez({ durum: durumOlustur({ kayit_kapali: true }), bilgi });
    const cakisma = kart("Çakışma · Üye · Ali Kaya");
    expect(within(cakisma).getByRole("button", { name: kapali }).disabled).toBe(true);
    expect(within(cakisma).getByRole("button", { name: acik }).disabled).toBe(false);
  });

  it("dismisses a refusal with 'Tamam' and reads again", async () => {
    const { kopru } = await merkez();
    const once = senkBilgiSayisi(kopru);
    fireEvent.click(within(kart("Gönderilmeyi bekleyen · 1 · kabul edilmeyen 2")).getAllByRole("button", { name: "Tamam" })[0]);
    expect(kopru.cagrilar.at(-1)).toEqual({ ad: "reddedileni_kapat", args: { id: "g2" } });
    kopru.cevapla("reddedileni_kapat", { ok: true });
    await bekle();
    expect(senkBilgiSayisi(kopru)).toBe(once + 1);
  });

  it.each([
    ["queued edits and uploads", 1, 2, "1 gönderilmemiş işlem silinecek. 2 gönderilmemiş dosya (evrak, fotoğraf) silinecek. Yerel veriler silinir; yeniden giriş gerekir."],
    ["uploads alone", 0, 3, "3 gönderilmemiş dosya (evrak, fotoğraf) silinecek. Yerel veriler silinir; yeniden giriş gerekir."],
    ["nothing waiting", 0, 0, "Yerel veriler silinir; yeniden giriş gerekir."],
  ])("the removal's confirmation counts %s", async (_, islem, dosya, metin) => {
    const bilgi = bilgiOlustur({ giden: islem ? [giden("g1", "bekliyor", "Üye")] : [] });
    await merkez({ bilgi, durum: durumOlustur({ bekleyen: islem + dosya, bekleyen_dosya: dosya }) });
    fireEvent.click(screen.getByRole("button", { name: "Bu bilgisayarın bağlantısını kaldır" }));
    expect(screen.getByRole("alert").firstChild.textContent).toBe(metin);
  });

  it("removes this computer only after 'Evet, kaldır'", async () => {
    const { kopru } = await merkez();
    fireEvent.click(screen.getByRole("button", { name: "Bu bilgisayarın bağlantısını kaldır" }));
    fireEvent.click(screen.getByRole("button", { name: "Vazgeç" }));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(kopru.adlar()).not.toContain("cihazi_kaldir");

    fireEvent.click(screen.getByRole("button", { name: "Bu bilgisayarın bağlantısını kaldır" }));
    fireEvent.click(screen.getByRole("button", { name: "Evet, kaldır" }));
    const durumOnce = kopru.adlar().filter((a) => a === "durum").length;
    kopru.reddet("cihazi_kaldir", "Veritabanı kilidi bozuldu.");
    await bekle();
    expect(kopru.adlar().filter((a) => a === "durum").length).toBe(durumOnce + 1);
    expect(bildirimler()).toEqual([]);
  });
});
