// Pieces both camera views draw: the banner line and the grid's style.
import { Simge } from "../frame/index.js";

// The error text (red, warning icon) or else the information text (blue,
// picture icon), with "Kapat" clearing both; nothing when neither is set.
export function BantSatiri({ hata, bilgi, kapat }) {
  if (!hata && !bilgi) return null;
  return (
    <div className={hata ? "bant hata kamera-bant" : "bant bilgi kamera-bant"} role={hata ? "alert" : "status"}>
      <Simge ad={hata ? "uyari" : "resim"} boy={16} />
      <div className="bant-metin">{hata || bilgi}</div>
      <button type="button" className="btn kucuk acik" style={{ marginLeft: "auto" }} onClick={kapat}>
        Kapat
      </button>
    </div>
  );
}

// The CSS grid of `{kolon, satir}` equal columns and rows.
export const izgaraStili = ({ kolon, satir }) => ({
  gridTemplateColumns: `repeat(${kolon}, minmax(0, 1fr))`,
  gridTemplateRows: `repeat(${satir}, minmax(0, 1fr))`,
});
