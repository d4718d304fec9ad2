// The sidebar's entries in order (page id, label, icon, the modules that can
// hide it, the group heading shown above it) and the labels of queued record
// operations by table.

const oge = (id, ad, ikon, modul, grup) => Object.freeze({ id, ad, ikon, modul, grup, hazir: true });

export const menuOgeleri = Object.freeze([
  oge("pano", "Kontrol Paneli", "pano"),
  oge("canli", "Canlı Kamera", "kamera", ["kamera"]),
  oge("yediemin", "Yediemin Deposu", "depo", ["yediemin"], "Yediemin Deposu"),
  oge("yediemin-rapor", "Yediemin Rapor", "grafik", ["yediemin"]),
  oge("uyeler", "Üyeler", "uyeler", undefined, "Üyeler & Tekneler"),
  oge("misafir", "Misafir Tekneler", "kisi", ["peronlar"]),
  oge("tekne", "Tekneler", "tekne"),
  oge("evrak", "Evraklar", "klasor", ["evraklar"]),
  oge("peron", "Peron Durumu", "harita", ["peronlar"], "Liman"),
  oge("rez", "Rezervasyonlar", "takvim", ["peronlar"]),
  oge("soz", "Sözleşmeler", "belge", ["sozlesmeler"]),
  oge("sayac", "Sayaç Okuma", "sayac", ["sayac"]),
  oge("borc", "Borç & Tahsilat", "cuzdan", undefined, "Finans"),
  oge("gelir", "Gelir / Gider", "grafik", ["gelir_gider"]),
  oge("kasa", "Kasa & Makbuzlar", "kasa"),
  oge("talep", "Talepler & Şikayetler", "mesaj", ["hizmet_talepleri", "oneri_sikayet", "ariza"], "Operasyon"),
  oge("isemri", "İş Emirleri", "araci", ["is_emirleri"]),
  oge("duyuru", "Duyuru / SMS", "ses", ["mesajlasma", "haberler"]),
  oge("senk", "Senkron Merkezi", "senk"),
  oge("ayarlar", "Ayarlar", "ayar"),
]);

// Pages without a menu entry that highlight another one.
export const uyeFormuSayfalari = Object.freeze(["yeniuye", "uyeduzenle"]);

// The modules the server switched off; anything but a list counts as none.
export const kapaliModuller = (durum) =>
  Array.isArray(durum?.moduller_kapali) ? durum.moduller_kapali : [];

// An entry is hidden when every module it names is switched off.
export function menudeGorunur(oge, kapali) {
  return !oge.modul || !oge.modul.every((m) => kapali.includes(m));
}

export function vurgulananOge(sayfa) {
  const id = uyeFormuSayfalari.includes(sayfa) ? "uyeler" : sayfa;
  return menuOgeleri.find((m) => m.id === id) ?? null;
}

export const islemEtiketleri = Object.freeze({
  members: { ad: "Üye", sinif: "mavi" },
  boats: { ad: "Tekne", sinif: "mor" },
  piers: { ad: "Peron", sinif: "mor" },
  financial_transactions: { ad: "Gelir/Gider", sinif: "ok" },
  work_orders: { ad: "İş emri", sinif: "mor" },
  fault_reports: { ad: "Arıza", sinif: "hata" },
  service_requests: { ad: "Talep", sinif: "bek" },
  member_feedback: { ad: "Şikayet", sinif: "bek" },
});
export const DIGER_ISLEM = Object.freeze({ ad: "İşlem", sinif: "not" });

// The tag of one queued record operation: "Yeni üye", "Tekne silme", "Peron".
export function islemEtiketi(giden) {
  const { ad, sinif } = islemEtiketleri[giden?.tablo] ?? DIGER_ISLEM;
  if (giden?.tur === "ekle") return { metin: "Yeni " + ad.toLocaleLowerCase("tr-TR"), sinif };
  if (giden?.tur === "sil") return { metin: ad + " silme", sinif };
  return { metin: ad, sinif };
}
