// A small marina for the operations tests: a mount of a page against the
// fake bridge with the given tables, status and queued commands.
import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { sunucuTablolari } from "../frame/depo.jsx";
import { depoIleKur, durumOlustur, tabloCevabi } from "../frame/testAraclari.jsx";

afterEach(() => {
  cleanup();
  delete window.dokvara;
});

export const uye = (u, ekler = {}) => ({
  _u: u,
  _sid: Number(u.replace(/\D/g, "")) || null,
  first_name: "Ad" + u,
  last_name: "Soyad",
  member_no: "N" + u,
  member_type: "uye",
  status: "active",
  balance: 0,
  phone: "0532 000 00 0" + (Number(u.replace(/\D/g, "")) % 10),
  ...ekler,
});

// A queued command row of the sync information.
export const siradaki = (komut, veri, ekler = {}) => ({
  id: "k-" + komut + "-" + JSON.stringify(veri).length,
  komut,
  zaman: "2026-03-10T08:00:00.000Z",
  ozet: komut,
  durum: "bekliyor",
  hata: null,
  sonuc: null,
  alanlar: JSON.stringify(veri),
  ...ekler,
});

// `komut` answers {durum} by default: "gonderildi" unless `komut` is given.
export async function sayfaKur(icerik, { tablolar = {}, durum = {}, komutlar = [], komut } = {}) {
  return depoIleKur(icerik, {
    durum: durumOlustur(durum),
    isleyiciler: {
      tablolar: () => tabloCevabi(sunucuTablolari, tablolar),
      senk_bilgi: () => ({ komutlar }),
      yuklemeler: () => [],
      komut: komut ?? (() => ({ durum: "gonderildi", hata: null, id: "x", sonuc: null })),
    },
  });
}

// The `komut` calls made so far: [{ad, veri, ozet}].
export const komutCagrilari = (kopru) => kopru.cagrilar.filter((c) => c.ad === "komut").map((c) => c.args);
