// Page-wide blockers, installed once when the script loads: the browser's
// context menu only in text fields (copy and paste), and no reload or print
// through the browser's own keys (F5, Ctrl+R, Ctrl+P).
const METIN_ALANI = 'textarea, input:not([type]), input[type="text"], input[type="search"], input[type="password"], input[type="email"], input[type="number"], input[type="tel"], input[type="url"], [contenteditable="true"]';

export function sayfaEngelleriniKur(hedef = window) {
  const menu = (e) => {
    if (!(e.target instanceof Element && e.target.closest(METIN_ALANI))) e.preventDefault();
  };
  const tus = (e) => {
    const harf = e.key?.toLowerCase();
    if (e.key === "F5" || (e.ctrlKey && (harf === "r" || harf === "p"))) {
      e.preventDefault();
      e.stopPropagation();
    }
  };
  hedef.addEventListener("contextmenu", menu);
  hedef.addEventListener("keydown", tus, true);
  return () => {
    hedef.removeEventListener("contextmenu", menu);
    hedef.removeEventListener("keydown", tus, true);
  };
}
