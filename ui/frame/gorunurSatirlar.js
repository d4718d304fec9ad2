// The rows of a long table that are in view, so that a table of thousands
// renders a few dozen rows and two spacers standing in for the others. The
// table may scroll inside its own box or with the page: the window follows
// where its body stands in the viewport, measured on every scroll (of any
// element) and resize, once per frame. The first measurement is taken before
// the browser paints (a layout effect), so a list that grows from a few rows
// to thousands is rendered once for its first frame, not twice.
import { useLayoutEffect, useRef, useState } from "react";

// Every row rendered costs its style and layout whenever the list changes
// (about 0.8 ms a row in a window painted without a GPU), so a list renders
// little more than what can be seen.
// Up to this many rows every row is rendered: about what a full-height window
// and the margins hold.
export const PENCERELEME_ESIGI = 60;
// Rows rendered beyond the view on each side.
const PAY = 10;

// Before the first measurement: the rows of `boy` pixels that fill the
// window's height, and the margin on both sides (the part of a table in view
// is never taller than the window).
const pencereAdedi = (boy) => Math.ceil((window.innerHeight || 0) / boy) + 2 * PAY;

// The band of the viewport in which the body can be seen: the window,
// narrowed by every ancestor that clips its content (a table that scrolls in
// a box of its own shows only that box's height of rows).
function gorunurBant(govde) {
  let ust = 0;
  let alt = window.innerHeight || 0;
  for (let e = govde.parentElement; e && e !== document.body; e = e.parentElement) {
    if (getComputedStyle(e).overflowY === "visible") continue;
    const kutu = e.getBoundingClientRect().top + e.clientTop;
    ust = Math.max(ust, kutu);
    alt = Math.min(alt, kutu + e.clientHeight);
  }
  return { ust, boy: Math.max(0, alt - ust) };
}

const kareIste = (f) => (window.requestAnimationFrame ? window.requestAnimationFrame(f) : setTimeout(f, 16));
const kareBirak = (k) => (window.cancelAnimationFrame ? window.cancelAnimationFrame(k) : clearTimeout(k));

// `toplam` rows of about `satirBoyu` pixels (the first rendered row's height
// is used once there is one). Answers the ref for the table's <tbody>, the
// first row to render and the one after the last, and the row height for
// the spacers.
export function useGorunurSatirlar(toplam, satirBoyu) {
  const govde = useRef(null);
  const [yer, setYer] = useState(() => ({ bas: 0, adet: pencereAdedi(satirBoyu), boy: satirBoyu }));
  const pencereli = toplam > PENCERELEME_ESIGI;

  useLayoutEffect(() => {
    if (!pencereli) return undefined;
    let kare = null;
    const olc = () => {
      kare = null;
      const g = govde.current;
      if (!g) return;
      const satir = g.querySelector("tr:not([aria-hidden])");
      const boy = satir && satir.offsetHeight > 0 ? satir.offsetHeight : satirBoyu;
      const bant = gorunurBant(g);
      const ust = Math.max(0, bant.ust - g.getBoundingClientRect().top);
      const bas = Math.max(0, Math.floor(ust / boy) - PAY);
      const adet = Math.ceil(bant.boy / boy) + 2 * PAY;
      setYer((o) => (o.bas === bas && o.adet === adet && o.boy === boy ? o : { bas, adet, boy }));
    };
    const iste = () => {
      if (kare === null) kare = kareIste(olc);
    };
    document.addEventListener("scroll", iste, true);
    window.addEventListener("resize", iste);
    olc();
    return () => {
      document.removeEventListener("scroll", iste, true);
      window.removeEventListener("resize", iste);
      if (kare !== null) kareBirak(kare);
    };
  }, [pencereli, satirBoyu]);

  if (!pencereli) return { govde, bas: 0, son: toplam, boy: satirBoyu };
  const bas = Math.min(yer.bas, Math.max(0, toplam - 1));
  return { govde, bas, son: Math.min(toplam, bas + yer.adet), boy: yer.boy };
}
