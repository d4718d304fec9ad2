import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { describe, expect, it } from "vitest";
import { yalnizLatinAltKumeleri } from "./yaziTipleri.js";

const gerek = createRequire(import.meta.url);
const sayfa = (paket) => readFileSync(gerek.resolve(paket), "utf8");

describe("the fonts' sheets as the build takes them", () => {
  it.each([
    ["@fontsource/manrope/400.css", "manrope", "400"],
    ["@fontsource/montserrat/800.css", "montserrat", "800"],
    ["@fontsource/ibm-plex-mono/500.css", "ibm-plex-mono", "500"],
  ])("%s keeps the Latin and Latin Extended faces alone, as WOFF2", (paket, aile, agirlik) => {
    const ham = sayfa(paket);
    expect(ham).toMatch(/cyrillic|greek|vietnamese/);
    const css = yalnizLatinAltKumeleri(ham);
    const dosyalar = [...css.matchAll(/url\(([^)]*)\)/g)].map((m) => m[1]).sort();
    expect(dosyalar).toEqual([
      `./files/${aile}-latin-${agirlik}-normal.woff2`,
      `./files/${aile}-latin-ext-${agirlik}-normal.woff2`,
    ]);
    // Each face keeps its range, so the browser loads Latin Extended only
    // for a text that needs it.
    expect(css.match(/@font-face/g)).toHaveLength(2);
    expect(css.match(/unicode-range/g)).toHaveLength(2);
    expect(css).toContain("U+0100-02BA");
  });

  it("leaves a sheet without faces as it is", () => {
    expect(yalnizLatinAltKumeleri("body { margin: 0 }")).toBe("body { margin: 0 }");
  });
});
