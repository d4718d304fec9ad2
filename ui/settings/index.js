// The web panel settings page for the main layout's page map.
export { PanelAyarlariSayfasi } from "./PanelAyarlariSayfasi.jsx";
