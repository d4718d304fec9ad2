// What the money dialogs and pages share: the window events that open the
// shared dialogs, the dialogs' frame, the member picker, the figure cards,
// the tabs and the search field.
import { useMemo, useRef, useState } from "react";
import {
  adSoyad,
  aramaMetni,
  arkaUc,
  hataMetni,
  ModalPencere,
  paraMetni,
  Simge,
  useTuretilmisVeri,
} from "../frame/index.js";
import "./stil.css";

export function tahsilatAc(uye) {
  window.dispatchEvent(new CustomEvent("tahsilat-ac", { detail: { uye: uye ?? null } }));
}
export function borcAc(uye) {
  window.dispatchEvent(new CustomEvent("borc-ac", { detail: { uye: uye ?? null } }));
}
export function gelirgiderAc(yon) {
  window.dispatchEvent(new CustomEvent("gelirgider-ac", { detail: { yon: yon || "expense" } }));
}

export function FinansPenceresi({ baslik, alt, ikon, children, alt_cubuk: altCubuk, genislik = 560, kapat }) {
  return (
    <ModalPencere baslik={baslik} alt={alt} ikon={ikon} genislik={genislik} altCubuk={altCubuk} kapat={kapat}>
      <div className="fin-form">{children}</div>
    </ModalPencere>
  );
}

// Sending a dialog's server command: one at a time (a second click while the
// first waits sends nothing), a refusal or a failure kept in the dialog as
// `hata`, anything else handed to `sonra` with the answer.
export function useKomutGonderimi() {
  const [hata, setHata] = useState(null);
  const [mesgul, setMesgul] = useState(false);
  const calisiyor = useRef(false);
  async function gonder(ad, veri, ozet, redMetni, sonra) {
    if (calisiyor.current) return;
    calisiyor.current = true;
    setMesgul(true);
    try {
      const cevap = await arkaUc.komut(ad, veri, ozet, true);
      if (cevap?.durum === "reddedildi") setHata(cevap.hata || redMetni);
      else sonra(cevap);
    } catch (e) {
      setHata(hataMetni(e));
    } finally {
      calisiyor.current = false;
      setMesgul(false);
    }
  }
  return { hata, setHata, mesgul, gonder };
}

// The toast of a sent or a queued command.
export function sonucuBildir(bildir, cevap, gonderildi, sirada) {
  const gitti = cevap?.durum === "gonderildi";
  bildir(gitti ? gonderildi : sirada, gitti ? "ok" : "bilgi");
}

// The footer of the debt and the cash-book dialogs.
export function KaydetCubugu({ kapat, kaydet, mesgul }) {
  return (
    <>
      <button type="button" className="btn acik" onClick={kapat}>
        Vazgeç
      </button>
      <button type="button" className="btn" disabled={mesgul} onClick={kaydet}>
        Kaydet
      </button>
    </>
  );
}

export function HataKutusu({ hata }) {
  return hata ? (
    <div className="hata-kutu" role="alert">
      {hata}
    </div>
  ) : null;
}

export const adKarsilastir = new Intl.Collator("tr-TR").compare;

// The member with the local uuid `u` among all members, or null.
export const uyeBulU = (veri, u) => (u ? ((veri.members ?? []).find((m) => m._u === u) ?? null) : null);

// The members (archived ones left out) sorted by name, Turkish collation.
export function useAdaGoreUyeler() {
  const { uyeler } = useTuretilmisVeri();
  return useMemo(() => [...uyeler].sort((a, b) => adKarsilastir(adSoyad(a), adSoyad(b))), [uyeler]);
}

const EN_COK_SECENEK = 60;

export function UyeSecici({ deger, sec }) {
  const uyeler = useAdaGoreUyeler();
  const [arama, setArama] = useState("");
  const anahtar = aramaMetni(arama.trim());
  const liste = uyeler
    .filter((u) => !anahtar || aramaMetni(`${adSoyad(u)} ${u.member_no ?? ""} ${u.phone ?? ""}`).includes(anahtar))
    .slice(0, EN_COK_SECENEK);
  return (
    <div className="fg">
      <label htmlFor="uye-ara">Üye</label>
      <input
        id="uye-ara"
        className="k"
        type="text"
        autoFocus
        placeholder="Ad, üye no veya telefonla arayın…"
        value={arama}
        onChange={(e) => setArama(e.target.value)}
      />
      <div className="fin-uye-listesi kaydir" role="listbox" aria-label="Üyeler">
        {liste.map((u) => {
          const borc = Number(u.balance) < 0 ? " · borç " + paraMetni(-Number(u.balance)) : "";
          return (
            <button
              key={u._u}
              type="button"
              role="option"
              aria-selected={u._u === deger}
              className={u._u === deger ? "on" : undefined}
              onClick={() => sec(u._u)}
            >
              <b>{adSoyad(u)}</b>
              {u.member_no ? " · " + u.member_no : ""}
              {borc && <span className="asagi">{borc}</span>}
            </button>
          );
        })}
        {liste.length === 0 && <div className="fin-bos">Eşleşen üye yok.</div>}
      </div>
    </div>
  );
}

export function FigurKartlari({ kartlar }) {
  return (
    <div className="fin-kartlar">
      {kartlar.map((k) => (
        <div key={k.etiket} className="kart fin-kart">
          <div className="etiket">{k.etiket}</div>
          <div className={"deger" + (k.sinif ? " " + k.sinif : "")}>{k.deger}</div>
          {k.alt && <div className="fin-kart-alt">{k.alt}</div>}
        </div>
      ))}
    </div>
  );
}

// Tabs ([id, label] pairs) and the search field of a list.
export function ListeAraclari({ sekmeler, sekme, setSekme, arama, setArama, yerTutucu }) {
  return (
    <div className="fin-araclar">
      <div className="sekmeler" role="tablist">
        {sekmeler.map(([id, ad]) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={sekme === id}
            className={sekme === id ? "on" : undefined}
            onClick={() => setSekme(id)}
          >
            {ad}
          </button>
        ))}
      </div>
      <label className="girdi fin-ara">
        <Simge ad="ara" boy={15} />
        <input
          type="search"
          placeholder={yerTutucu}
          aria-label={yerTutucu}
          value={arama}
          onChange={(e) => setArama(e.target.value)}
        />
      </label>
    </div>
  );
}

// The "Sırada" tag of a queued command.
export function SiradaEtiketi({ metin = "Sırada" }) {
  return (
    <span className="rz bek">
      <Simge ad="saat" boy={12} />
      {metin}
    </span>
  );
}
