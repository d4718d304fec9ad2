/*! Icons: lucide-static 1.62.0, ISC License, Copyright (c) 2026 Lucide Icons and Contributors */
// The program's 46 icons as one inline SVG sprite (`SimgeKaynagi`, mounted
// once at the top of the UI) and the icon component `Simge` that uses them.
// The drawings come from a stroke-only 24 × 24 icon set; only their child
// elements are taken, without any fill, so that the `svg.i` rules of the style
// sheet (current colour, no fill, stroke width 1.9, round caps and joins)
// decide how every icon looks.
import { createElement } from "react";

import pano from "lucide-static/icons/layout-dashboard.svg?raw";
import uyeler from "lucide-static/icons/users.svg?raw";
import uyeekle from "lucide-static/icons/user-plus.svg?raw";
import tekne from "lucide-static/icons/sailboat.svg?raw";
import capa from "lucide-static/icons/anchor.svg?raw";
import harita from "lucide-static/icons/map.svg?raw";
import takvim from "lucide-static/icons/calendar.svg?raw";
import belge from "lucide-static/icons/file-text.svg?raw";
import sayac from "lucide-static/icons/zap.svg?raw";
import cuzdan from "lucide-static/icons/wallet.svg?raw";
import makbuz from "lucide-static/icons/receipt.svg?raw";
import grafik from "lucide-static/icons/chart-line.svg?raw";
import mesaj from "lucide-static/icons/message-square.svg?raw";
import ses from "lucide-static/icons/volume-2.svg?raw";
import ayar from "lucide-static/icons/settings.svg?raw";
import senk from "lucide-static/icons/refresh-cw.svg?raw";
import bulut from "lucide-static/icons/cloud-check.svg?raw";
import bulutyok from "lucide-static/icons/cloud-off.svg?raw";
import ara from "lucide-static/icons/search.svg?raw";
import zil from "lucide-static/icons/bell.svg?raw";
import arti from "lucide-static/icons/plus.svg?raw";
import yazdir from "lucide-static/icons/printer.svg?raw";
import tik from "lucide-static/icons/check.svg?raw";
import uyari from "lucide-static/icons/triangle-alert.svg?raw";
import klasor from "lucide-static/icons/folder.svg?raw";
import resim from "lucide-static/icons/image.svg?raw";
import cop from "lucide-static/icons/trash-2.svg?raw";
import yukle from "lucide-static/icons/upload.svg?raw";
import yildiz from "lucide-static/icons/star.svg?raw";
import filtre from "lucide-static/icons/funnel.svg?raw";
import indir from "lucide-static/icons/arrow-down-to-line.svg?raw";
import kilit from "lucide-static/icons/lock.svg?raw";
import kisi from "lucide-static/icons/user.svg?raw";
import pc from "lucide-static/icons/monitor.svg?raw";
import tel from "lucide-static/icons/smartphone.svg?raw";
import kure from "lucide-static/icons/globe.svg?raw";
import araci from "lucide-static/icons/wrench.svg?raw";
import sag from "lucide-static/icons/chevron-right.svg?raw";
import saat from "lucide-static/icons/clock.svg?raw";
import cikis from "lucide-static/icons/log-out.svg?raw";
import kamera from "lucide-static/icons/video.svg?raw";
import kapat from "lucide-static/icons/x.svg?raw";
import ok from "lucide-static/icons/arrow-right.svg?raw";
import depo from "lucide-static/icons/warehouse.svg?raw";
import degistir from "lucide-static/icons/arrow-left-right.svg?raw";

// The cashbox is drawn here: a safe on two feet with a round dial and a
// handle. (The set's safe rings its dial with four spokes, which at menu
// size reads as a cross in a box.)
const kasa =
  '<svg><rect width="18" height="15" x="3" y="4" rx="2"/><circle cx="10.5" cy="11.5" r="3.5"/>' +
  '<path d="M10.5 8v2"/><path d="M17.5 9.5v4"/><path d="M6.5 19v2"/><path d="M17.5 19v2"/></svg>';

const kaynaklar = {
  pano,
  uyeler,
  uyeekle,
  tekne,
  capa,
  harita,
  takvim,
  belge,
  sayac,
  cuzdan,
  makbuz,
  grafik,
  kasa,
  mesaj,
  ses,
  ayar,
  senk,
  bulut,
  bulutyok,
  ara,
  zil,
  arti,
  yazdir,
  tik,
  uyari,
  klasor,
  resim,
  cop,
  yukle,
  yildiz,
  filtre,
  indir,
  kilit,
  kisi,
  pc,
  tel,
  kure,
  araci,
  sag,
  saat,
  cikis,
  kamera,
  kapat,
  ok,
  depo,
  degistir,
};

// The drawing elements a stroke icon may hold, and the attributes kept.
const CIZIMLER = new Set(["path", "circle", "rect", "line", "polyline", "polygon", "ellipse"]);
const NITELIKLER = new Set([
  "d",
  "cx",
  "cy",
  "r",
  "rx",
  "ry",
  "x",
  "y",
  "x1",
  "y1",
  "x2",
  "y2",
  "width",
  "height",
  "points",
]);

// The child elements of one icon file as [tag, attributes] pairs: the file's
// self-closing drawing elements with their geometry; everything else (the
// outer <svg>, comments, fills and classes) is left out.
function cizimleriOku(svg) {
  const govde = svg.slice(svg.indexOf(">", svg.indexOf("<svg")) + 1, svg.lastIndexOf("</svg>"));
  const cizimler = [];
  for (const [, etiket, nitelikMetni] of govde.matchAll(/<([a-z]+)\b([^>]*?)\/>/g)) {
    if (!CIZIMLER.has(etiket)) continue;
    const nitelikler = {};
    for (const [, ad, deger] of nitelikMetni.matchAll(/([a-z0-9-]+)="([^"]*)"/g)) {
      if (NITELIKLER.has(ad)) nitelikler[ad] = deger;
    }
    cizimler.push([etiket, nitelikler]);
  }
  return cizimler;
}

// name -> [[tag, attributes], ...] for the 46 icons.
export const simgeSvg = Object.freeze(
  Object.fromEntries(Object.entries(kaynaklar).map(([ad, svg]) => [ad, cizimleriOku(svg)])),
);

export const simgeAdlari = Object.freeze(Object.keys(simgeSvg));

const GIZLI = { position: "absolute", width: 0, height: 0, overflow: "hidden" };

export function SimgeKaynagi() {
  return (
    <svg aria-hidden="true" focusable="false" width="0" height="0" style={GIZLI}>
      {simgeAdlari.map((ad) => (
        <symbol key={ad} id={"i-" + ad} viewBox="0 0 24 24">
          {simgeSvg[ad].map(([etiket, nitelikler], i) => createElement(etiket, { key: i, ...nitelikler }))}
        </symbol>
      ))}
    </svg>
  );
}

// One icon in the current text colour. `boy` sets width and height in pixels
// (merged into `stil`); without it the class's 18 px apply. `sinif` adds
// classes, e.g. "dondur" to spin it.
export function Simge({ ad, boy, stil, sinif }) {
  const style = boy != null ? { width: boy, height: boy, ...stil } : stil;
  return (
    <svg className={sinif ? "i " + sinif : "i"} style={style} aria-hidden="true" focusable="false">
      <use href={"#i-" + ad} />
    </svg>
  );
}
