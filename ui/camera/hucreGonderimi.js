// Keeping the native video windows laid over the page's cells. The backend
// holds one child window per cell that it was last sent; the page sends its
// whole list, measured from the DOM, whenever what the cells show may have
// changed (30 ms after a change of state, so a burst of changes is one list)
// and at once, coalesced to one list per frame, whenever where they are may
// have changed: the cells' grid changed size (window resize, full screen, a
// sidebar shown or hidden, a banner above it), the page was resized or
// scrolled. A move of the main window needs nothing: the cells are children
// of the web view and move with it.
//
// The native windows lie above everything the page draws, so while a dialog
// of the page is open they are hidden and come back when it closes.
import { useCallback, useEffect, useRef } from "react";
import { cagir, hataMetni } from "../frame/index.js";

// Asks every sender on the page to send its cells again.
const YENIDEN_YERLESTIR = "kamera-yerlestir";
const yenidenYerlestir = () => window.dispatchEvent(new Event(YENIDEN_YERLESTIR));

// `etkin`: whether this sender's cells are the page's (false: it sends
// nothing). `listeYap(izgara)` measures the cells inside the grid element
// and answers the list; `cevap(yanit)` and `hata(metin)` take the command's
// outcome. `anahtar` is a text that changes whenever what the cells show
// changes. Answers the ref to put on the element that holds the cells (it
// may come and go, as when the playback view takes the live grid's place).
export function useHucreGonderimi({ etkin, listeYap, cevap, hata, anahtar }) {
  const son = useRef({});
  son.current = { etkin, listeYap, cevap, hata };
  const gonderRef = useRef(null);
  const izgara = useRef(null);
  const gozcu = useRef(null);

  useEffect(() => {
    let bagli = true;
    let kare = 0;
    const gonder = () => {
      if (!bagli || !son.current.etkin) return;
      const hucreler = izgara.current ? son.current.listeYap(izgara.current) : [];
      cagir("kamera_hucreler", { hucreler }).then(
        (yanit) => bagli && son.current.cevap(yanit),
        (h) => bagli && son.current.hata(hataMetni(h)),
      );
    };
    const simdi = () => {
      if (kare) return;
      kare = window.requestAnimationFrame(() => {
        kare = 0;
        gonder();
      });
    };
    gonderRef.current = gonder;
    gozcu.current = typeof ResizeObserver === "function" ? new ResizeObserver(simdi) : null;
    if (gozcu.current && izgara.current) gozcu.current.observe(izgara.current);
    window.addEventListener("resize", simdi);
    window.addEventListener(YENIDEN_YERLESTIR, simdi);
    document.addEventListener("scroll", simdi, true);
    return () => {
      bagli = false;
      if (kare) window.cancelAnimationFrame(kare);
      gozcu.current?.disconnect();
      gozcu.current = null;
      window.removeEventListener("resize", simdi);
      window.removeEventListener(YENIDEN_YERLESTIR, simdi);
      document.removeEventListener("scroll", simdi, true);
    };
  }, []);

  useEffect(() => {
    const zaman = window.setTimeout(() => gonderRef.current?.(), 30);
    return () => window.clearTimeout(zaman);
  }, [anahtar, etkin]);

  return useCallback((el) => {
    if (izgara.current) gozcu.current?.unobserve(izgara.current);
    izgara.current = el;
    if (el) gozcu.current?.observe(el);
  }, []);
}

// Whether a dialog of the page is open (the frame's dialogs and the close
// dialog are all marked aria-modal).
const diyalogAcik = () => document.querySelector('[aria-modal="true"]') !== null;

// Hides the native windows while a dialog is open over the page and shows
// them again when it closes (then every sender places its cells anew, since
// showing them also shows a cell kept hidden for its width). When the page
// goes while they are hidden, they are shown again so the next page's cells
// are not born hidden.
export function useDiyalogdaGizle() {
  useEffect(() => {
    let gizli = false;
    const degistir = (yeni) => {
      if (yeni === gizli) return;
      gizli = yeni;
      cagir("kamera_gizle", { gizli }).then(() => {
        if (!gizli) yenidenYerlestir();
      }, () => {});
    };
    const gozcu = new MutationObserver(() => degistir(diyalogAcik()));
    gozcu.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ["aria-modal"] });
    degistir(diyalogAcik());
    return () => {
      gozcu.disconnect();
      if (gizli) cagir("kamera_gizle", { gizli: false }).catch(() => {});
    };
  }, []);
}

export { diyalogAcik };
