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

export const peronDurumEtiketleri = Object.freeze({
  occupied: "Dolu",
  available: "Boş",
  reserved: "Rezerve",
  maintenance: "Bakımda",
  guest: "Misafir",
});
export const peronHaritaRenkleri = Object.freeze({
  occupied: "#1597B5",
  available: null,
  reserved: "#C89A52",
  maintenance: "#d98b2b",
  guest: "#7c5cd6",
});
export const peronDurumSiniflari = Object.freeze({
  occupied: "mavi",
  available: "ok",
  reserved: "bek",
  maintenance: "bek",
  guest: "mor",
});

const bos = (deger) => deger === null || deger === undefined || deger === "";
export const misafirMi = (r) => r?.reservation_kind === "guest" || bos(r?.member_id);

// A pier's state with "guest": a reserved pier that an active guest stay
// refers to.
export function durumOlcer(t) {
  return (p) => {
    const d = t.peronDurumu(p);
    if (d === "reserved" && t.aktifRez.some((r) => misafirMi(r) && t.peronBul(r) === p)) return "guest";
    return d;
  };
}

// Current: active and not ended before today (no end date never ends).
export const guncelMi = (r, gun) => r?.status === "active" && String(r.end_date || "9999").slice(0, 10) >= gun;

// The status a pier gets when it is switched into or out of maintenance.
export function bakimSonrasi(p, tekneler, referansMi) {
  if (p.status !== "maintenance") return "maintenance";
  const tekneVar = tekneler.some((b) => b.status === "active" && referansMi(b, "pier_id", p));
  return tekneVar || !bos(p.assigned_member_id) ? "occupied" : "available";
}

export function yarin(gun) {
  const t = new Date(Number(gun.slice(0, 4)), Number(gun.slice(5, 7)) - 1, Number(gun.slice(8, 10)) + 1);
  return `${t.getFullYear()}-${String(t.getMonth() + 1).padStart(2, "0")}-${String(t.getDate()).padStart(2, "0")}`;
}

// Arrivals and departures of today and tomorrow, in store order, the arrival
// of a stay before its departure.
export function girisCikislar(rezervasyonlar, gun) {
  const ertesi = yarin(gun);
  const gunu = (tarih) => {
    const g = String(tarih ?? "").slice(0, 10);
    return g === gun ? "bugün" : g === ertesi ? "yarın" : null;
  };
  const liste = [];
  for (const r of rezervasyonlar) {
    if (r.status !== "active") continue;
    const giris = gunu(r.start_date);
    const cikis = gunu(r.end_date);
    if (giris) liste.push({ r, tur: "Giriş", gun: giris });
    if (cikis) liste.push({ r, tur: "Çıkış", gun: cikis });
  }
  return liste;
}

// The reservation form's checks in order: the first failing text, or null.
export function rezervasyonHatasi(f) {
  if (!f.peron) return "Peron seçin.";
  if (f.tur === "member" && !f.uye) return "Üye seçin.";
  if (f.tur === "guest" && !String(f.misafirAdi ?? "").trim()) return "Misafir adı soyadı zorunludur.";
  if (f.bitis && f.bitis < f.baslangic) return "Bitiş tarihi başlangıçtan önce olamaz.";
  return null;
}

const tn = (metin) => String(metin ?? "").trim() || null;

// The `rezervasyon` command's fields: a guest stay sends no member or boat,
// a member reservation no guest fields, whatever was typed before a switch.
export function rezervasyonVerisi(f) {
  const misafir = f.tur === "guest";
  return {
    peron: f.peron,
    tur: f.tur,
    uye: misafir ? null : f.uye || null,
    tekne: misafir ? null : f.tekne || null,
    misafir_adi: misafir ? String(f.misafirAdi).trim() : null,
    misafir_tel: misafir ? tn(f.telefon) : null,
    misafir_tekne: misafir ? tn(f.misafirTekne) : null,
    baslangic: f.baslangic,
    bitis: f.bitis || null,
    notlar: tn(f.not),
  };
}
