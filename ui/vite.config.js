import { defineConfig } from "vite";
import { latinYaziTipleri } from "./yaziTipleri.js";

// The shell serves the build from its own scheme by absolute path, under a
// content security policy that allows no inline script and nothing from
// outside: so the base is "/", everything sits under /assets/, and Vite's
// inline module-preload polyfill stays out.
export default defineConfig({
  base: "/",
  plugins: [latinYaziTipleri()],
  // Licence notices of bundled code (/*! ... */) stay in the bundle.
  esbuild: { jsx: "automatic", legalComments: "eof" },
  build: {
    outDir: "dist",
    assetsDir: "assets",
    modulePreload: { polyfill: false },
  },
  test: {
    environment: "jsdom",
    // Dates and times are local: the tests run in the marina's own zone
    // (which has no daylight saving; the tests that need it set their own).
    env: { TZ: "Europe/Istanbul" },
    include: ["**/*.test.{js,jsx}"],
    setupFiles: ["./testKurulumu.js"],
    exclude: ["node_modules/**", "dist/**"],
    // The whole suite runs beside the C++ tests on a loaded machine: a test
    // that takes a second alone may take several then. This is a hang guard,
    // not a speed check.
    testTimeout: 30000,
  },
});
