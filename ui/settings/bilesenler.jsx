// The settings form's pieces, bound to the form through `AyarBaglami`
// (read and write by dotted path) and to the page's save through
// `KayitBaglami`.
import { createContext, useContext, useId } from "react";
import { Simge } from "../frame/index.js";
import { dogruMu } from "./panelAyarlari.js";

export const AyarBaglami = createContext({ form: null, oku: () => "", yaz: () => {} });
export const KayitBaglami = createContext({ mesgul: false, kapali: false, kaydet: () => {} });
// The id of the control inside an `AyarAlani`, so that its label names it.
const AlanKimligi = createContext(undefined);

export function AyarBolumu({ baslik, aciklama, children }) {
  return (
    <section className="kart fbolum" aria-label={typeof baslik === "string" ? baslik : undefined}>
      <h4>{baslik}</h4>
      {aciklama && <p className="pa-aciklama">{aciklama}</p>}
      {children}
    </section>
  );
}

export function AyarAlani({ ad, ipucu, children, genis }) {
  const kimlik = useId();
  return (
    <div className="fg" style={genis ? { gridColumn: "1 / -1" } : undefined}>
      <label htmlFor={kimlik}>{ad}</label>
      <AlanKimligi.Provider value={kimlik}>{children}</AlanKimligi.Provider>
      {ipucu && <div className="ipucu">{ipucu}</div>}
    </div>
  );
}

export function OnayKutusu({ on, sec, children }) {
  const degistir = () => sec(!on);
  return (
    <div
      className={on ? "onay on" : "onay"}
      role="checkbox"
      aria-checked={!!on}
      tabIndex={0}
      onClick={degistir}
      onKeyDown={(e) => {
        if (e.key === " " || e.key === "Enter") {
          e.preventDefault();
          degistir();
        }
      }}
    >
      <span className="kutu">{on && <Simge ad="tik" boy={13} stil={{ strokeWidth: 3 }} />}</span>
      <span>{children}</span>
    </div>
  );
}

// A check box bound to a path; the server's flags (true, 1, "1", "true")
// read as ticked, anything else ("0" included) as not.
export function AyarOnayi({ yol, children }) {
  const { oku, yaz } = useContext(AyarBaglami);
  return (
    <OnayKutusu on={dogruMu(oku(yol))} sec={(v) => yaz(yol, v)}>
      {children}
    </OnayKutusu>
  );
}

// `donustur` rewrites every edit before it is stored; `tur` is the input's
// type (text or number).
export function AyarGirdisi({ yol, mono, placeholder, maxLength, tur = "text", donustur, min, max }) {
  const { oku, yaz } = useContext(AyarBaglami);
  const kimlik = useContext(AlanKimligi);
  return (
    <input
      id={kimlik}
      type={tur}
      className={mono ? "k mono" : "k"}
      value={oku(yol)}
      placeholder={placeholder}
      maxLength={maxLength}
      min={min}
      max={max}
      onChange={(e) => yaz(yol, donustur ? donustur(e.target.value) : e.target.value)}
    />
  );
}

export function AyarYaziAlani({ yol, satir = 3, placeholder, maxLength }) {
  const { oku, yaz } = useContext(AyarBaglami);
  const kimlik = useContext(AlanKimligi);
  return (
    <textarea
      id={kimlik}
      className="k"
      rows={satir}
      value={oku(yol)}
      placeholder={placeholder}
      maxLength={maxLength}
      onChange={(e) => yaz(yol, e.target.value)}
    />
  );
}

export function AyarSecimi({ yol, secenekler, varsayilan }) {
  const { oku, yaz } = useContext(AyarBaglami);
  const kimlik = useContext(AlanKimligi);
  return (
    <select id={kimlik} className="k" value={oku(yol) || varsayilan} onChange={(e) => yaz(yol, e.target.value)}>
      {secenekler.map(([d, etiket]) => (
        <option key={d} value={d}>
          {etiket}
        </option>
      ))}
    </select>
  );
}

export function BolumKaydetDugmesi({ bolum, veri, yazi = "Kaydet" }) {
  const { mesgul, kapali, kaydet } = useContext(KayitBaglami);
  return (
    <div className="pa-kaydet">
      <button type="button" className="btn pir" disabled={mesgul || kapali} onClick={() => kaydet(bolum, veri())}>
        {mesgul ? <Simge ad="senk" sinif="dondur" /> : <Simge ad="tik" />}
        {yazi}
      </button>
    </div>
  );
}

// A small button that adds or removes a list entry.
export function ListeDugmesi({ ikon, onClick, children }) {
  return (
    <button type="button" className="btn acik kucuk" onClick={onClick}>
      {ikon && <Simge ad={ikon} boy={14} />}
      {children}
    </button>
  );
}
