// Pieces the members, boats and documents pages share: the side panel, the
// label/value list, the action tiles, boat chips, the member avatar, the
// upload strip of a queued file and a full dialog whose backdrop closes it.
import { useEffect, useRef } from "react";
import { avatarRengi, basHarfler, KucukResim, sayi, Simge, simgeSvg } from "../frame/index.js";
import "./stil.css";

export const tekneCipRenkleri = Object.freeze([
  ["#e3f0f6", "#155a75", "#b9d8e6"],
  ["#fbf3d6", "#7a5f08", "#ead48a"],
  ["#e6f7ee", "#127046", "#bfe9d2"],
  ["#efeafd", "#5b3fc0", "#d6cdf7"],
  ["#fdeeea", "#a8402f", "#f3c9bf"],
  ["#e8f4fd", "#1d5fa8", "#c3dcf5"],
  ["#fff1e0", "#9a5c00", "#f6d39a"],
  ["#e9f7f7", "#0f6e6e", "#bfe5e5"],
  ["#fbeaf3", "#9b2c6b", "#f0c6dd"],
  ["#eef2f5", "#3c4f63", "#d3dde6"],
]);

// The chip colours of a boat: a 32-bit hash of its name's UTF-16 units (else
// its uuid) picks one of ten triples.
export function tekneCipRengi(tekne) {
  const metin = String(tekne?.name || tekne?._u || "");
  let h = 0;
  for (let i = 0; i < metin.length; i++) h = (Math.imul(h, 31) + metin.charCodeAt(i)) >>> 0;
  return tekneCipRenkleri[h % 10];
}

export const bosMu = (deger) => deger === null || deger === undefined || deger === "";

// A length in metres: "—" when missing, else the number with a decimal comma.
export function metreMetni(deger) {
  if (bosMu(deger)) return "—";
  return String(sayi(deger)).replace(".", ",") + " m";
}

// A number as the forms show it, with a decimal comma; "" when missing.
export const virgullu = (deger) => (bosMu(deger) ? "" : String(deger).replace(".", ","));

// A typed number with "," read as "."; null when empty or not a number above 0.
export function pozitifSayi(metin) {
  const t = String(metin ?? "").trim().replace(",", ".");
  if (t === "") return null;
  const n = Number(t);
  return Number.isFinite(n) && n > 0 ? n : NaN;
}

// The texts after the last "/" or "\" of a saved file's path.
export const dosyaAdiKismi = (yol) => String(yol ?? "").split(/[\\/]/).pop();

export const turkceSirala = new Intl.Collator("tr-TR");
export const turkceSayili = new Intl.Collator("tr-TR", { numeric: true });

// The side panel at the right of a list. Escape closes it unless a dialog
// (an element "perde") is open over the page.
export function YanPanel({ ust, baslik, alt, children, altDugmeler, kapat }) {
  const kapatRef = useRef(kapat);
  kapatRef.current = kapat;
  useEffect(() => {
    const tus = (e) => {
      if (e.key !== "Escape" || e.defaultPrevented || document.querySelector(".perde")) return;
      kapatRef.current?.();
    };
    window.addEventListener("keydown", tus);
    return () => window.removeEventListener("keydown", tus);
  }, []);
  return (
    <aside className="panel" aria-label={typeof baslik === "string" ? baslik : undefined}>
      <div className="panel-b">
        <button type="button" className="panel-kapat" title="Kapat (Esc)" aria-label="Kapat" onClick={kapat}>
          ✕
        </button>
        {ust}
        <h3>{baslik}</h3>
        {alt && <small className="panel-alt">{alt}</small>}
      </div>
      <div className="panel-i">{children}</div>
      {altDugmeler && <div className="panel-a">{altDugmeler}</div>}
    </aside>
  );
}

export function AlanListesi({ l }) {
  return (
    <dl className="alanlar">
      {l.map(([etiket, deger]) => (
        <div key={etiket} style={{ display: "contents" }}>
          <dt>{etiket}</dt>
          <dd>{bosMu(deger) ? "—" : deger}</dd>
        </div>
      ))}
    </dl>
  );
}

export function IslemKutusu({ ikon, baslik, aciklama, vurgu, tehlike, kapali, tikla, tam }) {
  const sinif = ["islem-kutu", vurgu && "vurgu", tehlike && "tehlike"].filter(Boolean).join(" ");
  return (
    <button type="button" className={sinif} disabled={!!kapali} onClick={tikla} style={tam ? { gridColumn: "1 / -1" } : null}>
      <Simge ad={ikon} boy={17} />
      <span style={{ minWidth: 0, textAlign: "left" }}>
        <b style={{ display: "block" }}>{baslik}</b>
        <small className="islem-aciklama">{aciklama}</small>
      </span>
    </button>
  );
}

export function IslemGrubu({ ad, children }) {
  return (
    <div>
      <div className="grup-b" style={{ marginBottom: 6 }}>
        {ad}
      </div>
      <div style={{ display: "grid", gridTemplateColumns: "1fr 1fr", gap: 8 }}>{children}</div>
    </div>
  );
}

