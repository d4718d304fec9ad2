// Pieces the requests, work-order, meter, contract and SMS pages share: text
// cut by code points, Turkish ordering, the queued-command lookups, tabs,
// the search field and the status tag.
import { useState } from "react";
import { bekleyenKomutlar, Simge, useKomutGonder } from "../frame/index.js";

export const turkce = new Intl.Collator("tr-TR");
export const turkceSayili = new Intl.Collator("tr-TR", { numeric: true });

export const bosMu = (deger) => deger === null || deger === undefined || deger === "";

// The first `n` characters of a text counted by code points, so that a cut
// never leaves half of a surrogate pair (an emoji) behind.
export function ilkKarakterler(metin, n) {
  return Array.from(String(metin ?? "")).slice(0, n).join("");
}

export const karakterSayisi = (metin) => Array.from(String(metin ?? "")).length;

// A trimmed entry, or null when nothing is left.
export function metinVeyaNull(metin) {
  const t = String(metin ?? "").trim();
  return t === "" ? null : t;
}

// A number as the forms show it, with a decimal comma; "" when missing.
export const virgullu = (deger) => (bosMu(deger) ? "" : String(deger).replace(".", ","));

// Is any queued server command (of any name) aimed at the record `uuid`
// through its field `kayit`?
export function kayitKomutuBekliyor(senk, uuid, alan = "kayit") {
  if (!uuid) return false;
  return bekleyenKomutlar(senk).some((k) => k.veri[alan] === uuid);
}

export function Etiket({ sinif = "not", children }) {
  return <span className={"rz " + sinif}>{children}</span>;
}

export const SIRADA = <Etiket sinif="bek">Sırada</Etiket>;

// Tabs over a list: `sekmeler` is a list of [key, label, count?, red count?].
export function Sekmeler({ sekmeler, secili, sec }) {
  return (
    <div className="sekmeler sayili" role="tablist">
      {sekmeler.map(([k, ad, sayi, kirmizi]) => (
        <button
          key={k}
          type="button"
          role="tab"
          aria-selected={secili === k}
          className={secili === k ? "on" : undefined}
          onClick={() => sec(k)}
        >
          {ad}
          {sayi !== undefined && <em className={kirmizi && sayi > 0 ? "isl-kirmizi" : undefined}>{sayi}</em>}
        </button>
      ))}
    </div>
  );
}

export function Arama({ deger, degis, yer }) {
  return (
    <label className="girdi isl-arama">
      <Simge ad="ara" boy={16} />
      <input type="text" aria-label="Ara" placeholder={yer} value={deger} onChange={(e) => degis(e.target.value)} />
    </label>
  );
}

export function BosSatir({ sutun, children }) {
  return (
    <tr>
      <td colSpan={sutun} className="isl-bos">
        {children}
      </td>
    </tr>
  );
}

// A labelled select of [value, label] pairs, with an empty first entry `bos`.
export function Secim({ id, ad, deger, degis, secenekler, bos, zorunlu }) {
  return (
    <div className="fg">
      <label htmlFor={id}>
        {ad}
        {zorunlu && <i> *</i>}
      </label>
      <select id={id} className="k" value={deger} onChange={degis}>
        {bos !== undefined && <option value="">{bos}</option>}
        {secenekler.map(([d, e]) => (
          <option key={d} value={d}>
            {e}
          </option>
        ))}
      </select>
    </div>
  );
}

// The body of a list page: tabs (and `ekArac`), the search field, the table
// with its column heads and rows, and the detail panel at the right.
export function ListeGovdesi({ sekmeler, sekme, setSekme, ekArac, arama, setArama, aramaYer, sutunlar, yanGenislik, yan, children }) {
  return (
    <>
      <div className="isl-arac">
        <Sekmeler sekmeler={sekmeler} secili={sekme} sec={setSekme} />
        {ekArac}
        <Arama deger={arama} degis={setArama} yer={aramaYer} />
      </div>
      <div className="isl-iki" style={{ gridTemplateColumns: `minmax(0,1fr) ${yanGenislik}px` }}>
        <div className="kart kaydir">
          <table className="tablo">
            <thead>
              <tr>
                {sutunlar.map((s) => (
                  <th key={s}>{s}</th>
                ))}
              </tr>
            </thead>
            <tbody>{children}</tbody>
          </table>
        </div>
        {yan ?? <div className="kart" />}
      </div>
    </>
  );
}

// Sending a form's command: a refusal of its check stays in the form as
// `hata`; the form closes when the send did not fail.
export function useFormGonderimi(kapat) {
  const gonder = useKomutGonder();
  const [hata, setHata] = useState("");
  const [gonderiliyor, setGonderiliyor] = useState(false);
  const kaydet = async (k) => {
    if (k.hata) return setHata(k.hata);
    setHata("");
    setGonderiliyor(true);
    const cevap = await gonder(k.ad, k.veri, k.ozet, k.mesaj);
    setGonderiliyor(false);
    if (cevap) kapat();
  };
  return { hata, gonderiliyor, kaydet };
}

export function FormDugmeleri({ kapat, kaydet, gonderiliyor, sol }) {
  return (
    <>
      {sol}
      <button type="button" className="btn acik" onClick={kapat}>
        Vazgeç
      </button>
      <button type="button" className="btn pir" disabled={gonderiliyor} onClick={kaydet}>
        Kaydet
      </button>
    </>
  );
}

export function HataKutusu({ hata }) {
  if (!hata) return null;
  return (
    <div className="hata-kutu" role="alert" style={{ marginTop: 12 }}>
      {hata}
    </div>
  );
}
