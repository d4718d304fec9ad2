// The borderless window's own title bar. The bar (icon, name, subtitle and
// the empty middle) is the window's drag region: the shell's bridge script
// moves the window when the mouse is pressed there and moved, and toggles
// maximise on a double click. The sync pill and the window buttons are left
// out of it. The maximise button shows its restore state while the window is
// maximised.
import { useEffect, useState } from "react";
import { anaPencere } from "./arkaUc.js";
import { marinaAdi } from "./bicim.js";
import { simgeResmi, useDurum } from "./depo.jsx";
import { SenkGostergesi } from "./durumBandi.jsx";

const yoksay = () => {};

// Whether the window is maximised, asked of the shell at the start and after
// every change of the window's size (maximising and restoring are such
// changes), so the maximise button can show its restore state.
function useBuyutulmus() {
  const [buyutulmus, setBuyutulmus] = useState(false);
  useEffect(() => {
    let guncel = true;
    let no = 0;
    const sor = () => {
      const bu = ++no;
      anaPencere()
        .durum()
        .then((d) => {
          if (guncel && bu === no) setBuyutulmus(d?.buyutulmus === true);
        }, yoksay);
    };
    sor();
    window.addEventListener("resize", sor);
    return () => {
      guncel = false;
      window.removeEventListener("resize", sor);
    };
  }, []);
  return buyutulmus;
}

export function BaslikCubugu({ altBaslik, senk = true }) {
  const { durum } = useDurum();
  const alt = altBaslik || marinaAdi(durum);
  const pencere = anaPencere();
  const buyutulmus = useBuyutulmus();
  return (
    <div className="baslik" data-surukle="">
      <img className="logo" src={simgeResmi} alt="" draggable={false} />
      <b>Dokvara</b>
      {alt && <span className="baslik-alt">— {alt}</span>}
      <div className="orta">{senk && durum?.etkin && durum?.ilk_tamam && <SenkGostergesi />}</div>
      <div
        className="pencere-dugmeleri"
        data-surukle-yok=""
        style={senk ? undefined : { marginLeft: "auto" }}
        onDoubleClick={(e) => e.stopPropagation()}
      >
        <button type="button" className="pbtn" title="Küçült" onClick={() => pencere.kucult().catch(yoksay)}>
          —
        </button>
        <button
          type="button"
          className="pbtn"
          title={buyutulmus ? "Önceki boyutuna getir" : "Ekranı kapla"}
          onClick={() => pencere.buyutmeyiDegistir().catch(yoksay)}
        >
          {buyutulmus ? "❐" : "☐"}
        </button>
        <button type="button" className="pbtn" title="Kapat" onClick={() => pencere.kapat().catch(yoksay)}>
          ✕
        </button>
      </div>
    </div>
  );
}
