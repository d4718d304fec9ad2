// Printing an A4 view. The view is rendered into its own root inside an
// element `yazdir-alani`, which the style sheet alone shows when printing. A
// print view cannot reach the store (it is a separate root): it takes all its
// data as properties and embeds `a4Stili`.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";

const YAZDIRMA_GECIKMESI_MS = 150;
const KALDIRMA_GECIKMESI_MS = 500;

export const a4Stili = `
.a4{font-family:Manrope,sans-serif;color:#0f2233;padding:14mm 14mm 12mm;font-size:11pt}
.a4 h1{font-family:Montserrat,sans-serif;font-size:17pt;color:#071D32;margin:0}
.a4 .ust{display:flex;justify-content:space-between;align-items:flex-start;border-bottom:3px solid #C89A52;padding-bottom:10px;margin-bottom:14px}
.a4 table{width:100%;border-collapse:collapse;font-size:10pt;margin-top:10px}
.a4 th{text-align:left;background:#f2f4f7;padding:6px 8px;font-size:8.5pt;text-transform:uppercase;letter-spacing:.05em;color:#5f7385}
.a4 td{padding:6px 8px;border-bottom:1px solid #e4e8ec}
.a4 .sag{text-align:right}
.a4 .kucuk{font-size:9pt;color:#5f7385}
`;

// Prints `icerik` (a React element): renders it, opens the print dialog
// 150 ms later, and removes it 500 ms after the dialog returns (the web view
// blocks scripts while its print dialog is open).
export function icerikYazdir(icerik) {
  const alan = document.createElement("div");
  alan.className = "yazdir-alani";
  document.body.appendChild(alan);
  const kok = createRoot(alan);
  // Rendered now, not when React next gets to it: a page busy with other
  // updates (a dialog closing, the store refreshing) could otherwise reach
  // print() with the area still empty and print a blank page.
  flushSync(() => kok.render(<div className="a4">{icerik}</div>));
  setTimeout(() => {
    try {
      window.print();
    } finally {
      setTimeout(() => {
        kok.unmount();
        alan.remove();
      }, KALDIRMA_GECIKMESI_MS);
    }
  }, YAZDIRMA_GECIKMESI_MS);
}
