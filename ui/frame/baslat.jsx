// The page's start: the fonts, the style sheet, and the React root in #kok.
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
import "./stil.css";

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { DurumSayfasi } from "./DurumSayfasi.jsx";

createRoot(document.getElementById("kok")).render(
  <StrictMode>
    <DurumSayfasi />
  </StrictMode>,
);
