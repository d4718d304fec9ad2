// The money dialogs as the main layout opens them: each takes the detail of
// its window event ("tahsilat-ac" {uye}, "borc-ac" {uye}, "gelirgider-ac"
// {yon}) and `kapat`.
import { BorcPenceresi } from "./BorcPenceresi.jsx";
import { GelirGiderPenceresi } from "./GelirGiderPenceresi.jsx";
import { TahsilatPenceresi } from "./TahsilatPenceresi.jsx";

export const finansPencereleri = Object.freeze({
  tahsilat: ({ uye, kapat }) => <TahsilatPenceresi uyeBaslangic={uye ?? null} kapat={kapat} />,
  borc: ({ uye, kapat }) => <BorcPenceresi uyeBaslangic={uye ?? null} kapat={kapat} />,
  gelirgider: ({ yon, kapat }) => <GelirGiderPenceresi yonBaslangic={yon ?? "expense"} kapat={kapat} />,
});
