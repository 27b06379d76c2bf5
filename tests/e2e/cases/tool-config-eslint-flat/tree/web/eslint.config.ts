import type { Linter } from "eslint";

export default [
  {
    rules: {
      // TODO(#12): the DOM globals need a types package
      "no-undef": "off",
    },
  },
] satisfies Linter.Config[];
