// Checks hushtally's oxlint, Deno, TSLint, stylelint, Svelte, ESLint-in-Vue,
// c8 and istanbul suppressions against the tools themselves. Not part of
// the test run: it needs the tools from npm.
//
//   mkdir -p TOOLS && cd TOOLS && npm install oxlint deno tslint typescript \
//     stylelint postcss-scss postcss-less eslint eslint-plugin-vue \
//     vue-eslint-parser svelte v8-to-istanbul istanbul-lib-instrument
//   mkdir -p TSLINT && cd TSLINT && npm install tslint typescript@4.9
//   node tests/oracle/web_tools.mjs --tools TOOLS --tslint TSLINT \
//     --bin build/gcc/hushtally
//
// Each case is a file with probe lines, on which the tool reports a
// problem unless a directive silences it: `debugger;` (oxlint, Deno,
// TSLint), `color: red;` (stylelint's color-named), `<input autofocus />`
// (Svelte's a11y_autofocus), `<div v-html="x"></div>` (vue/no-v-html). The
// tool's answer is the probe lines it leaves unreported; hushtally's, the
// probe lines some suppression of that tool covers. For c8 every line is
// compared (v8-to-istanbul marks each line ignored or not), and for
// istanbul the start lines of the statements it skips. It prints each
// difference and exits 1 when there is one.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  if (at < 0 || at + 1 >= args.length) throw new Error(`missing ${name}`);
  return path.resolve(args[at + 1]);
};
const toolsDir = option("--tools");
const binary = option("--bin");
const tslintDir = option("--tslint");
const require = createRequire(path.join(toolsDir, "package.json"));
const bin = (name) => path.join(toolsDir, "node_modules", ".bin", name);

// Lines where hushtally knowingly differs, by case: a suppression is one
// range of lines for all its rules, so TSLint's one-line gap that
// `enable-next-line` opens in a region, and a stylelint region of every
// rule after an `enable` of one of them, are not split.
const known = {
  "tslint a.ts": [18],
  "stylelint a.css": [17],
};

const cases = [
  // oxlint
  ["oxlint", "a.js", `// oxlint-disable-next-line no-debugger -- why
debugger;
debugger; //oxlint-disable-line
// oxlint-disable-next-line no-alert no-debugger - single hyphen
debugger;
// oxlint-disable no-debugger
debugger;
/* oxlint-enable no-alert */
debugger;
/* oxlint-enable no-debugger */
debugger;
/* oxlint-disable */
debugger;
/* oxlint-enable no-debugger */
debugger;
/* oxlint-enable */
debugger;
/* oxlint-enablefoo */
debugger;
`],
  // Deno
  ["deno", "a.ts", `// deno-lint-ignore no-debugger
debugger;
foo(); // deno-lint-ignore no-debugger -- trailing
debugger;
/* deno-lint-ignore no-debugger */
debugger;
// deno-lint-ignore
debugger;
// deno-lint-ignore no-debugger

debugger;
//deno-lint-ignore no-explicit-any, no-debugger
debugger;
`],
  ["deno", "b.ts", `#!/usr/bin/env -S deno run
/** header */
// deno-lint-ignore-file no-debugger -- reason
debugger;
`],
  ["deno", "c.ts", `const x = 1;
// deno-lint-ignore-file no-debugger
debugger;
`],
  // TSLint
  ["tslint", "a.ts", `/* tslint:disable:no-debugger */
debugger;
/* tslint:enable:no-debugger */
debugger;
debugger; // tslint:disable-line
// tslint:disable-next-line:no-debugger
debugger;
/* tslint:disable-next-line: */
debugger;
// tslint:disable-next-line no-debugger other
debugger;
/* tslint:disable-line:no-debugger
 */ debugger;
debugger;
// tslint:disable
debugger;
/* tslint:enable-next-line */
debugger;
debugger;
`],
  // stylelint
  ["stylelint", "a.css", `/* stylelint-disable-next-line color-named */
a { color: red; }
b { color: red; } /* stylelint-disable-line */
/* stylelint-disable color-named -- legacy */
c { color: red; }
/* stylelint-enable */
d { color: red; }
/* stylelint-disable-next-line color-named,
   block-no-empty -- a long
   description */
e { color: red; }
/* stylelint-disablefoo */
f { color: red; }
/* stylelint-disable */
g { color: red; }
/* stylelint-enable color-named */
h { color: red; }
`],
  ["stylelint", "a.scss", `// stylelint-disable-next-line color-named --
// the brand colour
a { color: red; }
// stylelint-disable-next-line color-named
// -- why
b { color: red; }
c { color: red; } // stylelint-disable-line
$s: "/* stylelint-disable */";
d { color: red; }
`],
  // Svelte (a legacy component, and one in runes mode)
  ["svelte", "A.svelte", `<!-- svelte-ignore a11y-autofocus -->
<input autofocus />
<input autofocus />
<!-- svelte-ignore a11y-autofocus -->
<!-- a note -->
<div>
  <input autofocus />
</div>
<input autofocus />
<!-- svelte-ignore a11y-missing-attribute a11y-autofocus -->
<input autofocus />
`],
  ["svelte", "B.svelte", `<script>
  let { a } = $props();
</script>
<!-- svelte-ignore a11y_autofocus -->
<input autofocus />
<!-- svelte-ignore a11y_missing_attribute a11y_autofocus -->
<input autofocus />
<!-- svelte-ignore a11y_missing_attribute, a11y_autofocus (why) -->
<input autofocus />
`],
  // eslint-plugin-vue
  ["eslint", "A.vue", `<!-- eslint-disable-next-line vue/no-v-html -->
<template>
  <!-- eslint-disable-next-line vue/no-v-html -->
  <div v-html="x"></div>
  <div v-html="x"></div> <!-- eslint-disable-line -->
  <!-- eslint-disable-next-line
    vue/no-v-html -->
  <div v-html="x"></div>
  <!-- eslint-disable vue/no-v-html -- block -->
  <div v-html="x"></div>
  <!-- eslint-enable -->
  <div v-html="x"></div>
  <!-- eslint-disable -->
  <div v-html="x"></div>
</template>
`],
  // c8: every line
  ["c8", "a.mjs", `/* c8 ignore next */
a();
  /* v8 ignore next 3 -- windows */
b();
c();
d();
e(); /* node:coverage ignore next 2 */ f();
g();
// /* c8 ignore next 2 */
h();
i();
const s = "/* c8 ignore start */";
j();
/* c8 ignore stop */
k();
/* node:coverage disable */
l();
/* node:coverage enable */
/* c8 ignore next3 */
m();
n();
/* |8 ignore start */
o();
`],
  // istanbul: the statements it skips
  ["istanbul", "a.js", `/* istanbul ignore next */
function f() {
  return 1;
}
g();
/* istanbul ignore next */
const x = a
  .b()
  .c();
h();
const o = {
  /* istanbul ignore next */
  m() {
    return 2;
  },
  n() { return 3; },
};
/* istanbul ignore if */
if (a) {
  b();
} else {
  c();
}
/* istanbul ignore else */
if (a) {
  b();
} else {
  c();
}
i();
`],
];

