// The requests, suggestions and complaints, fault reports and work orders as
// the pages show them: labels, tag classes, list items, the open rules, the
// work-order order and the command each status change sends.
import { adSoyad, aramaMetni, paraOku } from "../frame/index.js";
import { bosMu, metinVeyaNull } from "./isletmeOrtak.jsx";

export const hizmetTurleri = {
  kara_sorvey: "Atık Hizmetleri",
  gecici_baglama: "Geçici Bağlama",
  rampa_kullanimi: "Rampa Kullanımı",
  cekici_romork: "Çekici Römork",
  ozel_tekne_bakimi: "Özel Tekne Bakımı",
};
export const talepDurumlari = { pending: "Beklemede", in_progress: "İşlemde", approved: "Onaylandı", rejected: "Reddedildi" };
export const oneriTurleri = { oneri: "Öneri", talep: "Talep", sikayet: "Şikayet" };
export const oneriDurumlari = { new: "Yeni", in_progress: "İşlemde", resolved: "Çözüldü", closed: "Kapatıldı" };
export const arizaDurumlari = {
  onay_bekliyor: "Onay Bekliyor",
  onaylandi: "Onaylandı",
  islemde: "İşlemde",
  yapildi: "Yapıldı",
  reddedildi: "Reddedildi",
};
export const arizaKonulari = { tekne: "Tekne", peron: "Peron / bağlama yeri", genel: "Genel / tesis" };
export const arizaOncelikleri = { dusuk: "Düşük", orta: "Orta", yuksek: "Yüksek", acil: "Acil" };
export const isEmriKategorileri = {
  bakim: "Bakım",
  ariza: "Arıza",
  talep: "Üye talebi",
  periyodik: "Periyodik bakım",
  diger: "Diğer",
};
// Work-order priorities in rising order.
export const oncelikler = { dusuk: "Düşük", orta: "Orta", yuksek: "Yüksek", acil: "Acil" };
export const isEmriDurumlari = {
  acik: "Açık",
  devam: "Devam ediyor",
  beklemede: "Beklemede",
  tamamlandi: "Tamamlandı",
  iptal: "İptal",
};
export const talepFormAlanlari = {
  first_name: "Ad",
  last_name: "Soyad",
  contact_email: "E-posta",
  contact_phone: "Telefon",
  boat_name: "Tekne adı",
  boat_length_m: "Tekne boyu (m)",
  boat_weight_kg: "Tekne ağırlığı (kg)",
  registration_no: "Tescil no",
  start_date: "Başlangıç",
  end_date: "Bitiş",
  date: "Tarih",
  notes: "Not",
};

const SINIF = {
  pending: "bek",
  new: "bek",
  onay_bekliyor: "bek",
  in_progress: "mavi",
  islemde: "mavi",
  onaylandi: "mavi",
  approved: "ok",
  resolved: "ok",
  yapildi: "ok",
  closed: "not",
  rejected: "hata",
  reddedildi: "hata",
};
export const talepDurumSinifi = (status) => (Object.hasOwn(SINIF, status) ? SINIF[status] : "not");
export const isEmriDurumSiniflari = { acik: "bek", devam: "mavi", beklemede: "not", tamamlandi: "ok", iptal: "hata" };
export const oncelikSiniflari = { dusuk: "not", orta: "mavi", yuksek: "bek", acil: "hata" };
export const sinifi = (tablo, deger) => (Object.hasOwn(tablo, deger) ? tablo[deger] : "not");
export const etiketi = (tablo, deger) => (Object.hasOwn(tablo, deger ?? "") ? tablo[deger] : (deger ?? ""));

// The three kinds of the requests page, in the order of their tabs.
export const talepTurleri = [
  {
    tur: "talep",
    modul: "hizmet_talepleri",
    ad: "Hizmet talepleri",
    tablo: "service_requests",
    durumlar: talepDurumlari,
    acik: ["pending", "in_progress"],
    komut: "talep_durum",
    anahtar: "talep",
    notAlani: "admin_notes",
    ozetAdi: "Hizmet talebi",
  },
  {
    tur: "oneri",
    modul: "oneri_sikayet",
    ad: "Öneri / şikayet",
    tablo: "member_feedback",
    durumlar: oneriDurumlari,
    acik: ["new", "in_progress"],
    komut: "oneri_durum",
    anahtar: "kayit",
    notAlani: "note",
    ozetAdi: "Öneri/şikayet",
  },
  {
    tur: "ariza",
    modul: "ariza",
    ad: "Arıza bildirimleri",
    tablo: "fault_reports",
    durumlar: arizaDurumlari,
    acik: ["onay_bekliyor", "onaylandi", "islemde"],
    komut: "ariza_durum",
    anahtar: "kayit",
    notAlani: "admin_notes",
    ozetAdi: "Arıza",
  },
];
export const talepTuru = (tur) => talepTurleri.find((t) => t.tur === tur);

