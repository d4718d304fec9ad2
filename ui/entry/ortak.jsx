// The frame the entry screens share: the window with the set-up title bar,
// the two-column layout over the background photo, and the step bars.
import { BaslikCubugu } from "../frame/index.js";
import kapakDosyasi from "../assets/hero-marina.svg";
import logoDosyasi from "../assets/logo-banner-acik.png";

export const kapakResmi = kapakDosyasi;
export const logoBandi = logoDosyasi;

export const KOYU = "#071D32";

// The first word of a person's name, or "" (for "Hoş geldiniz, Ayşe").
export function ilkKelime(ad) {
  return typeof ad === "string" ? (ad.trim().split(/\s+/)[0] ?? "") : "";
}

// Appends ", " and the first word of the user's name to a greeting.
export function selamla(selam, kullanici) {
  const ad = ilkKelime(kullanici?.ad);
  return ad ? `${selam}, ${ad}` : selam;
}

export function KurulumCercevesi({ children, arka, altBaslik = "Kurulum" }) {
  return (
    <div className="pen" style={{ background: KOYU }}>
      <BaslikCubugu altBaslik={altBaslik} senk={false} />
      <div className="govde" style={{ position: "relative", background: arka }}>
        {children}
      </div>
    </div>
  );
}

export function IkiSutunDuzen({ children }) {
  return (
    <>
      <div className="kurulum-kapak" style={{ backgroundImage: `url("${kapakResmi}")` }} />
      <div className="kurulum-perde" />
      <div className="kurulum-sutunlar">{children}</div>
    </>
  );
}

// Three bars: the steps before `no` done (green), `no` the current one (gold).
export function AdimGostergesi({ no }) {
  return (
    <div className="adim-gostergesi" aria-hidden="true">
      {[1, 2, 3].map((adim) => (
        <span key={adim} className={adim < no ? "bitti" : adim === no ? "simdi" : undefined} />
      ))}
    </div>
  );
}