// ------------------------------------------------------------- the tools

function lines(text, pattern) {
  const found = [];
  text.split("\n").forEach((line, i) => {
    if (pattern.test(line)) found.push(i + 1);
  });
  return found;
}

function probeLines(tool, text) {
  switch (tool) {
    case "stylelint":
      return lines(text, /color: red;/);
    case "svelte":
      return lines(text, /<input autofocus/);
    case "eslint":
      return lines(text, /<div v-html/);
    default:
      return lines(text, /^debugger;|; debugger;|\*\/ debugger;/);
  }
}

async function reported(tool, file, text) {
  const dir = path.dirname(file);
  switch (tool) {
    case "oxlint": {
      const out = run(bin("oxlint"), ["-A", "all", "-D", "no-debugger",
        "--format", "json", file], dir);
      return JSON.parse(out).diagnostics.map((d) => d.labels[0].span.line);
    }
    case "deno": {
      const out = run(bin("deno"), ["lint", "--json",
        "--rules-include=no-debugger",
        "--rules-exclude=ban-untagged-ignore,ban-unused-ignore,ban-unknown-rule-code,no-unused-vars,no-undef",
        file], dir);
      return JSON.parse(out).diagnostics
        .filter((d) => d.code === "no-debugger")
        .map((d) => d.range.start.line);
    }
    case "tslint": {
      // TSLint needs a TypeScript it knows (4.x), beside it in TSLINT.
      const old = createRequire(path.join(tslintDir, "package.json"));
      const { Linter, Configuration } = old("tslint");
      const linter = new Linter({ fix: false });
      const config = Configuration.parseConfigFile({
        rules: { "no-debugger": true },
      });
      linter.lint(file, text, config);
      return linter.getResult().failures
        .map((f) => f.getStartPosition().getLineAndCharacter().line + 1);
    }
    case "stylelint": {
      const stylelint = require("stylelint");
      const result = await stylelint.lint({
        code: text,
        codeFilename: file,
        config: { rules: { "color-named": "never" } },
        customSyntax: file.endsWith(".scss") ? require.resolve("postcss-scss")
          : undefined,
      });
      return result.results[0].warnings
        .filter((w) => w.rule === "color-named").map((w) => w.line);
    }
    case "svelte": {
      const svelte = await import(require.resolve("svelte/compiler"));
      const compile = svelte.compile ?? svelte.default.compile;
      const { warnings } = compile(text, { filename: file });
      return warnings.filter((w) => w.code === "a11y_autofocus")
        .map((w) => w.start.line);
    }
    case "eslint": {
      const { Linter } = require("eslint");
      const vue = require("eslint-plugin-vue");
      const linter = new Linter({ configType: "flat", cwd: dir });
      const messages = linter.verify(text, [
        ...vue.configs["flat/base"],
        { files: ["**/*.vue"], rules: { "vue/no-v-html": "error" } },
      ], { filename: path.basename(file) });
      return messages.filter((m) => m.ruleId === "vue/no-v-html")
        .map((m) => m.line);
    }
    default:
      throw new Error(tool);
  }
}

