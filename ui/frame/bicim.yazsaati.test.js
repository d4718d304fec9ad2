import { afterAll, afterEach, beforeAll, expect, it, vi } from "vitest";
import { bugun, kalanGun } from "./bicim.js";

// Day counts in a zone with daylight saving, where a calendar day can last 23
// or 25 hours. The zone is switched for this file only; Node honours a change
// of TZ at run time.
let eskiZaman;
beforeAll(() => {
  eskiZaman = process.env.TZ;
  process.env.TZ = "Europe/Berlin";
});
afterAll(() => {
  process.env.TZ = eskiZaman;
});
afterEach(() => {
  vi.useRealTimers();
});

it("runs in a zone with daylight saving", () => {
  expect(new Date(2026, 0, 15).getTimezoneOffset()).toBe(-60);
  expect(new Date(2026, 6, 15).getTimezoneOffset()).toBe(-120);
});

it.each([
  // Clocks go forward on 29 March 2026 and back on 25 October 2026.
  // The current time as local date parts: a Date built here, before the zone
  // is switched, would be an Istanbul time.
  ["across the spring change", [2026, 2, 28, 12], "2026-03-30", 2],
  ["over the short day itself", [2026, 2, 29, 1], "2026-03-30", 1],
  ["back across the spring change", [2026, 2, 30, 0, 30], "2026-03-28", -2],
  ["across the autumn change", [2026, 9, 24, 23, 59], "2026-10-26", 2],
  ["over the long day itself", [2026, 9, 25, 23], "2026-10-25", 0],
  ["a whole summer", [2026, 2, 1, 12], "2026-11-01", 245],
])("kalanGun %s counts whole days", (_, simdi, hedef, beklenen) => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(...simdi));
  expect(kalanGun(hedef)).toBe(beklenen);
});

it("bugun follows the local date on the day the clocks change", () => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 2, 29, 0, 30));
  expect(bugun()).toBe("2026-03-29");
});
