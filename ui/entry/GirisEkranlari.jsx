// The screens the root switch shows before the main layout, and the
// dashboard's announcement banner that shares their welcome data.
export { EtkinlestirmeEkrani } from "./EtkinlestirmeEkrani.jsx";
export { IlkEsitlemeEkrani } from "./IlkEsitlemeEkrani.jsx";
export { GirisEkrani } from "./GirisEkrani.jsx";
export { DuyuruBandi } from "./DuyuruBandi.jsx";

// Their rules, after the frame's that the screens above import first.
import "./stil.css";
