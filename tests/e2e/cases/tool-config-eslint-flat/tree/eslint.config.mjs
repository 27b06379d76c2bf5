import js from "@eslint/js";
import { defineConfig, globalIgnores } from "eslint/config";

// Generated bundles are not ours to lint.
const generated = ["dist/*", "!dist/keep.js"];

export default defineConfig([
  globalIgnores(generated),
  js.configs.recommended,
  {
    files: ["src/**/*.{js,ts}"],
    ignores: ["src/vendor/**"],
    rules: {
      "no-console": "off", // the CLI prints by design
      eqeqeq: ["off", "smart"],
      "no-undef": 0,
      semi: "error",
      "prefer-const": ["warn"],
    },
  },
]);
