// The page's one door to the backend. Nothing else in the UI touches
// `window.dokvara`, the bridge that the native shell defines before the page
// loads:
//   invoke(name, args) -> Promise of the command's JSON value; rejects with
//                         the backend's plain error text (a string)
//   listen(name, handler) -> calls handler(payload) per event; returns a
//                            function that ends the subscription
// Outside the program's window (a plain browser) there is no bridge: commands
// then reject with KOPRU_YOK and subscriptions receive nothing.

export const KOPRU_YOK = "Arka uca ulaşılamıyor: bu sayfa yalnızca Dokvara penceresinde çalışır.";
export const BEKLENMEYEN_HATA = "Beklenmeyen bir hata oluştu.";

function kopru() {
  return typeof window === "undefined" ? undefined : window.dokvara;
}

// Runs the backend command `ad` with the named arguments `args` and returns
// the promise of its answer. Every failure rejects with a text, never throws.
export function arkaUc(ad, args = {}) {
  const k = kopru();
  if (!k || typeof k.invoke !== "function") return Promise.reject(KOPRU_YOK);
  try {
    return Promise.resolve(k.invoke(ad, args)).catch((hata) => Promise.reject(hataMetni(hata)));
  } catch (hata) {
    return Promise.reject(hataMetni(hata));
  }
}

// Subscribes `isleyici` to the backend event `ad`; it receives the payload
// alone. The returned function ends the subscription at once: no payload
// reaches the handler after it, even when the shell completes the
// subscription later (a listen that answers with a promise of its
// unsubscribe function) or still has an event on its way.
export function olayDinle(ad, isleyici) {
  const k = kopru();
  if (!k || typeof k.listen !== "function") return () => {};

  let acik = true;
  let birak = null;
  const bagla = (f) => {
    if (typeof f !== "function") return;
    if (acik) birak = f;
    else f();
  };

  const sonuc = k.listen(ad, (yuk) => {
    if (acik) isleyici(yuk);
  });
  if (sonuc && typeof sonuc.then === "function") sonuc.then(bagla, () => {});
  else bagla(sonuc);

  return () => {
    if (!acik) return;
    acik = false;
    const f = birak;
    birak = null;
    if (f) f();
  };
}

// The text the UI shows for a failure: a text as it is (every backend error
// is one), else an object's `message`, else a generic notice. Never throws.
export function hataMetni(hata) {
  if (typeof hata === "string") return hata;
  try {
    if (hata !== null && typeof hata === "object" && hata.message != null) return String(hata.message);
  } catch {
    // A message whose conversion throws falls through to the generic text.
  }
  return BEKLENMEYEN_HATA;
}
