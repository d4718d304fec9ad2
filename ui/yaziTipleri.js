// The fonts' style sheets as the build takes them: each @fontsource sheet
// declares one @font-face per script subset (Cyrillic, Greek, Vietnamese,
// Latin, Latin Extended), and every subset it names is bundled into the
// program. The program's texts are Turkish, which the Latin subset and the
// Latin Extended one (ğ, ı, İ, ş and the lira sign) cover: only those two
// faces stay. The web view reads WOFF2, so the WOFF fallback of each face is
// left out as well.

const YUZ = /\/\*\s*([^*]*?)\s*\*\/\s*@font-face\s*\{[^}]*\}\s*/g;
const LATIN_YUZ = /-latin(?:-ext)?-\d+-(?:normal|italic)$/;

// The sheet with only the faces whose comment ("manrope-latin-ext-400-normal")
// names a kept subset, each with its WOFF2 source alone.
export function yalnizLatinAltKumeleri(css) {
  return css.replace(YUZ, (yuz, ad) => {
    if (!LATIN_YUZ.test(ad)) return "";
    return yuz.replace(/,\s*url\([^)]*\.woff\)\s*format\(['"]woff['"]\)/g, "");
  });
}

// The Vite plugin: runs before Vite's own handling of style sheets, so the
// dropped faces' files are never referenced and never bundled.
export function latinYaziTipleri() {
  return {
    name: "dokvara-latin-yazi-tipleri",
    enforce: "pre",
    transform(kod, id) {
      if (!/[\\/]@fontsource[\\/][^?]*\.css(\?|$)/.test(id)) return null;
      return { code: yalnizLatinAltKumeleri(kod), map: null };
    },
  };
}
