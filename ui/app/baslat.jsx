// The page's start: the fonts, the page-wide blockers, and the UI in #kok
// under StrictMode (each folder brings its own style sheet, after the fonts).
import "@fontsource/manrope/400.css";
import "@fontsource/manrope/500.css";
import "@fontsource/manrope/600.css";
import "@fontsource/manrope/700.css";
import "@fontsource/manrope/800.css";
import "@fontsource/montserrat/600.css";
import "@fontsource/montserrat/700.css";
import "@fontsource/montserrat/800.css";
import "@fontsource/ibm-plex-mono/500.css";
import "@fontsource/ibm-plex-mono/600.css";

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { sayfaEngelleriniKur } from "../frame/engeller.js";
import { ProgramKoku } from "./KokYonlendirici.jsx";

sayfaEngelleriniKur();

createRoot(document.getElementById("kok")).render(
  <StrictMode>
    <ProgramKoku />
  </StrictMode>,
);
