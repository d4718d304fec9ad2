// A stand-in for the shell's `window.dokvara` in tests.
//
// Commands wait until the test answers them with `cevapla`/`reddet`, unless a
// handler was set with `isle(ad, f)`: then each call is answered with f(args)
// (a thrown value or a rejected promise becomes the rejection). Every call is
// recorded in `cagrilar`. Events are sent with `yayinla`. With
// `asenkronAbonelik` the subscription completes a microtask after `listen`,
// as a shell that subscribes asynchronously would.
//
// The window's operations are recorded in `pencereCagrilari` and resolve at
// once. The updater's `check` and `relaunch` are plain functions on
// `guncelleyici` that a test may replace (they stand behind the shell's
// `guncelleme.denetle` and `surec.yenidenBaslat`); by default no update exists.
export function sahteKopruKur({ asenkronAbonelik = false } = {}) {
  const bekleyenler = [];
  const cagrilar = [];
  const isleyiciler = new Map();
  const dinleyiciler = new Map();
  const pencereCagrilari = [];

  const ekle = (ad, isleyici) => {
    const kayit = { isleyici };
    if (!dinleyiciler.has(ad)) dinleyiciler.set(ad, new Set());
    dinleyiciler.get(ad).add(kayit);
    return () => dinleyiciler.get(ad).delete(kayit);
  };

  const pencereIslemi =
    (ad) =>
    (...args) => {
      pencereCagrilari.push([ad, ...args]);
      return Promise.resolve(ad === "durum" ? { buyutulmus: false, tamEkran: false, olcek: 1 } : null);
    };

  const guncelleyici = {
    check: () => Promise.resolve(null),
    relaunch: () => Promise.resolve(null),
  };

  window.dokvara = {
    invoke(ad, args) {
      cagrilar.push({ ad, args });
      const f = isleyiciler.get(ad);
      if (f) {
        try {
          return Promise.resolve(f(args));
        } catch (hata) {
          return Promise.reject(hata);
        }
      }
      return new Promise((coz, reddet) => bekleyenler.push({ ad, coz, reddet }));
    },
    listen(ad, isleyici) {
      return asenkronAbonelik ? Promise.resolve().then(() => ekle(ad, isleyici)) : ekle(ad, isleyici);
    },
    pencere: Object.fromEntries(
      ["kucult", "buyutmeyiDegistir", "kapat", "basligiAyarla", "tamEkran", "durum"].map((ad) => [
        ad,
        pencereIslemi(ad),
      ]),
    ),
    guncelleme: { denetle: (...a) => guncelleyici.check(...a) },
    surec: { yenidenBaslat: (...a) => guncelleyici.relaunch(...a) },
  };

  const bitir = (ad, f) => {
    for (let i = bekleyenler.length - 1; i >= 0; i--) {
      if (bekleyenler[i].ad === ad) f(bekleyenler.splice(i, 1)[0]);
    }
  };

  return {
    cagrilar,
    // The names of the commands called so far, in order.
    adlar: () => cagrilar.map((c) => c.ad),
    isle: (ad, f) => isleyiciler.set(ad, f),
    // Answers every open call of the command `ad`.
    cevapla: (ad, deger) => bitir(ad, (b) => b.coz(deger)),
    reddet: (ad, hata) => bitir(ad, (b) => b.reddet(hata)),
    acikCagriSayisi: (ad) => bekleyenler.filter((b) => b.ad === ad).length,
    // The open calls of `ad`, oldest first, to answer one by one.
    acikCagrilar: (ad) =>
      bekleyenler
        .filter((b) => b.ad === ad)
        .map((b) => {
          const cikar = () => bekleyenler.splice(bekleyenler.indexOf(b), 1);
          return {
            coz: (deger) => (cikar(), b.coz(deger)),
            reddet: (hata) => (cikar(), b.reddet(hata)),
          };
        }),
    yayinla(ad, yuk) {
      for (const { isleyici } of [...(dinleyiciler.get(ad) ?? [])]) isleyici(yuk);
    },
    dinleyiciSayisi: (ad) => dinleyiciler.get(ad)?.size ?? 0,
    pencereCagrilari,
    guncelleyici,
  };
}
