// The SMS page's computations: the recipient groups, the templates, the
// length and estimate, the command and the history entries.
import { adSoyad, sayiMetni, uyeTurleri } from "../frame/index.js";
import { ilkKarakterler, karakterSayisi } from "./isletmeOrtak.jsx";

export const EN_UZUN_MESAJ = 2000;
export const MESAJ_COK_UZUN = `Mesaj en fazla ${sayiMetni(EN_UZUN_MESAJ)} karakter olabilir.`;

export const sablonlar = [
  ["Borç hatırlatma", "Sayın üyemiz, {marina} aidat borcunuz bulunmaktadır. Ödemenizi en kısa sürede yapmanızı rica ederiz."],
  ["Hava uyarısı", "{marina}: Fırtına uyarısı nedeniyle teknelerinizin halatlarını kontrol etmenizi rica ederiz."],
  ["Bakım / kesinti", "{marina}: Planlı bakım nedeniyle iskelelerde elektrik/su kesintisi yapılacaktır."],
];

// A template's text with its first "{marina}" replaced by the short name.
export function sablonMetni(metin, durum) {
  const ad = typeof durum?.marina?.kisa_ad === "string" && durum.marina.kisa_ad.trim() ? durum.marina.kisa_ad.trim() : "Marina";
  return metin.replace("{marina}", () => ad);
}

export const aktifUyeler = (uyeler) => uyeler.filter((u) => u.status === "active");

export function borcluMu(u, uyeBorclari, acikBorc) {
  return Number(u.balance) < 0 || uyeBorclari(u).some((b) => acikBorc(b) > 0);
}

// The member types that at least one active member has, in the table's order.
export function sunulanTurler(aktifler) {
  return Object.entries(uyeTurleri)
    .map(([tur, ad]) => [tur, ad, aktifler.filter((u) => u.member_type === tur).length])
    .filter(([, , n]) => n > 0);
}

export const telefonuYok = (u) => !/\d/.test(String(u.phone ?? ""));

export const smsSayisi = (metin) => Math.max(1, Math.ceil(karakterSayisi(metin) / 155));

// The command `sms` for the group, or {hata} when nothing may be sent.
export function smsKomutu({ mesaj, grup, tur, alicilar }) {
  const t = String(mesaj ?? "").trim();
  if (t === "") return { hata: "Mesaj yazın." };
  if (karakterSayisi(mesaj) > EN_UZUN_MESAJ) return { hata: MESAJ_COK_UZUN };
  if (alicilar.length === 0) return { hata: "Alıcı yok." };
  const n = sayiMetni(alicilar.length);
  const veri = { mesaj: t };
  if (grup === "tur") veri.member_type = tur;
  else if (grup === "tumu") veri.tumu = true;
  else veri.uyeler = alicilar.map((u) => u._u);
  return {
    ad: "sms",
    veri,
    ozet: `SMS · ${n} alıcı · ${ilkKarakterler(t, 40)}`,
    mesaj: `Mesaj ${n} alıcı için gönderildi.`,
  };
}

function sonucOku(metin) {
  try {
    const s = JSON.parse(metin);
    return s && typeof s === "object" ? s : {};
  } catch {
    return {};
  }
}
const sayiVeyaSoru = (n) => (typeof n === "number" && Number.isFinite(n) ? sayiMetni(n) : "?");

// The first 12 sms commands of the sync information, each with its tag.
export function smsGecmisi(senk) {
  const komutlar = Array.isArray(senk?.komutlar) ? senk.komutlar : [];
  return komutlar
    .filter((k) => k?.komut === "sms")
    .slice(0, 12)
    .map((k) => {
      let etiket = ["Gitmedi", "hata"];
      if (k.durum === "gonderildi") {
        const s = sonucOku(k.sonuc);
        etiket = [`${sayiVeyaSoru(s.gonderilen)}/${sayiVeyaSoru(s.alici)}`, "ok"];
      } else if (k.durum === "bekliyor") etiket = ["Sırada", "bek"];
      return { k, etiket, ozet: String(k.ozet ?? "").replace(/^SMS · /, "") };
    });
}

