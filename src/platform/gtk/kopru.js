// The page's side of the command bridge. The shell injects this script at
// document start into the top frame only, with a per-run token in place of
// __DOKVARA_JETON__; frames (a PDF preview, a blob: page) never get the token,
// and the shell ignores every message without it.
//
// window.dokvara:
//   invoke(name, args)      -> Promise of the command's JSON value; rejects
//                              with the plain error text
//   listen(name, handler)   -> calls handler(payload) for each backend event
//                              `name`; returns a function that unsubscribes
//   pencere.kucult(), .buyutmeyiDegistir(), .kapat() (a close request, the
//   window stays until the program exits), .basligiAyarla(text),
//   .surukle() (moves the window from the last button press), .tamEkran(on),
//   .durum() -> {buyutulmus, tamEkran, olcek}
//   guncelleme.denetle()    -> Promise of null or {version, notes, date,
//                              downloadAndInstall(onEvent)}; the latter
//                              downloads, verifies and installs that release,
//                              calling onEvent({event: "Started", data:
//                              {contentLength}}), ({event: "Progress", data:
//                              {chunkLength}}) and ({event: "Finished"}), and
//                              resolves when it is installed; failures reject
//                              with a plain text
//   surec.yenidenBaslat()   -> restarts the program (the process service)
//
// Drag regions: an element marked data-surukle moves the window when the
// mouse is pressed on it and moved a few pixels (a plain click and a
// double-click still arrive), and a double-click on it toggles maximise.
// Buttons, links, form fields and anything under data-surukle-yok are left out.
//
// Dropped files: WebKitGTK hands the page an empty dataTransfer.files for
// files dropped from outside. The shim stops such a drop, asks the shell for
// the files it received (name, type, bytes) and dispatches a new drop event
// carrying them on the same target.
(() => {
  'use strict';
  const JETON = '__DOKVARA_JETON__';
  const isleyiciler = window.webkit && window.webkit.messageHandlers;
  const isleyici = isleyiciler && isleyiciler.dokvara;
  if (!isleyici) return;
  const gonder = isleyici.postMessage.bind(isleyici);
  const { parse, stringify } = JSON;
  const { apply } = Reflect;
  const iyiBicimli = String.prototype.toWellFormed;
  const YALNIZ_VEKIL = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;
  const { replace } = String.prototype;

  // A string with a lone UTF-16 surrogate (half an emoji) cannot become the
  // UTF-8 the shell reads: each one is replaced by U+FFFD.
  function temizle(_, deger) {
    if (typeof deger !== 'string') return deger;
    return typeof iyiBicimli === 'function' ? apply(iyiBicimli, deger, [])
      : apply(replace, deger, [YALNIZ_VEKIL, '\ufffd']);
  }

  // The message text is put together here rather than by serialising an
  // object holding the token: JSON.stringify would hand such an object to any
  // toJSON the page hung on Object.prototype, token and all. Only the
  // page's own arguments pass through the serialiser.
  function cagir(tur, ad, arg) {
    let metin;
    try {
      const argMetni = stringify(arg ?? {}, temizle);
      metin = '{"t":"' + JETON + '",' + stringify(tur) + ':' + stringify(temizle('', String(ad))) +
        ',"arg":' + (argMetni === undefined ? '{}' : argMetni) + '}';
    } catch (e) {
      return Promise.reject(String(e));
    }
    // A value comes as the string of its JSON text, a refusal as {hata}.
    return gonder(metin).then((yanit) => {
      if (typeof yanit === 'string') {
        try {
          return parse(yanit);
        } catch (_) {
          throw yanit;
        }
      }
      throw yanit && typeof yanit.hata === 'string' ? yanit.hata : String(yanit);
    });
  }

  const invoke = (ad, arg) => cagir('ad', ad, arg);
  const pencereIslemi = (ad, arg) => cagir('pencere', ad, arg);
  const guncellemeIslemi = (ad, arg) => cagir('guncelleme', ad, arg);
  const surecIslemi = (ad, arg) => cagir('surec', ad, arg);

  // An install's progress arrives as the shell's private event, tagged with
  // the install's number, and goes to that install's callback alone.
  const GUNCELLEME_OLAYI = 'dokvara:guncelleme';
  const kurulumlar = new Map();
  let sonKurulum = 0;
  function kurulumOlayi(yuk) {
    let o;
    try {
      o = parse(yuk);
    } catch (_) {
      return;
    }
    const geri = o && kurulumlar.get(o.kimlik);
    if (!geri) return;
    const olay = o.data === undefined ? { event: o.event } : { event: o.event, data: o.data };
    try {
      geri(olay);
    } catch (e) {
      setTimeout(() => {
        throw e;
      });
    }
  }
  function indirVeKur(surum, geri) {
    const kimlik = ++sonKurulum;
    if (typeof geri === 'function') kurulumlar.set(kimlik, geri);
    return guncellemeIslemi('kur', { surum, kimlik }).then(
      () => {
        kurulumlar.delete(kimlik);
      },
      (e) => {
        kurulumlar.delete(kimlik);
        throw e;
      },
    );
  }
  function denetle() {
    return guncellemeIslemi('denetle').then((g) => {
      if (g === null || typeof g !== 'object') return null;
      const surum = String(g.version);
      return Object.freeze({
        version: surum,
        notes: g.notes ?? null,
        date: g.date ?? null,
        downloadAndInstall: (onEvent) => indirVeKur(surum, onEvent),
      });
    });
  }

  // Events: the shell calls __dokvaraOlay(name, jsonText) with both as data.
  const dinleyiciler = new Map();
  function listen(ad, isleyiciFn) {
    const anahtar = String(ad);
    let kume = dinleyiciler.get(anahtar);
    if (!kume) {
      kume = new Set();
      dinleyiciler.set(anahtar, kume);
    }
    const kayit = { f: isleyiciFn };
    kume.add(kayit);
    return () => {
      kume.delete(kayit);
    };
  }
  function olay(ad, yuk) {
    if (ad === GUNCELLEME_OLAYI) return kurulumOlayi(yuk);
    const kume = dinleyiciler.get(ad);
    if (!kume || kume.size === 0) return;
    let deger;
    try {
      deger = parse(yuk);
    } catch (_) {
      return;
    }
    for (const kayit of Array.from(kume)) {
      try {
        kayit.f(deger);
      } catch (e) {
        // Reported like any uncaught error, without stopping the others.
        setTimeout(() => {
          throw e;
        });
      }
    }
  }
  Object.defineProperty(window, '__dokvaraOlay', { value: olay });

  const pencere = Object.freeze({
    kucult: () => pencereIslemi('kucult'),
    buyutmeyiDegistir: () => pencereIslemi('buyutme_degistir'),
    kapat: () => pencereIslemi('kapat'),
    basligiAyarla: (metin) => pencereIslemi('baslik', { metin: String(metin) }),
    surukle: () => pencereIslemi('surukle'),
    tamEkran: (acik) => pencereIslemi('tam_ekran', { acik: !!acik }),
    durum: () => pencereIslemi('durum'),
  });

  const guncelleme = Object.freeze({ denetle });
  const surec = Object.freeze({ yenidenBaslat: () => surecIslemi('yeniden_baslat') });

  Object.defineProperty(window, 'dokvara', {
    value: Object.freeze({ invoke, listen, pencere, guncelleme, surec }),
    enumerable: true,
  });

  // Drag regions.
  const ETKILESIMLI = 'button, a[href], input, select, textarea, [contenteditable], [data-surukle-yok]';
  function surukleAlaninda(hedef) {
    if (!(hedef instanceof Element)) return false;
    const alan = hedef.closest('[data-surukle]');
    if (!alan) return false;
    const etkilesimli = hedef.closest(ETKILESIMLI);
    return !etkilesimli || !alan.contains(etkilesimli);
  }
  let basis = null;
  window.addEventListener('mousedown', (e) => {
    basis = e.button === 0 && e.detail < 2 && surukleAlaninda(e.target)
      ? { x: e.screenX, y: e.screenY } : null;
  }, true);
  window.addEventListener('mousemove', (e) => {
    if (!basis) return;
    if ((e.buttons & 1) === 0) {
      basis = null;
      return;
    }
    if (Math.abs(e.screenX - basis.x) + Math.abs(e.screenY - basis.y) < 4) return;
    basis = null;
    pencereIslemi('surukle').catch(() => {});
  }, true);
  window.addEventListener('mouseup', () => {
    basis = null;
  }, true);
  window.addEventListener('dblclick', (e) => {
    if (e.button === 0 && surukleAlaninda(e.target)) {
      pencereIslemi('buyutme_degistir').catch(() => {});
    }
  }, true);

  // Dropped files.
  function baytlar(b64) {
    const ikili = atob(b64);
    const dizi = new Uint8Array(ikili.length);
    for (let i = 0; i < ikili.length; i++) dizi[i] = ikili.charCodeAt(i);
    return dizi;
  }
  window.addEventListener('drop', (e) => {
    const dt = e.dataTransfer;
    if (!dt || dt.files.length > 0) return;
    const turler = Array.from(dt.types || []);
    if (!turler.includes('Files') && !turler.includes('text/uri-list')) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    const hedef = e.target;
    const secenek = {
      bubbles: true, cancelable: true, composed: true,
      clientX: e.clientX, clientY: e.clientY, screenX: e.screenX, screenY: e.screenY,
      ctrlKey: e.ctrlKey, shiftKey: e.shiftKey, altKey: e.altKey, metaKey: e.metaKey,
    };
    pencereIslemi('birakilanlar').then((dosyalar) => {
      if (!Array.isArray(dosyalar) || dosyalar.length === 0) return;
      const yeni = new DataTransfer();
      for (const d of dosyalar) {
        yeni.items.add(new File([baytlar(d.veri)], d.ad, { type: d.tur }));
      }
      hedef.dispatchEvent(new DragEvent('drop', { ...secenek, dataTransfer: yeni }));
    }, () => {});
  }, true);
})();
