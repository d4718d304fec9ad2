// The member form's rules as pure functions: the empty form, the start values
// of an edit, the checks, the fields sent (all of them for a new member, the
// changed ones for an edit), the first boat's fields and the duplicate check.
import { bugun } from "../frame/index.js";
import { bosMu, pozitifSayi, virgullu } from "./ortak.jsx";
import { rakamlar } from "./uyeListesi.js";

export const uyeFormAlanlari = Object.freeze([
  "first_name",
  "last_name",
  "tc_kimlik",
  "phone",
  "phone2",
  "email",
  "birth_date",
  "member_type",
  "membership_start",
  "city",
  "district",
  "address",
  "notes",
  "status",
]);

export const formUyeTurleri = Object.freeze(["uye", "gecici_uye", "misafir", "yonetim", "calisan", "uye_degil"]);

const TARIHLER = new Set(["birth_date", "membership_start"]);
const BOS_NULL = new Set(["tc_kimlik", "phone", "phone2", "birth_date", "membership_start", "email", "address", "notes"]);

export function bosUyeFormu() {
  return {
    first_name: "",
    last_name: "",
    tc_kimlik: "",
    phone: "",
    phone2: "",
    email: "",
    birth_date: "",
    member_type: "uye",
    membership_start: bugun(),
    city: "",
    district: "",
    address: "",
    notes: "",
    status: "active",
    b_name: "",
    b_boat_type: "",
    b_length_m: "",
    b_registration_no: "",
    b_pier: "",
  };
}

const metinOlarak = (alan, deger) => {
  if (bosMu(deger)) return "";
  return TARIHLER.has(alan) ? String(deger).slice(0, 10) : String(deger);
};

export function duzenlemeFormu(uye, tekne, peron) {
  const form = bosUyeFormu();
  for (const alan of uyeFormAlanlari) form[alan] = metinOlarak(alan, uye[alan]);
  if (tekne) {
    form.b_name = metinOlarak("", tekne.name);
    form.b_boat_type = metinOlarak("", tekne.boat_type);
    form.b_length_m = virgullu(tekne.length_m);
    form.b_registration_no = metinOlarak("", tekne.registration_no);
    form.b_pier = peron?._u ?? "";
  }
  return form;
}

const EPOSTA = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

// Field -> message, for every field that fails its check.
export function formHatalari(f) {
  const h = {};
  if (!f.first_name.trim()) h.first_name = "Ad gerekli";
  if (!f.last_name.trim()) h.last_name = "Soyad gerekli";
  if (rakamlar(f.phone).length < 10) h.phone = "Geçerli bir cep telefonu girin";
  if (f.tc_kimlik.trim() && rakamlar(f.tc_kimlik).length !== 11) h.tc_kimlik = "T.C. kimlik no 11 haneli olmalı";
  if (f.email.trim() && !EPOSTA.test(f.email.trim())) h.email = "E-posta biçimi hatalı";
  if (f.b_length_m.trim() && !(pozitifSayi(f.b_length_m) > 0)) h.b_length_m = "Boy sayı olmalı";
  if (!f.b_name.trim() && [f.b_boat_type, f.b_length_m, f.b_registration_no, f.b_pier].some((d) => String(d).trim()))
    h.b_name = "Tekne adı gerekli";
  return h;
}

// The member's fields as sent: trimmed, with the empty optional ones as null.
export function uyeAlanlari(f) {
  const alanlar = {};
  for (const alan of uyeFormAlanlari) {
    const deger = String(f[alan] ?? "").trim();
    alanlar[alan] = deger === "" && BOS_NULL.has(alan) ? null : deger;
  }
  return alanlar;
}

// The fields that differ from the stored member (dates on their first ten
// characters, the rest as texts; a missing value counts as empty).
export function degisenUyeAlanlari(alanlar, uye) {
  const degisen = {};
  for (const alan of uyeFormAlanlari) {
    if (metinOlarak(alan, alanlar[alan]) !== metinOlarak(alan, uye[alan])) degisen[alan] = alanlar[alan];
  }
  return degisen;
}

export function tekneAlanlari(f) {
  return {
    name: f.b_name.trim(),
    boat_type: f.b_boat_type || null,
    length_m: pozitifSayi(f.b_length_m),
    registration_no: f.b_registration_no.trim() || null,
    pier_id: f.b_pier ? { uuid: f.b_pier } : null,
  };
}

export function degisenTekneAlanlari(alanlar, tekne, mevcutPeron) {
  const degisen = {};
  if (alanlar.name !== String(tekne.name ?? "")) degisen.name = alanlar.name;
  if ((alanlar.boat_type ?? "") !== String(tekne.boat_type ?? "")) degisen.boat_type = alanlar.boat_type;
  const eskiBoy = bosMu(tekne.length_m) ? null : Number(tekne.length_m);
  if (alanlar.length_m !== eskiBoy) degisen.length_m = alanlar.length_m;
  if ((alanlar.registration_no ?? "") !== String(tekne.registration_no ?? "")) degisen.registration_no = alanlar.registration_no;
  if ((alanlar.pier_id?.uuid ?? "") !== (mevcutPeron?._u ?? "")) degisen.pier_id = alanlar.pier_id;
  return degisen;
}

// Another member with the same last ten phone digits, or the same T.C.
// number: {uye, neden: "tc" | "telefon"}, or null.
export function benzerKayit(f, uyeler, duzenlenen) {
  const tel = rakamlar(f.phone);
  const tc = rakamlar(f.tc_kimlik);
  for (const u of uyeler) {
    if (u._u === duzenlenen) continue;
    if (tc.length === 11 && rakamlar(u.tc_kimlik) === tc) return { uye: u, neden: "tc" };
    if (tel.length >= 10 && rakamlar(u.phone).slice(-10) === tel.slice(-10)) return { uye: u, neden: "telefon" };
  }
  return null;
}
