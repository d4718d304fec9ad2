// The web panel settings as the page holds them: the tabs and their choice
// lists, the form built from the server's settings, reading and writing it
// by dotted paths, what each section saves, and the checks made before
// anything is sent.

export const panelSekmeleri = Object.freeze([
  ["site", "Site Durumu"],
  ["branding", "Logo & Marka"],
  ["homepage", "Ana Sayfa"],
  ["footer", "Üst Bar & Footer"],
  ["urgent", "Acil Duyuru"],
  ["pages", "Sayfa İçerikleri"],
  ["general", "İşletme Bilgileri"],
  ["pier_zones", "Peron Ayarları"],
  ["appearance", "Admin Panel Tema"],
]);

// The sections the backend accepts (matched exactly there too).
export const PANEL_BOLUMLERI = Object.freeze([
  "general",
  "site",
  "branding",
  "homepage",
  "footer",
  "urgent_notice",
  "birthday_notice",
  "pages",
  "pier_zones",
  "appearance",
]);

export const portalRotalari = Object.freeze([
  ["home", "Anasayfa"],
  ["about", "Hakkımızda"],
  ["services", "Hizmetler"],
  ["news.index", "Haberler"],
  ["contact", "İletişim"],
]);

// Member type, label, default member-number prefix.
export const uyeNoOnekleri = Object.freeze([
  ["uye", "Üye", "U"],
  ["yonetim", "Yönetim", "Y"],
  ["uye_degil", "Üye değil", "D"],
  ["gecici_uye", "Geçici üye", "G"],
  ["misafir", "Misafir", "M"],
  ["calisan", "Çalışan", "C"],
  ["web_uye", "Web üye", "W"],
]);

export const adminTemalari = Object.freeze([
  { id: "classic", ad: "Klasik", aciklama: "Mevcut sade panel", renk: "#3b82f6" },
  { id: "marina", ad: "Marina", aciklama: "Denizci lacivert + teal", renk: "#17b3bd" },
  { id: "gece", ad: "Gece", aciklama: "Koyu neon (cyan/mor)", renk: "#22d3ee" },
  { id: "luks", ad: "Lüks", aciklama: "Siyah + altın, zarif", renk: "#d4af37" },
  { id: "kristal", ad: "Kristal", aciklama: "Cam efekti, açık", renk: "#6366f1" },
  { id: "mercan", ad: "Mercan", aciklama: "Canlı mercan + mor", renk: "#fb7185" },
]);

export const EN_BUYUK_LOGO = 4_194_304;
export const EN_COK_BOLGE = 12;

export const LOGO_BUYUK = "Logo en fazla 4 MB olabilir.";
export const LOGO_RESIM_DEGIL = "Logo bir resim dosyası olmalı (PNG, JPG, WEBP, SVG).";
export const LOGO_TURU_TANINMADI = "Logo türü tanınmadı.";
export const GECERSIZ_BOLUM = "Geçersiz bölüm.";
export const AYARLAR_OKUNAMADI = "Web paneli ayarları sunucudan okunamadı. Biraz sonra yeniden deneyin.";
export const KAYDEDILDI = "Kaydedildi.";

// The value written as JSON and read back; a missing value becomes null.
export function derinKopya(deger) {
  if (deger === undefined) return null;
  const metin = JSON.stringify(deger);
  return metin === undefined ? null : JSON.parse(metin);
}

export const nesneMi = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
const nesne = (v) => (nesneMi(v) ? v : {});
const doluListe = (v) => Array.isArray(v) && v.length > 0;

// The server writes its flags as true, 1, "1" or "true".
export const dogruMu = (v) => v === true || v === 1 || v === "1" || v === "true";

// A count as a number, 0 when it does not read as one.
export function sayiOku(v) {
  const n = Number(v);
  return Number.isFinite(n) ? n : 0;
}

const bosMetinler = (anahtarlar) => Object.fromEntries(anahtarlar.map((a) => [a, ""]));
const uzerine = (varsayilan, sunucu) => ({ ...varsayilan, ...derinKopya(nesne(sunucu)) });

export const yeniPortalKarti = () => ({ title: "", text: "", button: "", route: "services" });
export const yeniBolge = () => ({ code: "", name: "", count: 10 });

