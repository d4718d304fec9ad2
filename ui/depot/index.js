// The custodian depot pages for the main layout's page map.
import "./stil.css";
export { YedieminSayfasi } from "./YedieminSayfasi.jsx";
export { YedieminRaporSayfasi } from "./YedieminRaporSayfasi.jsx";
