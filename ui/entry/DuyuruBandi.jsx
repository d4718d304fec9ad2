// The dashboard's announcement banner: the first two of the maker's
// announcements that the user has not hidden. "✕" hides one for good; the
// hidden ids are kept in local storage.
import { useState } from "react";
import { Simge } from "../frame/index.js";
import {
  disMetin,
  duyuruTuru,
  gizliDuyurulariOku,
  gizliDuyurulariYaz,
  useKarsilama,
} from "./karsilama.js";

const BANTTAKI_DUYURU = 2;

// Text, background and border of a band by kind.
const BANT_RENKLERI = {
  bilgi: ["#1e5aa8", "#eef5ff", "#c9dcf5"],
  guncelleme: ["#0b7c85", "#e8f7f8", "#b9e3e6"],
  bakim: ["#8a5500", "#fff6e8", "#f2d3a3"],
  uyari: ["#a1281d", "#fdeeee", "#f2c2bd"],
};

export function DuyuruBandi() {
  const { duyurular } = useKarsilama();
  const [gizli, setGizli] = useState(gizliDuyurulariOku);

  const gorunen = (Array.isArray(duyurular) ? duyurular : [])
    .filter((d) => !gizli.includes(d?.id))
    .slice(0, BANTTAKI_DUYURU);
  if (gorunen.length === 0) return null;

  const gizle = (id) => {
    const yeni = [...gizli, id];
    setGizli(yeni);
    gizliDuyurulariYaz(yeni);
  };

  return (
    <div className="duyuru-bandi">
      {gorunen.map((d, i) => {
        const tur = duyuruTuru(d?.tur);
        const [yazi, zemin, cizgi] = BANT_RENKLERI[tur];
        return (
          <div key={i} className="bant" style={{ color: yazi, background: zemin, borderColor: cizgi }}>
            <Simge ad={tur === "uyari" || tur === "bakim" ? "uyari" : "zil"} />
            <div className="bant-metin" style={{ flex: 1 }}>
              <b>{disMetin(d?.baslik)}</b> {"— " + disMetin(d?.metin)}
            </div>
            <button type="button" className="duyuru-gizle" title="Gizle" onClick={() => gizle(d?.id)}>
              ✕
            </button>
          </div>
        );
      })}
    </div>
  );
}
