// The members, boats and documents pages for the main layout's page map.
export { UyelerSayfasi } from "./UyelerSayfasi.jsx";
export { UyeFormu } from "./UyeFormu.jsx";
export { TeknelerSayfasi } from "./TeknelerSayfasi.jsx";
export { EvraklarSayfasi } from "./EvraklarSayfasi.jsx";
