// A small marina for the members tests: tables for the store and a mount of
// a page against the fake bridge.
import { act, cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { dosyaOnbelleginiSifirla } from "../frame/dosya.js";
import { sunucuTablolari } from "../frame/depo.jsx";
import { depoIleKur, depoYoklayici, durumOlustur, tabloCevabi } from "../frame/testAraclari.jsx";

afterEach(() => {
  cleanup();
  dosyaOnbelleginiSifirla();
  delete window.dokvara;
});

export const uye = (u, ekler = {}) => ({
  _u: u,
  _sid: Number(u.replace(/\D/g, "")) || null,
  first_name: "Ad" + u,
  last_name: "Soyad",
  member_no: null,
  member_type: "uye",
  status: "active",
  balance: 0,
  phone: null,
  ...ekler,
});

export async function sayfaKur(icerik, { tablolar = {}, durum = {}, senk = { komutlar: [] }, yuklemeler = [], isleyiciler = {} } = {}) {
  const kur = await depoIleKur(icerik, {
    durum: durumOlustur(durum),
    isleyiciler: {
      tablolar: () => tabloCevabi(sunucuTablolari, tablolar),
      senk_bilgi: () => senk,
      yuklemeler: () => yuklemeler,
      ...isleyiciler,
    },
  });
  return kur;
}

export async function git(sayfa, secili) {
  await act(async () => depoYoklayici.deger.git(sayfa, secili));
}
