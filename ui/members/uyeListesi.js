// The members list's rules, as pure functions: the tabs, the search by folded
// text and by phone digits, and the sort keys.
import { adSoyad, aramaMetni, sayi } from "../frame/index.js";
import { turkceSirala } from "./ortak.jsx";

export const uyeSekmeTurleri = Object.freeze([
  ["uye", "Üye"],
  ["uye_degil", "Üye Değil"],
  ["gecici_uye", "Geçici Üye"],
  ["calisan", "Çalışan"],
  ["misafir", "Misafir"],
  ["yonetim", "Yönetim Kadrosu"],
  ["web_uye", "Web Üye"],
]);

export const uyeDurumEtiketleri = Object.freeze({
  active: "Aktif",
  passive: "Pasif",
  inactive: "Pasif",
  suspended: "Askıda",
});
export const durumEtiketi = (status) => uyeDurumEtiketleri[status] ?? "Pasif";

export const rakamlar = (metin) => String(metin ?? "").replace(/[^0-9]/g, "");

// The member number with each run of digits padded to 8, so that U12 sorts
// before U100.
export const uyeNoAnahtari = (no) => String(no ?? "").replace(/\d+/g, (r) => r.padStart(8, "0"));

// One row of the list with what searching and sorting need, computed once
// per load of the tables rather than per key stroke.
export function uyeSatiri(m, { tekneler, borclu }) {
  const tekneAdlari = tekneler.map((t) => t.name ?? "").join(" ");
  return {
    m,
    tekneler,
    borclu,
    ad: adSoyad(m),
    aranan: aramaMetni(
      [
        adSoyad(m),
        m.member_no,
        m.phone,
        m.phone2,
        m.email,
        m.tc_kimlik,
        ...tekneler.flatMap((t) => [t.name, t.registration_no]),
      ]
        .filter((p) => p != null && p !== "")
        .join(" "),
    ),
    telefonRakamlari: rakamlar(m.phone),
    anahtar: {
      no: m.member_no ? uyeNoAnahtari(m.member_no) : "",
      ad: adSoyad(m),
      bakiye: sayi(m.balance),
      tekne: tekneAdlari.trim(),
    },
  };
}

// The search of a text as a test of one row: the text is folded once, so
// that a key press over thousands of rows folds only its own text.
export function aramaSuzgeci(metin) {
  const q = aramaMetni(String(metin ?? "").trim());
  if (q === "") return () => true;
  const r = rakamlar(q);
  return (satir) => satir.aranan.includes(q) || (r !== "" && satir.telefonRakamlari.includes(r));
}

export const aramaUyar = (satir, metin) => aramaSuzgeci(metin)(satir);

export function sekmeUyar(satir, sekme) {
  if (sekme === "tumu") return true;
  if (sekme === "borclu") return satir.borclu;
  if (sekme === "pasif") return satir.m.status !== "active";
  return satir.m.member_type === sekme;
}

// Unsent new records first; then the key. An empty key (no number, no boat)
// goes after every filled one in both directions: only the comparison of
// two filled keys is reversed for a descending sort.
export function uyeSiralamasi(anahtar, yon) {
  const isaret = yon === "azalan" ? -1 : 1;
  return (a, b) => {
    const yeni = (b.m._yeni ? 1 : 0) - (a.m._yeni ? 1 : 0);
    if (yeni !== 0) return yeni;
    const x = a.anahtar[anahtar];
    const y = b.anahtar[anahtar];
    if (typeof x === "number") return isaret * (x - y);
    if (x === "" || y === "") return (x === "" ? 1 : 0) - (y === "" ? 1 : 0);
    return isaret * turkceSirala.compare(x, y);
  };
}