// The boat icon of the chips, as one image that masks the chip's text colour.
// A list shows dozens of chips, and an inline icon (an <svg> with its <use>)
// is built, styled and laid out anew with every change of the list: 40 % of
// the table's layout went to them. An image is decoded once and only drawn.
// The drawing and its stroke are those of the icon set (see the svg.i rule).
const TEKNE_SIMGESI = (() => {
  const cizim = simgeSvg.tekne
    .map(([etiket, nitelikler]) => `<${etiket} ${Object.entries(nitelikler).map(([ad, deger]) => `${ad}="${deger}"`).join(" ")}/>`)
    .join("");
  const svg =
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="1.9" ' +
    `stroke-linecap="round" stroke-linejoin="round">${cizim}</svg>`;
  const resim = `url("data:image/svg+xml,${encodeURIComponent(svg)}")`;
  return Object.freeze({ WebkitMaskImage: resim, maskImage: resim });
})();

export function TekneCipleri({ l }) {
  if (!l || l.length === 0) return "—";
  return (
    <div className="tekne-cipler">
      {l.map((t) => {
        const [zemin, yazi, cizgi] = tekneCipRengi(t);
        return (
          <span
            key={t._u}
            className="tekne-cip"
            title={[t.name, t.registration_no].filter(Boolean).join(" · ")}
            style={{ background: zemin, color: yazi, border: "1px solid " + cizgi }}
          >
            <span className="cip-simge" style={TEKNE_SIMGESI} aria-hidden="true" />
            {t.name || "Adsız"}
          </span>
        );
      })}
    </div>
  );
}

export function UyeAvatari({ m, boy = 30 }) {
  const stil = {
    width: boy,
    height: boy,
    borderRadius: "50%",
    flexShrink: 0,
    fontSize: Math.round(boy * 0.38),
    color: "#fff",
    background: avatarRengi(m?._u),
    display: "flex",
    alignItems: "center",
    justifyContent: "center",
    fontWeight: 800,
    overflow: "hidden",
  };
  if (!m?.photo_path) {
    return (
      <div className="av" style={stil}>
        {basHarfler(m)}
      </div>
    );
  }
  return <KucukResim tur="uye" uuid={m._u} yol={m.photo_path} style={stil} bos={basHarfler(m)} />;
}

// The strip over the thumbnail of a queued upload: "Sırada", or
// "Gönderilemedi" with the server's text as tooltip; "✕" removes the upload.
export function YuklemeRozeti({ hata, kaldir }) {
  return (
    <div
      className="yukleme-rozeti"
      title={hata || "Bağlantı gelince gönderilecek"}
      style={{ background: hata ? "rgba(176,48,48,.9)" : "rgba(154,92,0,.88)" }}
    >
      <span>{hata ? "Gönderilemedi" : "Sırada"}</span>
      {kaldir && (
        <button
          type="button"
          aria-label="Yüklemeyi kaldır"
          onClick={(e) => {
            e.stopPropagation();
            kaldir();
          }}
        >
          ✕
        </button>
      )}
    </div>
  );
}

// A dialog over the page whose backdrop closes it, as does Escape. The
// backdrop starts 40 px below the top so that the title bar stays usable.
export function BuyukPencere({ kapat, genislik, yukseklik, etiket, children }) {
  const kapatRef = useRef(kapat);
  kapatRef.current = kapat;
  useEffect(() => {
    const tus = (e) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      kapatRef.current?.();
    };
    window.addEventListener("keydown", tus);
    return () => window.removeEventListener("keydown", tus);
  }, []);
  return (
    <div
      className="perde"
      style={{ top: 40, zIndex: 60 }}
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) kapat();
      }}
    >
      <div
        className="modal buyuk-pencere"
        role="dialog"
        aria-modal="true"
        aria-label={etiket}
        style={{ width: genislik, height: yukseklik, maxWidth: "none" }}
      >
        {children}
      </div>
    </div>
  );
}

export function PencereBasligi({ ikon, baslik, alt, kapat }) {
  return (
    <div className="modal-b">
      <div className="altin-kare">
        <Simge ad={ikon} boy={22} />
      </div>
      <div style={{ minWidth: 0, flex: 1 }}>
        <h3>{baslik}</h3>
        {alt && <div className="modal-alt">{alt}</div>}
      </div>
      <button type="button" className="panel-kapat" aria-label="Kapat" title="Kapat (Esc)" onClick={kapat}>
        ✕
      </button>
    </div>
  );
}

// The window events of the shared collection and debt dialogs.
export const tahsilatAc = (uye) => window.dispatchEvent(new CustomEvent("tahsilat-ac", { detail: { uye } }));
export const borcAc = (uye) => window.dispatchEvent(new CustomEvent("borc-ac", { detail: { uye } }));

// The tabs over a list, each with its count: `sekmeler` is a list of
// [key, label, count, class of the count].
export function SayiliSekmeler({ sekmeler, secili, sec }) {
  return (
    <div className="sekmeler sayili" role="tablist">
      {sekmeler.map(([k, ad, sayi, sinif]) => (
        <button key={k} type="button" role="tab" aria-selected={secili === k} className={secili === k ? "on" : undefined} onClick={() => sec(k)}>
          {ad}
          <em className={sinif}>{sayi}</em>
        </button>
      ))}
    </div>
  );
}

// The search field of a list; "✕" clears it. A press on "✕" leaves the focus
// in the field, so that the next search is typed at once (and the field is
// not drawn once more without its focus ring before the list comes back).
export function AramaKutusu({ deger, degis, yer, etiket }) {
  return (
    <label className="girdi">
      <Simge ad="ara" boy={16} />
      <input type="text" aria-label={etiket} placeholder={yer} value={deger} onChange={(e) => degis(e.target.value)} />
      {deger && (
        <button
          type="button"
          className="temizle"
          aria-label="Aramayı temizle"
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => degis("")}
        >
          ✕
        </button>
      )}
    </label>
  );
}
