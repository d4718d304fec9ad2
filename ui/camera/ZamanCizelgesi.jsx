// The playback view's timeline: one row of recorded ranges per cell over a
// window of the day, the grid of times, and the position as a red line.
// Pressing and dragging picks a minute, releasing starts the playback there;
// the wheel zooms through the scales.
//
// While a drag lasts the window holds still where it was when the mouse went
// down: a window that followed the dragged minute would move the time under
// the pointer with every step, and the line would run away from the mouse.
import { useRef, useState } from "react";
import {
  aralikCubugu,
  imlecDakikasi,
  izgaraCizgileri,
  kanalRenkleri,
  tekerlekOlcegi,
  yuzde,
  zamanPenceresi,
} from "./kamera.js";

// `konum`: the position shown when not dragging; `olcek`, `olcekSec`: the
// scale in minutes; `satirlar`: per cell its ranges (an array, or undefined
// while loading); `surukle(dakika | null)`: the dragged minute; `birak(d)`:
// the minute where the drag ended.
export function ZamanCizelgesi({ gun, konum, surukleme, olcek, olcekSec, satirlar, surukle, birak }) {
  const cubuk = useRef(null);
  const [sabitPencere, setSabitPencere] = useState(null);
  const pencere = sabitPencere ?? zamanPenceresi(surukleme ?? konum, olcek);
  const d = surukleme ?? konum;

  const dakika = (e, p = pencere) => {
    const r = cubuk.current.getBoundingClientRect();
    return imlecDakikasi(e.clientX, r.left, r.width, p);
  };
  const bitir = (dk) => {
    setSabitPencere(null);
    surukle(null);
    birak(dk);
  };

  return (
    <div
      ref={cubuk}
      className="zaman-cizelgesi"
      style={{ height: 26 + 10 * satirlar.length }}
      title="Tıklayın ya da sürükleyin · tekerlek: yakınlaştır"
      onMouseDown={(e) => {
        if (e.button !== 0) return;
        e.preventDefault();
        setSabitPencere(pencere);
        surukle(dakika(e));
      }}
      onMouseMove={(e) => {
        if (surukleme != null) surukle(dakika(e));
      }}
      onMouseUp={(e) => {
        if (surukleme != null) bitir(dakika(e));
      }}
      onMouseLeave={() => {
        if (surukleme != null) bitir(surukleme);
      }}
      onWheel={(e) => olcekSec(tekerlekOlcegi(olcek, e.deltaY > 0))}
    >
      {izgaraCizgileri(pencere).map((c) => (
        <div
          key={c.dakika}
          className="zaman-cizgi"
          style={{ left: c.yuzde + "%", background: c.saatBasi ? "#24405f" : "#152a42" }}
        >
          <span>{c.etiket}</span>
        </div>
      ))}
      {satirlar.map((araliklar, i) =>
        (araliklar ?? []).map((a, k) => {
          const b = aralikCubugu(a, gun, pencere);
          if (!b) return null;
          return (
            <div
              key={i + "-" + k}
              className="zaman-aralik"
              style={{ top: 18 + 10 * i, left: b.sol + "%", width: b.genislik + "%", background: kanalRenkleri[i] }}
            />
          );
        }),
      )}
      {d >= pencere.bas && d <= pencere.bit && (
        <div className="zaman-konum" data-dakika={d} style={{ left: yuzde(d, pencere) + "%" }} />
      )}
    </div>
  );
}
