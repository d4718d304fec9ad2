import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useGorunurSatirlar } from "./gorunurSatirlar.js";

const SATIR = 30;

// A table of `toplam` rows that scrolls in a box of its own, as the members
// list does. jsdom lays nothing out, so the box's place and height and the
// body's place are given: the box stands 100 px below the top of a 768 px
// window and shows `kutuBoyu` px; its content is scrolled by `kaydirma`.
function kur({ toplam, kutuBoyu, kaydirma }) {
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function () {
    if (this.dataset?.kutu) return { top: 100, bottom: 100 + kutuBoyu };
    if (this.tagName === "TBODY") return { top: 100 - kaydirma };
    return { top: 0, bottom: 0 };
  });
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockImplementation(function () {
    return this.dataset?.kutu ? kutuBoyu : 0;
  });
  function Tablo() {
    const { govde, bas, son } = useGorunurSatirlar(toplam, SATIR);
    return (
      <div data-kutu="1" style={{ overflowY: "auto" }}>
        <table>
          <tbody ref={govde}>
            {Array.from({ length: son - bas }, (_, i) => (
              <tr key={bas + i}>
                <td>{"satır " + (bas + i)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    );
  }
  return render(<Tablo />);
}

const satirlar = () => [...document.querySelectorAll("tbody tr")].map((r) => r.textContent);

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("useGorunurSatirlar", () => {
  it("renders the rows that the scrolling box shows, not the window's height of rows, and a margin each side", () => {
    act(() => {
      kur({ toplam: 5000, kutuBoyu: 300, kaydirma: 0 });
    });
    // 300 px of 30 px rows, and 10 rows of margin on each side.
    expect(satirlar()).toHaveLength(30);
    expect(satirlar()[0]).toBe("satır 0");
  });

  it("follows the box's scroll: the first rows rendered are those just above its top", () => {
    act(() => {
      kur({ toplam: 5000, kutuBoyu: 300, kaydirma: 3000 });
    });
    // Scrolled by 3000 px: row 100 is at the box's top, 10 more above it.
    expect(satirlar()).toHaveLength(30);
    expect(satirlar()[0]).toBe("satır 90");
  });

  it("renders every row of a list short enough not to need it", () => {
    act(() => {
      kur({ toplam: 60, kutuBoyu: 300, kaydirma: 0 });
    });
    expect(satirlar()).toHaveLength(60);
  });
});
