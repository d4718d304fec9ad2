// A stand-in for the shell's `window.dokvara` in tests. Commands wait until
// the test answers them; events are sent with `yayinla`. With
// `asenkronAbonelik` the subscription completes a microtask after `listen`,
// as a shell that subscribes asynchronously would.
export function sahteKopruKur({ asenkronAbonelik = false } = {}) {
  const bekleyenler = [];
  const cagrilar = [];
  const dinleyiciler = new Map();

  const ekle = (ad, isleyici) => {
    const kayit = { isleyici };
    if (!dinleyiciler.has(ad)) dinleyiciler.set(ad, new Set());
    dinleyiciler.get(ad).add(kayit);
    return () => dinleyiciler.get(ad).delete(kayit);
  };

  window.dokvara = {
    invoke(ad, args) {
      cagrilar.push({ ad, args });
      return new Promise((coz, reddet) => bekleyenler.push({ ad, coz, reddet }));
    },
    listen(ad, isleyici) {
      return asenkronAbonelik ? Promise.resolve().then(() => ekle(ad, isleyici)) : ekle(ad, isleyici);
    },
  };

  const bitir = (ad, f) => {
    for (let i = bekleyenler.length - 1; i >= 0; i--) {
      if (bekleyenler[i].ad === ad) f(bekleyenler.splice(i, 1)[0]);
    }
  };

  return {
    cagrilar,
    // Answers every open call of the command `ad`.
    cevapla: (ad, deger) => bitir(ad, (b) => b.coz(deger)),
    reddet: (ad, hata) => bitir(ad, (b) => b.reddet(hata)),
    yayinla(ad, yuk) {
      for (const { isleyici } of [...(dinleyiciler.get(ad) ?? [])]) isleyici(yuk);
    },
    dinleyiciSayisi: (ad) => dinleyiciler.get(ad)?.size ?? 0,
  };
}
