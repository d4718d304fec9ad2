// What the pages use of the frame: the bridge, the store, the formatting
// helpers, the shared components, the icons and the page frame, with the
// frame's style sheet. Pages import from here (or the frame's modules), never
// from each other's folders.
import "./stil.css";
export * from "./arkaUc.js";
export * from "./bicim.js";
export * from "./depo.jsx";
export * from "./dosya.js";
export * from "./evrak.js";
export * from "./bilesenler.jsx";
export * from "./gorunurSatirlar.js";
export * from "./komutGonder.js";
export * from "./silme.jsx";
export * from "./yazdir.jsx";
export * from "./Simge.jsx";
export * from "./menu.js";
export { BaslikCubugu } from "./BaslikCubugu.jsx";
export { DurumBandi, SenkGostergesi } from "./durumBandi.jsx";
export { SayfaCercevesi, YakindaKarti, YakindaSayfasi } from "./SayfaCercevesi.jsx";
