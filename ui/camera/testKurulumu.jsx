// The camera tests' mount: the live page under StrictMode against the fake
// bridge, every camera command answered unless a test says otherwise. Not
// part of the bundle.
import { StrictMode } from "react";
import { act, render } from "@testing-library/react";
import { sahteKopruKur } from "../frame/sahteKopru.js";
import { bekle } from "../frame/testAraclari.jsx";
import { CanliKameraSayfasi } from "./CanliKameraSayfasi.jsx";

export const kanal = (n, ad, aktif = true) => ({ id: n, kanal: n, ad, aktif });

// Real time passes (the page sends 30 ms after a change).
export const bir = (ms) => act(() => new Promise((r) => setTimeout(r, ms)));

// `isleyiciler` answer commands (name -> f(args)); `bagli` is what
// kamera_durum reports.
export async function sayfayiKur({ bagli = true, kanallar, isleyiciler = {} }) {
  const kopru = sahteKopruKur();
  kopru.isle("kamera_kanallar", () => structuredClone(kanallar));
  kopru.isle("kamera_durum", () => ({ bagli, hata: null, yasak: false, kanal_sayisi: 8 }));
  kopru.isle("kamera_hucreler", () => ({ hatalar: [] }));
  kopru.isle("kamera_kapat", () => ({ ok: true }));
  kopru.isle("kamera_gizle", () => ({ ok: true }));
  kopru.isle("kamera_komut", () => ({ ok: true }));
  kopru.isle("kamera_kayit_zaman", () => ({}));
  kopru.isle("kamera_kayit_ara", () => ({ araliklar: [] }));
  for (const [ad, f] of Object.entries(isleyiciler)) kopru.isle(ad, f);
  const sonuc = render(
    <StrictMode>
      <CanliKameraSayfasi />
    </StrictMode>,
  );
  await bekle();
  const cagrilari = (ad) => kopru.cagrilar.filter((c) => c.ad === ad).map((c) => c.args);
  const sonListe = () => cagrilari("kamera_hucreler").at(-1).hucreler;
  return { kopru, cagrilari, sonListe, ...sonuc };
}
