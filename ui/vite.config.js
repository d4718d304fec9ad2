import { defineConfig } from "vite";

// The shell serves the build from its own scheme by absolute path, under a
// content security policy that allows no inline script and nothing from
// outside: so the base is "/", everything sits under /assets/, and Vite's
// inline module-preload polyfill stays out.
export default defineConfig({
  base: "/",
  esbuild: { jsx: "automatic" },
  build: {
    outDir: "dist",
    assetsDir: "assets",
    modulePreload: { polyfill: false },
  },
  test: {
    environment: "jsdom",
    include: ["**/*.test.{js,jsx}"],
    exclude: ["node_modules/**", "dist/**"],
  },
});
