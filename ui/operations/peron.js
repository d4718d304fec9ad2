// Pier lookups shared by the operations pages: the number-aware Turkish order
// of zones and pier names, the zones with their piers, and the marina map's
// geometry as a pure function of them.
export const sayili = new Intl.Collator("tr-TR", { numeric: true });

// The zones of the piers (an empty zone counts as "—"), sorted, each with its
// piers sorted by number as a number.
export function peronGruplari(peronlar) {
  const gruplar = new Map();
  for (const p of peronlar) {
    const bolge = String(p.zone ?? "").trim() || "—";
    if (!gruplar.has(bolge)) gruplar.set(bolge, []);
    gruplar.get(bolge).push(p);
  }
  return [...gruplar.entries()]
    .sort(([a], [b]) => sayili.compare(a, b))
    .map(([bolge, liste]) => ({ bolge, peronlar: liste.sort((a, b) => Number(a.number) - Number(b.number)) }));
}

// Where the map draws each jetty and pier. The first half (rounded up) of a
// zone's piers lies on the jetty's left, the rest on its right, one row each.
export function haritaGeometrisi(gruplar) {
  const z = gruplar.length;
  const W = Math.max(520, (z + 1) * 170);
  const r = Math.max(1, ...gruplar.map((g) => Math.ceil(g.peronlar.length / 2)));
  const d = Math.max(44, Math.min(72, (W * 0.62 - 160) / r));
  const H = 98 + r * d + 60;
  const s = W / (z + 1);
  const iskeleler = gruplar.map((grup, k) => {
    const x = s * (k + 1);
    const g = Math.ceil(grup.peronlar.length / 2);
    const peronlar = grup.peronlar.map((p, i) => {
      const sag = i >= g;
      return { p, sag, x: sag ? x + 11 : x - 11 - 66, y: 96 + (i % Math.max(1, g)) * d };
    });
    return { bolge: grup.bolge, x, g, uzunluk: 24 + g * d, etiketY: 98 + g * d + 26, peronlar };
  });
  return { W, H, d, s, iskeleler };
}
