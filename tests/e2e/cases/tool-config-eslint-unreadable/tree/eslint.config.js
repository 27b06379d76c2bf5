import tseslint from "typescript-eslint";
import shared from "./eslint.shared.js";

const level = process.env.CI ? "error" : "off";

export default tseslint.config(
  ...tseslint.configs.recommended,
  shared,
  {
    rules: {
      "no-debugger": level,
      "no-empty": "off",
    },
  },
);
