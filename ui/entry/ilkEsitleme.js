// The arithmetic of the first-download screen, apart from the screen so that
// it can be checked case by case: the percent, the time left, and which of
// the eight groups of server tables (and the row of the other tables) are
// done, running or waiting.
import { sayi } from "../frame/index.js";

export const ilkEsitlemeGruplari = Object.freeze([
  { etiket: "Kullanıcılar ve yetkiler", tablolar: ["users"] },
  { etiket: "Üyeler", tablolar: ["members"] },
  { etiket: "Tekneler", tablolar: ["boats"] },
  { etiket: "Peronlar ve iskeleler", tablolar: ["piers", "pier_reservations"] },
  { etiket: "Borç ve aidat kayıtları", tablolar: ["member_dues"] },
  {
    etiket: "Tahsilatlar ve makbuzlar",
    tablolar: ["member_collections", "payment_receipts", "payment_notifications"],
  },
  { etiket: "Gelir / gider hareketleri", tablolar: ["financial_transactions"] },
  {
    etiket: "Talepler, sözleşmeler, sayaçlar",
    tablolar: [
      "service_requests",
      "member_feedback",
      "member_feedback_updates",
      "contracts",
      "meters",
      "meter_readings",
      "work_orders",
      "fault_reports",
      "member_movements",
      "news_posts",
    ],
  },
]);

export const ilkIlerleme = Object.freeze({ imlec: 0, hedef: 1, tablolar: {}, bitti: false });

// 100 once the command has answered; before that at most 99, however far the
// cursor has gone, since the settings are still to come.
export function ilerlemeYuzdesi(ilerleme, tamam) {
  if (tamam) return 100;
  const imlec = sayi(ilerleme?.imlec);
  const hedef = Math.max(1, sayi(ilerleme?.hedef));
  return Math.min(99, Math.round((imlec / hedef) * 100));
}

// Seconds left by the pace so far, or null while the percent is too small to
// tell (3 or less) and once done.
export function kalanSaniye(yuzde, gecenMs, tamam) {
  if (tamam || !(yuzde > 3)) return null;
  const gecen = Math.max(0, gecenMs) / 1000;
  return Math.max(1, Math.round((gecen / yuzde) * (100 - yuzde)));
}

// The row for changes of tables that none of the eight groups names (member
// documents, the custodian depot, ...), so that the rows add up to the
// changes counted on the right. Shown only once such changes arrived.
export const DIGER_KAYITLAR = "Diğer kayıtlar";
const grupluTablolar = new Set(ilkEsitlemeGruplari.flatMap((g) => g.tablolar));

// Each group's count and state: "bitti", "simdi" (the last group with
// changes so far) or "sirada"; after the eight, the other tables' row when
// it has changes.
export function grupDurumlari(tablolar, tamam) {
  const say = (t) => (tablolar && Object.hasOwn(tablolar, t) ? sayi(tablolar[t]) : 0);
  const gruplar = ilkEsitlemeGruplari.map((g) => ({
    etiket: g.etiket,
    sayi: g.tablolar.reduce((toplam, t) => toplam + say(t), 0),
  }));
  const digerleri =
    tablolar && typeof tablolar === "object"
      ? Object.keys(tablolar)
          .filter((t) => !grupluTablolar.has(t))
          .reduce((toplam, t) => toplam + say(t), 0)
      : 0;
  if (digerleri > 0) gruplar.push({ etiket: DIGER_KAYITLAR, sayi: digerleri });
  const simdiki = gruplar.findLastIndex((g) => g.sayi > 0);
  return gruplar.map((g, i) => ({
    ...g,
    durum: tamam || i < simdiki ? "bitti" : i === simdiki ? "simdi" : "sirada",
  }));
}