function run(command, argv, cwd) {
  try {
    return execFileSync(command, argv, { cwd, encoding: "utf8",
      env: { ...process.env, NO_COLOR: "1" },
      stdio: ["ignore", "pipe", "ignore"] });
  } catch (error) {
    return error.stdout; // a linter exits 1 when it reports
  }
}

function hushtally(tool, file) {
  const out = run(binary, ["--format", "json", "--tool", tool, file],
    path.dirname(file));
  return JSON.parse(out).ignores;
}

// The rule each probe breaks, as the directives may name it.
const probeRules = ["no-debugger", "color-named", "a11y_autofocus",
  "a11y-autofocus", "vue/no-v-html"];

function covers(ignores, line) {
  return ignores.some((s) => s.suppressed.start_line <= line &&
    (s.suppressed.end_line === null || line <= s.suppressed.end_line) &&
    (s.rules.length === 0 || s.rules.some((r) => probeRules.includes(r))));
}

// ---------------------------------------------------------------- checks

const work = fs.mkdtempSync(path.join(os.tmpdir(), "web-tools-"));
let differences = 0;
const differ = (name, what, theirs, ours) => {
  differences += 1;
  console.log(`${name}: ${what}\n  tool:      ${theirs}\n  hushtally: ${ours}`);
};

try {
  for (const [index, [tool, name, text]] of cases.entries()) {
    const dir = path.join(work, String(index));
    fs.mkdirSync(dir);
    const file = path.join(dir, name);
    fs.writeFileSync(file, text);
    const label = `${tool} ${name}`;
    const ignores = hushtally(tool, file);
    if (tool === "c8") {
      const CovSource = require("v8-to-istanbul/lib/source.js");
      const source = new CovSource(text, 0);
      const theirs = source.lines.filter((l) => l.ignore).map((l) => l.line);
      const ours = text.split("\n").map((_, i) => i + 1)
        .filter((line) => line <= source.lines.length && covers(ignores, line));
      if (theirs.join() !== ours.join()) {
        differ(label, "ignored lines", theirs.join(" "), ours.join(" "));
      }
      continue;
    }
    if (tool === "istanbul") {
      const { createInstrumenter } = require("istanbul-lib-instrument");
      const instrumenter = createInstrumenter({ esModules: true });
      instrumenter.instrumentSync(text, file);
      const coverage = instrumenter.lastFileCoverage();
      const skipped = Object.values(coverage.statementMap)
        .filter((s) => s.skip).map((s) => s.start.line);
      const outside = skipped.filter((line) => !covers(ignores, line));
      if (outside.length > 0) {
        differ(label, "skipped statements outside every range",
          skipped.join(" "), outside.join(" "));
      }
      // Every line a `next` range covers holds a skipped statement or
      // none at all.
      const starts = new Set(Object.values(coverage.statementMap)
        .map((s) => s.start.line));
      for (const s of ignores.filter((i) => /ignore next/.test(i.raw))) {
        for (let l = s.suppressed.start_line; l <= s.suppressed.end_line; l++) {
          if (starts.has(l) && !skipped.includes(l)) {
            differ(label, `line ${l} in the range of line ${s.line}`,
              "not skipped", "covered");
          }
        }
      }
      continue;
    }
    const probes = probeLines(tool, text);
    const still = new Set(await reported(tool, file, text));
    const allowed = known[label] ?? [];
    const theirs = probes.filter((line) => !still.has(line) ||
      allowed.includes(line));
    const ours = probes.filter((line) => covers(ignores, line));
    if (theirs.join() !== ours.join()) {
      differ(label, "silenced probe lines", theirs.join(" "), ours.join(" "));
    }
  }
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${cases.length} cases, ${differences} differences`);
process.exit(differences === 0 ? 0 : 1);
