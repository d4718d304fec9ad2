// A plain view of the backend's status object: read once with the command
// `durum` and kept current by the event `durum`. It stands in for the
// program's frame until the real screens arrive.
import { useEffect, useState } from "react";
import { arkaUc, hataMetni, olayDinle } from "./arkaUc.js";
import simge from "../assets/simge.svg";

const BASLIK = "Dokvara · Durum";
const OKUNUYOR = "Durum okunuyor…";
const DEGER_YOK = "—";

// The status as one value: { tur: "bekliyor" } until something arrives, then
// { tur: "hazir", deger } or { tur: "hata", metin }.
//
// The subscription is made before the first read so that no event is missed.
// An event is always newer than an answer still on its way, so once an event
// has arrived that answer (or its failure) is ignored; so is anything that
// arrives after the component has gone.
function useDurum() {
  const [durum, setDurum] = useState({ tur: "bekliyor" });

  useEffect(() => {
    let gecerli = true;
    let olayGeldi = false;
    const birak = olayDinle("durum", (deger) => {
      olayGeldi = true;
      setDurum({ tur: "hazir", deger });
    });
    arkaUc("durum").then(
      (deger) => {
        if (gecerli && !olayGeldi) setDurum({ tur: "hazir", deger });
      },
      (hata) => {
        if (gecerli && !olayGeldi) setDurum({ tur: "hata", metin: hataMetni(hata) });
      },
    );
    return () => {
      gecerli = false;
      birak();
    };
  }, []);

  return durum;
}

// One status value as a readable text; React escapes it when it is shown.
function degerMetni(deger) {
  if (deger === null || deger === undefined || deger === "") return DEGER_YOK;
  if (typeof deger === "boolean") return deger ? "evet" : "hayır";
  if (typeof deger === "string") return deger;
  if (typeof deger === "number") return String(deger);
  return JSON.stringify(deger);
}

function DurumTablosu({ deger }) {
  const satirlar =
    deger !== null && typeof deger === "object" && !Array.isArray(deger)
      ? Object.entries(deger)
      : [["durum", deger]];
  return (
    <table className="durum-tablosu">
      <tbody>
        {satirlar.map(([ad, v]) => (
          <tr key={ad}>
            <th scope="row">{ad}</th>
            <td className="mono">{degerMetni(v)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function DurumSayfasi() {
  const durum = useDurum();
  return (
    <main className="durum-sayfasi">
      <header>
        <img src={simge} alt="" width="32" height="32" />
        <h1>{BASLIK}</h1>
      </header>
      {durum.tur === "bekliyor" && <p className="durum-bilgi">{OKUNUYOR}</p>}
      {durum.tur === "hata" && (
        <p role="alert" className="hata-kutu">
          {durum.metin}
        </p>
      )}
      {durum.tur === "hazir" && <DurumTablosu deger={durum.deger} />}
    </main>
  );
}
