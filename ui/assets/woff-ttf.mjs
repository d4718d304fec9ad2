// Unpacks a WOFF 1.0 font into a plain OpenType file, for the image renderer
// used by ciz.sh (its text shaper reads only plain font files).
//   node woff-ttf.mjs input.woff output.ttf
import { readFileSync, writeFileSync } from "node:fs";
import { inflateSync } from "node:zlib";

const [girdi, cikti] = process.argv.slice(2);
const w = readFileSync(girdi);
if (w.toString("latin1", 0, 4) !== "wOFF") throw new Error(girdi + ": not a WOFF 1.0 font");
const tabloSayisi = w.readUInt16BE(12);
const tablolar = [];
for (let i = 0; i < tabloSayisi; i++) {
  const k = 44 + i * 20;
  const [ofset, sikisik, asil] = [w.readUInt32BE(k + 4), w.readUInt32BE(k + 8), w.readUInt32BE(k + 12)];
  const ham = w.subarray(ofset, ofset + sikisik);
  tablolar.push({
    etiket: w.subarray(k, k + 4),
    toplam: w.readUInt32BE(k + 16),
    veri: sikisik < asil ? inflateSync(ham) : ham,
  });
}
let us = 0;
while (1 << (us + 1) <= tabloSayisi) us++;
const bas = Buffer.alloc(12 + 16 * tabloSayisi);
w.copy(bas, 0, 4, 8);
bas.writeUInt16BE(tabloSayisi, 4);
bas.writeUInt16BE(16 << us, 6);
bas.writeUInt16BE(us, 8);
bas.writeUInt16BE(tabloSayisi * 16 - (16 << us), 10);
const parcalar = [bas];
let ofset = bas.length;
tablolar.forEach((t, i) => {
  const k = 12 + i * 16;
  t.etiket.copy(bas, k);
  bas.writeUInt32BE(t.toplam, k + 4);
  bas.writeUInt32BE(ofset, k + 8);
  bas.writeUInt32BE(t.veri.length, k + 12);
  const dolgu = (4 - (t.veri.length % 4)) % 4;
  parcalar.push(t.veri, Buffer.alloc(dolgu));
  ofset += t.veri.length + dolgu;
});
writeFileSync(cikti, Buffer.concat(parcalar));