function basliklar(tur, s) {
  if (tur === "talep") return [etiketi(hizmetTurleri, s.service_type), s.tracking_code ?? ""];
  if (tur === "oneri") return [s.subject || etiketi(oneriTurleri, s.type), etiketi(oneriTurleri, s.type)];
  return [s.title ?? "", etiketi(arizaKonulari, s.subject)];
}

// Every record of the three tables as a list item, newest first.
export function talepOgeleri(veri) {
  const ogeler = [];
  for (const t of talepTurleri) {
    for (const s of veri[t.tablo] ?? []) {
      const [baslik, altBaslik] = basliklar(t.tur, s);
      ogeler.push({
        tur: t.tur,
        s,
        baslik,
        altBaslik,
        durum: s.status,
        durumAd: etiketi(t.durumlar, s.status),
        zaman: s.created_at,
        acik: t.acik.includes(s.status),
      });
    }
  }
  const z = (o) => String(o.zaman ?? "");
  return ogeler.sort((a, b) => (z(a) < z(b) ? 1 : z(a) > z(b) ? -1 : 0));
}

export function talepAranir(o, uye, q) {
  const s = o.s;
  return aramaMetni(
    [o.baslik, o.altBaslik, uye ? adSoyad(uye) : "", s.message, s.description, s.member_notes].map((x) => x ?? "").join(" "),
  ).includes(q);
}

// Quotation marks around a status label in the success messages.
export const tirnakli = (metin) => `“${metin}”`;

// The command that records a new status with a note for the item `o`.
export function talepDurumKomutu(o, status, not, uyeAdi) {
  const t = talepTuru(o.tur);
  const etiket = etiketi(t.durumlar, status);
  return {
    ad: t.komut,
    veri: { [t.anahtar]: o.s._u, status, [t.notAlani]: metinVeyaNull(not) },
    ozet: `${t.ozetAdi} · ${uyeAdi} · ${etiket}`,
    mesaj: `Durum ${tirnakli(etiket)} olarak kaydedildi · üyeye bildirim gönderildi.`,
  };
}

// ---------------------------------------------------------------- work orders

export const ACIK_IS_EMRI = ["acik", "devam", "beklemede"];
export const isEmriAcikMi = (w) => ACIK_IS_EMRI.includes(w?.status);

const ONCELIK_SIRASI = Object.keys(oncelikler);
const oncelikAgirligi = (p) => ONCELIK_SIRASI.indexOf(p); // -1 for an unknown one: last

// Highest priority first (an unknown one last), then the newest.
export function isEmriSiralamasi(a, b) {
  const fark = oncelikAgirligi(b.priority) - oncelikAgirligi(a.priority);
  if (fark !== 0) return fark;
  const x = String(a.created_at ?? "");
  const y = String(b.created_at ?? "");
  return x < y ? 1 : x > y ? -1 : 0;
}

export const BASLIK_GEREKLI = "Başlık gerekli.";

// The command `is_emri_kaydet` of the form's values `f` for the order `w`
// (null for a new one), or {hata} when the form cannot be sent.
export function isEmriKomutu(f, w) {
  const title = String(f.title ?? "").trim();
  if (title === "") return { hata: BASLIK_GEREKLI };
  const yeni = !w;
  return {
    ad: "is_emri_kaydet",
    veri: {
      kayit: w?._u ?? null,
      title,
      description: metinVeyaNull(f.description),
      category: f.category,
      priority: f.priority,
      status: f.status,
      uye: f.uye || null,
      tekne: f.tekne || null,
      peron: f.peron || null,
      sorumlu: f.sorumlu || null,
      due_date: f.due_date || null,
      cost: bosMu(String(f.cost ?? "").trim()) ? null : paraOku(f.cost),
      notes: metinVeyaNull(f.notes),
    },
    ozet: `${yeni ? "Yeni iş emri" : "İş emri güncellendi"} · ${title}`,
    mesaj: yeni ? "İş emri açıldı." : "İş emri güncellendi.",
  };
}

export function isEmriDurumKomutu(w, status) {
  const etiket = etiketi(isEmriDurumlari, status);
  return {
    ad: "is_emri_durum",
    veri: { kayit: w._u, status },
    ozet: `İş emri ${w.code ?? ""} · ${etiket}`,
    mesaj: `İş emri ${tirnakli(etiket)} olarak güncellendi.`,
  };
}

// The quick-status buttons shown for an order's status: [label, new status].
export function hizliDurumlar(status) {
  const l = [];
  if (status !== "devam" && status !== "tamamlandi") l.push(["Başlat", "devam"]);
  if (status !== "tamamlandi") l.push(["Tamamlandı", "tamamlandi"]);
  if (status === "tamamlandi") l.push(["Yeniden aç", "acik"]);
  return l;
}
