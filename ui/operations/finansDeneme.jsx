// A small marina for the money pages' tests (three members and their debts),
// a mount of one page with the shared dialogs it opens through window events
// (as the main layout answers them), and a stand-in for `window.print` that
// records what it was given.
import { useEffect, useState } from "react";
import { act } from "@testing-library/react";
import { vi } from "vitest";
import { SilmePinPenceresi, useTablolar } from "../frame/index.js";
import { bekle, depoIleKur, durumOlustur, tabloCevabi } from "../frame/testAraclari.jsx";
import { finansPencereleri } from "./finansPencereleri.jsx";

const OLAYLAR = { "tahsilat-ac": "tahsilat", "borc-ac": "borc", "gelirgider-ac": "gelirgider" };

function Deneme({ children }) {
  const { yuklendi } = useTablolar();
  const [pencere, setPencere] = useState(null);
  const [sil, setSil] = useState(null);
  useEffect(() => {
    const d = Object.entries(OLAYLAR).map(([olay, tur]) => [olay, (e) => setPencere({ tur, detay: e.detail })]);
    d.push(["sil-ac", (e) => setSil(e.detail)]);
    for (const [o, f] of d) window.addEventListener(o, f);
    return () => d.forEach(([o, f]) => window.removeEventListener(o, f));
  }, []);
  if (!yuklendi) return null;
  const Pencere = pencere && finansPencereleri[pencere.tur];
  return (
    <>
      {children}
      {Pencere && <Pencere {...pencere.detay} kapat={() => setPencere(null)} />}
      {sil && <SilmePinPenceresi istek={sil} kapat={() => setSil(null)} />}
    </>
  );
}

export function gunSonra(n) {
  const t = new Date();
  t.setDate(t.getDate() + n);
  return `${t.getFullYear()}-${String(t.getMonth() + 1).padStart(2, "0")}-${String(t.getDate()).padStart(2, "0")}`;
}

export const uyeler = [
  { _u: "u-ali", _sid: 1, first_name: "Ali", last_name: "Kaya", member_no: "U-001", phone: "5321", balance: -1800 },
  { _u: "u-ayse", _sid: 2, first_name: "Ayşe", last_name: "Demir", member_no: "U-002", phone: "5332", balance: 0 },
  { _u: "u-can", _sid: 3, first_name: "Can", last_name: "Öz", member_no: "U-003", balance: 0, archived_at: null },
];

export const borclar = [
  { _u: "d1", _sid: 11, member_id: 1, title: "Ocak aidatı", amount: 1000, paid_amount: 0, due_date: gunSonra(-40), status: "pending", period_year: 2026, period_month: 1 },
  { _u: "d2", _sid: 12, member_id: 1, title: "Şubat aidatı", amount: 800, paid_amount: 0, due_date: gunSonra(-10), status: "pending" },
  { _u: "d3", _sid: 13, member_id: 2, title: "Eski aidat", amount: 500, paid_amount: 500, due_date: gunSonra(-70), status: "paid", paid_at: gunSonra(-60) },
];

// Mounts `icerik` (a page or a dialog) with the tables `tablolar` over the
// sample and the queued commands `komutlar`.
export function kur(icerik, { tablolar = {}, komutlar = [], durum = {}, isleyiciler = {} } = {}) {
  const satirlar = { members: uyeler, member_dues: borclar, ...tablolar };
  return depoIleKur(<Deneme>{icerik}</Deneme>, {
    durum: durumOlustur({ marina: { ad: "Kalamış", tam_ad: "Kalamış Marina A.Ş.", adres: "Fenerbahçe" }, ...durum }),
    isleyiciler: {
      tablolar: ({ adlar }) => tabloCevabi(adlar, satirlar),
      senk_bilgi: () => ({ komutlar }),
      ...isleyiciler,
    },
  });
}

// Replaces window.print: each call records the text of the print area.
export function yaziciKur() {
  const baskilar = [];
  window.print = vi.fn(() => {
    const alanlar = document.querySelectorAll(".yazdir-alani");
    const alan = alanlar[alanlar.length - 1];
    baskilar.push({
      metin: alan?.textContent ?? "",
      sayfalar: alan ? alan.querySelectorAll(".makbuz").length : 0,
    });
  });
  return baskilar;
}

// Removes what a test left to print (a print view goes 500 ms after printing).
export function baskilariTemizle() {
  for (const alan of document.querySelectorAll(".yazdir-alani")) alan.remove();
  delete window.print;
}

// Lets the print view's timers run (the view prints 150 ms after it mounts).
export async function baskiyiBekle() {
  await act(() => new Promise((r) => setTimeout(r, 200)));
  await bekle();
}

export const komutSatiri = (id, komut, veri, ekler = {}) => ({
  id,
  komut,
  zaman: "2026-05-14T08:30:00.000Z",
  ozet: null,
  durum: "bekliyor",
  hata: null,
  alanlar: JSON.stringify(veri),
  sonuc: null,
  ...ekler,
});
