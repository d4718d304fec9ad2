// Timing of the marina map over 600 piers in 12 zones (grouping, geometry,
// states, drawing, a filtered redraw) and of the dashboard's figures over a
// large marina. Run with `npx vitest bench operations`.
import { bench, describe } from "vitest";
import { renderToString } from "react-dom/server";
import { turet } from "../frame/turetilmis.js";
import { MarinaHaritasi } from "./PeronDurumuSayfasi.jsx";
import { durumOlcer, haritaGeometrisi, peronGruplari } from "./peron.js";
import { altiAy, bugunIsleri, panoRakamlari } from "./pano.js";

const GUN = "2026-05-15";
const DURUMLAR = ["available", "occupied", "reserved", "maintenance"];
const piers = Array.from({ length: 600 }, (_, i) => ({
  _u: "p" + i, _sid: i + 1, name: "Z" + (i % 12) + "-" + i, zone: "Z" + (i % 12), number: i, status: DURUMLAR[i % 4],
}));
const boats = Array.from({ length: 400 }, (_, i) => ({ _u: "b" + i, _sid: i + 1, name: "Tekne " + i, pier_id: i + 1, member_id: (i % 5000) + 1, status: "active" }));
const pier_reservations = Array.from({ length: 200 }, (_, i) => ({
  _u: "r" + i, _sid: i + 1, pier_id: (i * 3) % 600 + 1, status: "active", reservation_kind: i % 2 ? "guest" : "member",
  member_id: i % 2 ? null : i + 1, start_date: "2026-05-01", end_date: i % 3 ? "2026-06-01" : GUN,
}));
const kucukVeri = { piers, boats, pier_reservations };

describe("marina map, 600 piers in 12 zones", () => {
  const t = turet(kucukVeri, GUN);
  bench("group, geometry, states and drawing", () => {
    const grup = peronGruplari(piers);
    haritaGeometrisi(grup);
    const durum = durumOlcer(t);
    renderToString(<MarinaHaritasi sec="p5" setSec={() => {}} eslesen={(p) => p.number % 7 === 0} durum={durum} grup={grup} />);
  });
});

describe("dashboard figures, 5,000 members, 40,000 dues, 20,000 transactions", () => {
  const members = Array.from({ length: 5000 }, (_, i) => ({ _u: "m" + i, _sid: i + 1, status: "active", created_at: "2026-05-0" + (i % 9 + 1) }));
  const member_dues = Array.from({ length: 40000 }, (_, i) => ({ _u: "d" + i, member_id: (i % 5000) + 1, amount: 100 + (i % 50), paid_amount: i % 3 ? 0 : 100, due_date: "2026-0" + ((i % 5) + 1) + "-15" }));
  const financial_transactions = Array.from({ length: 20000 }, (_, i) => ({ amount: 50 + (i % 700), direction: i % 3 ? "income" : "expense", transaction_date: "2026-0" + ((i % 5) + 1) + "-1" + (i % 9) }));
  const member_collections = Array.from({ length: 20000 }, (_, i) => ({ amount: 100, payment_date: "2026-0" + ((i % 5) + 1) + "-10" }));
  const veri = { ...kucukVeri, members, member_dues, financial_transactions, member_collections };
  // The figures are kept with the tables they read: a save replaces one
  // table's array, so each round starts from fresh arrays as the store's
  // would be after a save.
  const hepsi = (v) => {
    const t = turet(v, GUN);
    panoRakamlari(v, t, GUN);
    altiAy(v, GUN);
    bugunIsleri(v, t, GUN, {});
  };
  const kopya = () => Object.fromEntries(Object.entries(veri).map(([ad, dizi]) => [ad, dizi.slice()]));
  hepsi(veri);
  bench("from scratch (every table new)", () => hepsi(kopya()));
  bench("after a member's save (members new)", () => hepsi({ ...veri, members: members.slice() }));
  bench("after a due's save (dues new)", () => hepsi({ ...veri, member_dues: member_dues.slice() }));
  bench("after a save in another table (all kept)", () => hepsi({ ...veri }));
});
