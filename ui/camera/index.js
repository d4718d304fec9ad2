// The camera page for the main layout's page map.
import "./stil.css";
export { CanliKameraSayfasi } from "./CanliKameraSayfasi.jsx";
