// A value read from the backend that several components watch at once (the
// sync information, the upload queue). One module-wide subscription to the
// events `veri` and `durum` serves every watcher, so N mounted components cost
// one read per event, not N.
//
// The value is read when a watcher mounts, again on every `veri` and `durum`
// event, and when `yenile` of the returned hook is called. Answers can arrive out of order: an answer older than one already
// applied is dropped. A failed read keeps the last good value. When the last
// watcher goes away the subscription ends and the value returns to `ilk`.
import { useSyncExternalStore } from "react";
import { olayDinle } from "./arkaUc.js";

export function paylasilanKaynak(oku, ilk) {
  let deger = ilk;
  const izleyenler = new Set();
  let birakilar = [];
  let istenen = 0;
  let uygulanan = 0;
  let nesil = 0;

  const haberVer = () => {
    for (const f of izleyenler) f();
  };

  function yenile() {
    const no = ++istenen;
    const benimNeslim = nesil;
    Promise.resolve()
      .then(oku)
      .then(
        (yeni) => {
          if (benimNeslim !== nesil || no < uygulanan) return;
          uygulanan = no;
          deger = yeni;
          haberVer();
        },
        () => {},
      );
  }

  function abone(f) {
    izleyenler.add(f);
    if (izleyenler.size === 1) birakilar = [olayDinle("veri", yenile), olayDinle("durum", yenile)];
    yenile();
    return () => {
      izleyenler.delete(f);
      if (izleyenler.size > 0) return;
      for (const b of birakilar) b();
      birakilar = [];
      nesil++;
      deger = ilk;
    };
  }

  const anlik = () => deger;
  function useKaynak() {
    return useSyncExternalStore(abone, anlik, anlik);
  }
  // Reads the value again now (a page's own timer, after an action); nothing
  // while no one watches.
  useKaynak.yenile = () => {
    if (izleyenler.size > 0) yenile();
  };
  return useKaynak;
}
