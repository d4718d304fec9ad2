// The member documents' vocabulary and the predicates that the documents
// pages, the menu's badge and the dashboard share.
import { kalanGun } from "./bicim.js";

export const evrakKategorileri = Object.freeze({
  sozlesme: "Sözleşme",
  giris_formu: "İmzalı Giriş Formu",
  kimlik: "Kimlik Kopyası",
  ruhsat: "Tekne Ruhsatı",
  baglama_kutugu: "Bağlama Kütüğü",
  sigorta: "Sigorta Poliçesi",
  diger: "Diğer",
});

export const evrakKategoriAdi = (kategori) => evrakKategorileri[kategori] ?? evrakKategorileri.diger;

// Whether a new document of the category is visible to the member by default.
export const uyeyeGorunurVarsayilan = Object.freeze({
  sozlesme: true,
  giris_formu: true,
  kimlik: false,
  ruhsat: true,
  baglama_kutugu: true,
  sigorta: true,
  diger: false,
});

export const evrakKabulTurleri = ".pdf,.jpg,.jpeg,.png,.webp,.heic,.heif,application/pdf,image/*";

// "gecti" when the validity ended before today, "yaklasiyor" when it ends
// within 30 days (today included), else null (also without a readable date).
export function evrakSureDurumu(evrak) {
  const gun = kalanGun(evrak?.gecerlilik_bitis);
  if (gun === null) return null;
  if (gun < 0) return "gecti";
  if (gun <= 30) return "yaklasiyor";
  return null;
}

// A member's own upload that the office has not reviewed yet.
export const incelenecekMi = (evrak) =>
  evrak?.yukleyen_tur === "uye" && (evrak.incelendi_at == null || evrak.incelendi_at === "");

export const uyeyeGorunurMu = (evrak) =>
  evrak?.yukleyen_tur === "uye" || evrak?.uyeye_gorunur === true || evrak?.uyeye_gorunur === 1 || evrak?.uyeye_gorunur === "t";