// The form of a settings object; every missing value takes its default.
export function formuDoldur(ayarlar) {
  const a = nesne(ayarlar);
  const ana = derinKopya(nesne(a.homepage));
  const onekler = nesne(a.prefixes);
  return {
    general: uzerine(bosMetinler(["name", "short_name", "tagline", "founded", "description"]), a.general),
    contact: uzerine(bosMetinler(["phone", "email", "address", "hours"]), a.contact),
    location: uzerine(bosMetinler(["lat", "lon", "label"]), a.location),
    prefixes: Object.fromEntries(uyeNoOnekleri.map(([tur, , harf]) => [tur, onekler[tur] ?? harf])),
    site: {
      published: dogruMu(a.site?.published),
      construction_message: a.site?.construction_message ?? "",
    },
    branding: uzerine(
      { logo_navbar_size: 72, logo_sidebar_size: 72, logo_footer_size: 48, logo_login_size: 100, show_wordmark: false },
      a.branding,
    ),
    homepage: {
      ...ana,
      hero_title: ana.hero_title ?? "",
      hero_subtitle: ana.hero_subtitle ?? "",
      hero_badges: doluListe(ana.hero_badges) ? ana.hero_badges : [""],
      portal_cards: doluListe(ana.portal_cards) ? ana.portal_cards : [yeniPortalKarti()],
      services_title: ana.services_title ?? "Barınak Hizmetlerimiz",
      services: doluListe(ana.services) ? ana.services : [{ title: "", text: "" }],
      news_title: ana.news_title ?? "Duyuru / Haberler",
      news_subtitle: ana.news_subtitle ?? "",
    },
    topbar: uzerine({ text: "" }, a.topbar),
    footer: uzerine(bosMetinler(["line1", "line2", "copyright"]), a.footer),
    urgent_notice: {
      enabled: dogruMu(a.urgent_notice?.enabled),
      text: a.urgent_notice?.text ?? "",
      link: a.urgent_notice?.link ?? "",
      link_label: a.urgent_notice?.link_label ?? "Detay",
    },
    birthday_notice: { enabled: a.birthday_notice?.enabled ?? true },
    pages: Array.isArray(a.pages) ? derinKopya(a.pages) : [],
    pier_zones: doluListe(a.pier_zones) ? derinKopya(a.pier_zones) : [{ code: "A", name: "Bölge A", count: 40 }],
    admin_theme: a.admin_theme ?? "classic",
  };
}

// The value at a dotted path such as homepage.portal_cards.0.title; an empty
// text for a missing or null value.
export function yolOku(form, yol) {
  let d = form;
  for (const parca of yol.split(".")) {
    if (d === null || typeof d !== "object") return "";
    d = d[parca];
  }
  return d ?? "";
}

// A deep copy of the form with the value at the dotted path replaced.
export function yolYaz(form, yol, deger) {
  const yeni = derinKopya(form);
  const parcalar = yol.split(".");
  let d = yeni;
  for (const parca of parcalar.slice(0, -1)) {
    if (d[parca] === null || typeof d[parca] !== "object") d[parca] = {};
    d = d[parca];
  }
  d[parcalar[parcalar.length - 1]] = deger;
  return yeni;
}

// A zone code as typed: upper case, only the letters A to Z and the digits.
// (A plain upper-casing: the Turkish one would turn i into İ, then drop it.)
export const bolgeKodu = (metin) =>
  String(metin ?? "")
    .toUpperCase()
    .replace(/[^A-Z0-9]/g, "");

export const toplamPeron = (bolgeler) => (bolgeler ?? []).reduce((t, b) => t + sayiOku(b?.count), 0);

// What each section saves, from the form.
export const bolumVerisi = Object.freeze({
  site: (f) => ({ site: { published: f.site.published, construction_message: f.site.construction_message } }),
  branding: (f) => ({
    branding: {
      logo_navbar_size: f.branding.logo_navbar_size,
      logo_sidebar_size: f.branding.logo_sidebar_size,
      logo_footer_size: f.branding.logo_footer_size,
      logo_login_size: f.branding.logo_login_size,
      show_wordmark: dogruMu(f.branding.show_wordmark),
    },
  }),
  homepage: (f) => ({
    homepage: {
      ...f.homepage,
      hero_badges: (f.homepage.hero_badges ?? []).filter((r) => String(r ?? "").trim() !== ""),
    },
  }),
  footer: (f) => ({ topbar: f.topbar, footer: f.footer }),
  urgent_notice: ({ urgent_notice: u }) => ({
    urgent_notice: { enabled: u.enabled, text: u.text, link: u.link, link_label: u.link_label },
  }),
  birthday_notice: (f) => ({ birthday_notice: { enabled: f.birthday_notice.enabled } }),
  pages: (f) => ({
    pages: Object.fromEntries(
      f.pages.map((s) => [
        s.id,
        { title: s.title, content: s.content ?? "", ...(dogruMu(s.is_published) ? { is_published: 1 } : {}) },
      ]),
    ),
  }),
  general: (f) => ({ general: f.general, contact: f.contact, location: f.location, prefixes: f.prefixes }),
  pier_zones: (f) => ({
    pier_zones: f.pier_zones.map((b) => ({ code: b.code, name: b.name, count: sayiOku(b.count) })),
  }),
  appearance: (f) => ({ admin_theme: f.admin_theme }),
});

// A MIME type's two parts must be tokens: "image/" alone, or a type with a
// space or a line break, is not one.
const RESIM_TURU = /^image\/[!#$%&'*+.^_`|~0-9A-Za-z-]+$/;

// Why a logo cannot be sent (its size, then its type), or null. The backend
// checks the same before any request; checking here tells the user when the
// file is chosen.
export function logoHatasi({ mime, boyut }) {
  if (boyut > EN_BUYUK_LOGO) return LOGO_BUYUK;
  if (!String(mime).startsWith("image/")) return LOGO_RESIM_DEGIL;
  if (!RESIM_TURU.test(mime)) return LOGO_TURU_TANINMADI;
  return null;
}

// The arguments of a save, or the text that stops it before anything is sent.
export function kayitIstegi(bolum, veri, logo) {
  if (!PANEL_BOLUMLERI.includes(bolum)) return { hata: GECERSIZ_BOLUM };
  if (!logo) return { bolum, veri, logo: null };
  const hata = logoHatasi(logo);
  return hata ? { hata } : { bolum, veri, logo: { ad: logo.ad, mime: logo.mime, b64: logo.b64 } };
}
