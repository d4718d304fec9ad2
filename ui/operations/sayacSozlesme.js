// Meter readings and contracts as the pages compute them: consumption and
// amount of a typed index, the contract totals, the expiring rule and the
// commands of the contract form.
import { adSoyad, bugun, kalanGun, paraOku, sayi } from "../frame/index.js";
import { metinVeyaNull } from "./isletmeOrtak.jsx";

export const sayacTurleri = { elektrik: "Elektrik", su: "Su" };
export const sayacBirimleri = { elektrik: "kWh", su: "m³" };
export const sozlesmeTurleri = { baglama: "Bağlama", karapark: "Karapark", kislama: "Kışlama", cekek: "Çekek (çekme-atma)" };
export const sozlesmeDurumlari = { taslak: "Taslak", aktif: "Aktif", sona_erdi: "Süresi doldu", iptal: "İptal", yenilendi: "Yenilendi" };
export const sozlesmeDurumSiniflari = { taslak: "not", aktif: "ok", sona_erdi: "bek", iptal: "hata", yenilendi: "mavi" };
export const sozlesmeDonemleri = { aylik: "Aylık", yillik: "Yıllık", sezonluk: "Sezonluk", tek: "Tek seferlik" };

const ENDEKS = new Intl.NumberFormat("tr-TR", { maximumFractionDigits: 3 });
export const endeksMetni = (n) => ENDEKS.format(sayi(n));

const yuvarla = (n, basamak) => Math.round(n * 10 ** basamak) / 10 ** basamak;

// The preview of a typed index for `sayac`: {yeni, tuketim, tutar, hata}.
export function okumaHesabi(sayac, metin) {
  const yeni = paraOku(metin);
  const son = sayi(sayac.last_index);
  if (yeni < son) return { yeni, hata: `Önceki endeksten (${endeksMetni(son)}) küçük olamaz` };
  const tuketim = yuvarla(yeni - son, 3);
  const tutar = yuvarla(tuketim * sayi(sayac.unit_price) * (1 + sayi(sayac.vat_rate) / 100), 2);
  return { yeni, tuketim, tutar, hata: null };
}

export const sayacAktifMi = (s) => s.active !== false;

export function okumaKomutu(sayac, hesap, tarih, borcAc) {
  const birim = sayacBirimleri[sayac.type] ?? "";
  return {
    ad: "sayac_okuma",
    veri: {
      sayac: sayac._u,
      reading_date: tarih,
      current_index: hesap.yeni,
      borc_olustur: !!borcAc && sayac.member_id != null && sayac.member_id !== "",
    },
    ozet: `Sayaç okuma · ${sayac.code || sayacTurleri[sayac.type] || ""} · ${endeksMetni(hesap.tuketim)} ${birim}`,
    mesaj: `${sayac.code || "Sayaç"} okuması kaydedildi.`,
  };
}

// The newest 300 readings (date, then server id, descending).
export function sonOkumalar(okumalar) {
  return [...okumalar]
    .sort((a, b) => {
      const x = String(a.reading_date ?? "");
      const y = String(b.reading_date ?? "");
      if (x !== y) return x < y ? 1 : -1;
      return sayi(b._sid) - sayi(a._sid);
    })
    .slice(0, 300);
}

// ---------------------------------------------------------------- contracts

export const indirimliBedel = (c) => sayi(c.amount) * (1 - sayi(c.discount_pct) / 100);
export const kdvliToplam = (c) => yuvarla(indirimliBedel(c) * (1 + sayi(c.vat_rate) / 100), 2);

export const suresiYaklasiyor = (c) => c.status === "aktif" && !!c.end_date && kalanGun(c.end_date) <= 30;

export const sozlesmeSiralamasi = (a, b) => {
  const x = String(a.end_date || "9999");
  const y = String(b.end_date || "9999");
  return x < y ? -1 : x > y ? 1 : 0;
};

// A typed amount that reads as a number of zero or more: plain digits with
// an optional decimal part, or thousands grouped by full stops with a comma.
const TUTAR_BICIMI = /^(\d+|\d{1,3}(\.\d{3})+)(,\d+)?$|^\d+\.\d+$/;
export const tutarMetniGecerli = (metin) => TUTAR_BICIMI.test(String(metin ?? "").trim());

// The VAT rate of the form's text, read the same way for the preview and for
// what is sent ("20,5" is 20.5).
export const kdvOku = (metin) => paraOku(metin);

export const formToplami = (f) =>
  kdvliToplam({ amount: paraOku(f.amount), discount_pct: paraOku(f.discount_pct), vat_rate: kdvOku(f.vat_rate) });

export const UYE_SECIN = "Üye seçin.";
export const TUTAR_GIRIN = "Tutar girin.";
export const BITIS_ONCE = "Bitiş tarihi başlangıçtan önce olamaz.";

// The command `sozlesme_kaydet` of the form `f` for the contract `c` (null
// for a new one), or {hata}.
export function sozlesmeKomutu(f, c, uye) {
  if (!f.uye) return { hata: UYE_SECIN };
  if (!tutarMetniGecerli(f.amount)) return { hata: TUTAR_GIRIN };
  if (f.end_date && f.end_date < f.start_date) return { hata: BITIS_ONCE };
  const yeni = !c;
  const borc = yeni && !!f.borc;
  return {
    ad: "sozlesme_kaydet",
    veri: {
      kayit: c?._u ?? null,
      type: f.type,
      uye: f.uye,
      tekne: f.tekne || null,
      peron: f.peron || null,
      contract_no: metinVeyaNull(f.contract_no),
      start_date: f.start_date || bugun(),
      end_date: f.end_date || null,
      period: f.period,
      amount: paraOku(f.amount),
      vat_rate: kdvOku(f.vat_rate),
      discount_pct: paraOku(f.discount_pct),
      status: f.status,
      notes: metinVeyaNull(f.notes),
      borc_olustur: borc,
    },
    ozet: `${yeni ? "Yeni sözleşme" : "Sözleşme güncellendi"} · ${uye ? adSoyad(uye) : ""} · ${sozlesmeTurleri[f.type] ?? f.type}`,
    mesaj: yeni ? `Sözleşme oluşturuldu${borc ? " · üyeye borç kaydı açıldı" : ""}.` : "Sözleşme güncellendi.",
  };
}
