// The UI's lint: the rules of hooks, and the boundaries between its folders.
//
//   app      the shell (root switch, main layout, page and dialog maps);
//            imports the features and the frame
//   <feature> entry, sync, operations, members, depot, camera, settings;
//            imports only the frame and the assets
//   frame    what every screen shares (bridge, store, formatting, components);
//            imports only the assets
//
// A feature reaches another one only through the window events of the shared
// dialogs ("sil-ac", "tahsilat-ac", ...), never by importing it.
import importPlugin from "eslint-plugin-import";
import reactHooks from "eslint-plugin-react-hooks";

const ozellikler = ["entry", "sync", "operations", "members", "depot", "camera", "settings"];

const sinirlar = [
  {
    target: "./frame",
    from: ["./app", ...ozellikler.map((o) => `./${o}`)],
    message: "The frame serves every screen and imports no feature and not the app shell.",
  },
  ...ozellikler.map((o) => ({
    target: `./${o}`,
    from: ["./app", ...ozellikler.filter((d) => d !== o).map((d) => `./${d}`)],
    message: "A feature imports only the frame and the assets; another feature is reached through window events.",
  })),
];

export default [
  { ignores: ["node_modules/**", "dist/**"] },
  {
    files: ["**/*.{js,jsx}"],
    languageOptions: {
      ecmaVersion: "latest",
      sourceType: "module",
      parserOptions: { ecmaFeatures: { jsx: true } },
    },
    plugins: { "react-hooks": reactHooks, import: importPlugin },
    settings: { "import/resolver": { node: { extensions: [".js", ".jsx"] } } },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "import/no-restricted-paths": ["error", { basePath: import.meta.dirname, zones: sinirlar }],
    },
  },
];
