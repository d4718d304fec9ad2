// Shared pieces of the UI's tests: a status-object builder, sync-information
// rows, and a mount of the store (under StrictMode, as the program runs it)
// against the fake bridge. Not part of the bundle.
import { StrictMode } from "react";
import { act, render } from "@testing-library/react";
import { ArayuzSaglayici, useBildirim, useDurum, useGezinti, useTablolar } from "./depo.jsx";
import { SimgeKaynagi } from "./Simge.jsx";
import { sahteKopruKur } from "./sahteKopru.js";

// An enrolled, unlocked, online computer past its first download.
export function durumOlustur(ekler = {}) {
  return {
    etkin: true,
    acik: true,
    cevrimici: true,
    esitleniyor: false,
    son_hata: null,
    surum: "1.0.10",
    bilgisayar: "Ofis-PC1",
    marina: { ad: "Kalamış Marina" },
    kullanici: { ad: "Ayşe Yıldız", rol: "admin", giris: "ayse" },
    cihaz: { ad: "Ofis-PC1" },
    web: "kalamis.example",
    son_eslesme: "2026-03-10T09:00:00+03:00",
    sinir_saat: 24,
    kalan_dk: 1200,
    kayit_kapali: false,
    bekleyen: 0,
    bekleyen_dosya: 0,
    reddedilen: 0,
    cakisma: 0,
    ilk_tamam: true,
    moduller_kapali: [],
    silebilir: true,
    yazilir: {},
    ...ekler,
  };
}

// Lets a test read the store that the components see.
export const depoYoklayici = { deger: null };
function Yoklayici() {
  depoYoklayici.deger = { ...useDurum(), ...useTablolar(), ...useBildirim(), ...useGezinti() };
  return null;
}

// Promises settle and React commits what they set.
export async function bekle() {
  await act(async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  });
}

// Mounts `icerik` inside the store against a fresh fake bridge. `isleyiciler`
// answer commands at once (name -> f(args)); `durum` answers the status reads
// unless a handler for "durum" is given.
export async function depoIleKur(icerik = null, { durum = durumOlustur(), isleyiciler = {}, kopruAyar } = {}) {
  const kopru = sahteKopruKur(kopruAyar);
  if (durum !== undefined && !("durum" in isleyiciler)) kopru.isle("durum", () => structuredClone(durum)); // a new object per answer, as over the bridge
  for (const [ad, f] of Object.entries(isleyiciler)) kopru.isle(ad, f);
  const sonuc = render(
    <StrictMode>
      <ArayuzSaglayici>
        <SimgeKaynagi />
        <Yoklayici />
        {icerik}
      </ArayuzSaglayici>
    </StrictMode>,
  );
  await bekle();
  return { kopru, ...sonuc };
}

// A table answer with one row per given name.
export function tabloCevabi(adlar, satirlar = {}) {
  return Object.fromEntries(adlar.map((ad) => [ad, satirlar[ad] ?? []]));
}
