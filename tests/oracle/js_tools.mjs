// Checks hushtally's ESLint, TypeScript and Biome suppressions against the
// tools themselves. Not part of the test run: it needs the tools from npm.
//
//   mkdir -p TOOLS && cd TOOLS && npm install eslint@10 typescript@6 \
//     typescript-eslint@8 @biomejs/biome@2.6
//   node tests/oracle/js_tools.mjs --tools TOOLS --bin build/gcc/hushtally cases
//   node tests/oracle/js_tools.mjs --tools TOOLS --bin build/gcc/hushtally \
//     corpus DIR...
//
// `cases` runs the numbered cases of cases.mjs; `corpus` compares every
// directive of the JavaScript and TypeScript files under DIR. Each prints
// what differs and exits 1 when anything does. `answer FILE...` prints
// what ESLint and TypeScript read in each file.
//
// The tools' answers: ESLint lists the directives it parsed
// (SourceCode#getDisableDirectives) and silences the reports of probe rules
// standing in for every rule a directive names, two on each line; the
// TypeScript compiler's parser lists its pragmas (commentDirectives, the
// leading-comment pragmas), and in the cases `tsc` itself, run with and
// without the pragmas on a file with a type error on every code line, says
// which lines they silence; Biome, run likewise on a file with a
// `debugger;` on its lines, says which lines its suppressions silence and
// which it rejects. Lines are numbered by line feeds, as hushtally numbers
// them.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";

import { cases } from "./cases.mjs";

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  if (at < 0 || at + 1 >= args.length) {
    throw new Error(`missing ${name}`);
  }
  const [value] = args.splice(at, 2).slice(1);
  return value;
};
const toolsDir = path.resolve(option("--tools"));
const binary = path.resolve(option("--bin"));
const [mode, ...roots] = args;

const require = createRequire(path.join(toolsDir, "package.json"));
const { Linter } = require("eslint");
const { ConfigCommentParser } = require("@eslint/plugin-kit");
const ts = require("typescript");
const tseslint = require("typescript-eslint");
const biomeBin = path.join(toolsDir, "node_modules", ".bin", "biome");

// ---------------------------------------------------------------- positions

// Maps UTF-16 offsets of `text` to hushtally's positions: lines counted by
// line feeds, columns by code points, both from 1.
function positions(text) {
  const starts = [0];
  for (let i = 0; i < text.length; i++) {
    if (text[i] === "\n") starts.push(i + 1);
  }
  const lineOf = (offset) => {
    let lo = 0;
    let hi = starts.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= offset) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  };
  return {
    line: (offset) => lineOf(offset) + 1,
    at(offset) {
      const index = lineOf(offset);
      let column = 1;
      for (let i = starts[index]; i < offset; i++) {
        const c = text.charCodeAt(i);
        if (c < 0xdc00 || c > 0xdfff) column++;
      }
      return { line: index + 1, column };
    },
    offset(line, column) {
      let i = starts[line - 1];
      for (let c = 1; c < column; c++) {
        const code = text.charCodeAt(i);
        i += code >= 0xd800 && code <= 0xdbff ? 2 : 1;
      }
      return i;
    },
    lines: starts.length,
  };
}

const normalize = (reason) => {
  const words = (reason ?? "").split(/\s+/u).filter((w) => w !== "");
  return words.length ? words.join(" ") : null;
};

// ---------------------------------------------------------------- ESLint

const coreRules = require(
  path.join(path.dirname(require.resolve("eslint")), "rules", "index.js"),
);
const probed = new Set();
const probe = {
  meta: { schema: false },
  create(context) {
    return {
      "Program:exit"() {
        const lines = context.sourceCode.lines;
        for (let i = 0; i < lines.length; i++) {
          context.report({ loc: { line: i + 1, column: 0 }, message: "p" });
          context.report({
            loc: { line: i + 1, column: lines[i].length },
            message: "p",
          });
        }
      },
    };
  },
};
{
  const get = coreRules.get.bind(coreRules);
  const has = coreRules.has.bind(coreRules);
  coreRules.get = (name) => (probed.has(name) ? probe : get(name));
  coreRules.has = (name) => probed.has(name) || has(name);
}
const probePlugin = { rules: new Proxy({}, { get: () => probe, has: () => true }) };
let captured = null;
const capture = {
  create(context) {
    captured = context.sourceCode;
    return {};
  },
};
const commentParser = new ConfigCommentParser();

function eslintLanguage(file, jsx) {
  const ext = path.extname(file);
  const typed = [".ts", ".tsx", ".mts", ".cts"].includes(ext);
  return {
    ecmaVersion: "latest",
    sourceType: ext === ".cjs" ? "commonjs" : "module",
    ...(typed ? { parser: tseslint.parser } : {}),
    parserOptions: { ecmaFeatures: { jsx: jsx && ext !== ".ts" } },
  };
}

function lint(text, file, rules, jsx) {
  const plugins = { cap: { rules: { c: capture } } };
  const enabled = { "cap/c": "error" };
  for (const rule of rules) {
    const slash = rule.startsWith("@") ? rule.lastIndexOf("/") : rule.indexOf("/");
    if (slash > 0) plugins[rule.slice(0, slash)] = probePlugin;
    enabled[rule] = "error";
  }
  const linter = new Linter({ configType: "flat" });
  captured = null;
  const messages = linter.verify(
    text,
    [
      {
        files: ["**/*.{js,jsx,mjs,cjs,ts,tsx,mts,cts}"],
        languageOptions: eslintLanguage(file, jsx),
        plugins,
        rules: enabled,
        linterOptions: { reportUnusedDisableDirectives: "off" },
      },
    ],
    path.basename(file),
  );
  const fatal = messages.find((m) => m.fatal);
  if (fatal) return { error: fatal.message };
  return { sourceCode: captured, suppressed: linter.getSuppressedMessages() };
}

// The suppressions ESLint reads in `text`, in hushtally's terms; `error`
// when ESLint cannot parse it.
export function eslintAnswer(text, file) {
  let first = lint(text, file, [], true);
  let jsx = true;
  if (first.error) {
    first = lint(text, file, [], false);
    jsx = false;
  }
  if (first.error) return { error: first.error };
  const { directives } = first.sourceCode.getDisableDirectives();
  const rulesOf = (d) => Object.keys(commentParser.parseListConfig(d.value));
  const ids = new Set(["probe/all"]);
  for (const d of directives) for (const r of rulesOf(d)) ids.add(r);
  for (const id of ids) if (!id.includes("/")) probed.add(id);
  // A `/* eslint rule: 0 */` would turn a probe off for the whole file:
  // such comments lose their label, in place.
  let probedText = text;
  for (const node of first.sourceCode.getInlineConfigNodes()) {
    if (commentParser.parseDirective(node.value)?.label !== "eslint") continue;
    const at = text.indexOf("eslint", node.range[0]);
    probedText = probedText.slice(0, at) + "eslinx" + probedText.slice(at + 6);
  }
  const second = lint(probedText, file, [...ids], jsx);
  probed.clear();
  if (second.error) return { error: second.error };
  const at = positions(text);
  const sourceCode = second.sourceCode;
  const silenced = new Map();  // rule -> set of LF lines
  for (const m of second.suppressed) {
    if (!silenced.has(m.ruleId)) silenced.set(m.ruleId, new Set());
    const offset = sourceCode.lineStartIndices[m.line - 1] + m.column - 1;
    silenced.get(m.ruleId).add(at.line(offset));
  }
  const found = [];
  for (const d of directives) {
    if (d.type === "enable") continue;
    const rules = rulesOf(d);
    const lines = silenced.get(rules[0] ?? "probe/all") ?? new Set();
    const start = at.at(d.node.range[0]);
    const end = d.node.range[1];
    let range = null;
    if (d.type === "disable-line") {
      if (lines.has(start.line)) range = [start.line, start.line];
    } else if (d.type === "disable-next-line") {
      const next = sourceCode.lineStartIndices[d.node.loc.end.line];
      const line = next === undefined ? null : at.line(next);
      if (line !== null && lines.has(line)) range = [line, line];
    } else {
      let last = start.line;
      while (lines.has(last + 1)) last++;
      range = [start.line, last >= at.lines ? null : last];
    }
    found.push({
      tool: "eslint",
      line: start.line,
      column: start.column,
      end,
      scope: { "disable-line": "line", "disable-next-line": "next-line", disable: "block" }[d.type],
      rules,
      reason: normalize(d.justification),
      suppressed: range,
    });
  }
  return { found };
}

// ---------------------------------------------------------------- TypeScript

function scriptKind(file) {
  const kinds = {
    ".ts": ts.ScriptKind.TS, ".mts": ts.ScriptKind.TS, ".cts": ts.ScriptKind.TS,
    ".tsx": ts.ScriptKind.TSX, ".jsx": ts.ScriptKind.JSX,
  };
  return kinds[path.extname(file)] ?? ts.ScriptKind.JS;
}

// The line the compiler silences for a pragma ending on its line `line`:
// program.ts's markPrecedingCommentDirectiveLine, read forward.
function silencedAfter(sourceFile, line) {
  const starts = sourceFile.getLineStarts();
  for (let l = line + 1; l < starts.length; l++) {
    const lineText = sourceFile.text.slice(starts[l], starts[l + 1]).trim();
    if (lineText !== "" && !/^\s*\/\/.*$/.test(lineText)) return starts[l];
  }
  return null;
}

// The suppressions the TypeScript compiler reads in `text`.
export function typescriptAnswer(text, file) {
  const sourceFile = ts.createSourceFile(
    file, text, ts.ScriptTarget.Latest, false, scriptKind(file));
  const at = positions(text);
  const found = [];
  const pragmas = [];
  for (const [name, value] of sourceFile.pragmas ?? []) {
    if (name !== "ts-nocheck" && name !== "ts-check") continue;
    for (const entry of [value].flat()) pragmas.push({ name, range: entry.range });
  }
  pragmas.sort((a, b) => a.range.pos - b.range.pos);
  const lastCheck = pragmas.filter((p) => p.name === "ts-check").pop();
  for (const p of pragmas) {
    if (p.name !== "ts-nocheck") continue;
    if (lastCheck && lastCheck.range.pos > p.range.pos) continue;
    const comment = text.slice(p.range.pos, p.range.end);
    const rest = comment.replace(/^\/\/\/?\s*@\S+?(?=[\s:]|$)/u, "");
    const start = at.at(p.range.pos);
    found.push({
      tool: "typescript", line: start.line, column: start.column,
      end: p.range.end, scope: "file", rules: [], reason: normalize(rest),
      suppressed: [1, null],
    });
  }
  const starts = sourceFile.getLineStarts();
  // A comment scanned again after a look-ahead is listed again; the
  // compiler keys its pragmas by line, so a repeat is the same pragma.
  const seen = new Set();
  for (const d of sourceFile.commentDirectives ?? []) {
    if (seen.has(d.range.end)) continue;
    seen.add(d.range.end);
    const matched = text.slice(d.range.pos, d.range.end).trimStart();
    const rest = matched
      .replace(/^(?:\/|\*)*\s*@(?:ts-expect-error|ts-ignore)/u, "")
      .replace(/\*\/$/u, "").trimEnd().replace(/\*+$/u, "");
    const line = ts.computeLineAndCharacterOfPosition(starts, d.range.end).line;
    const target = silencedAfter(sourceFile, line);
    const lfLine = target === null ? null : at.line(target);
    found.push({
      tool: "typescript", pragmaStart: d.range.pos, end: d.range.end,
      scope: "next-line", rules: [], reason: normalize(rest),
      suppressed: lfLine === null ? null : [lfLine, lfLine],
    });
  }
  return { found };
}

// The LF lines on which `tsc` reports an error for the files of `texts`
// (name -> text), checked as modules of one program.
export function tscErrorLines(dir, texts) {
  const names = Object.keys(texts).map((n) => path.join(dir, n));
  for (const n of Object.keys(texts)) {
    fs.mkdirSync(path.dirname(path.join(dir, n)), { recursive: true });
    fs.writeFileSync(path.join(dir, n), texts[n]);
  }
  const program = ts.createProgram(names, {
    noEmit: true, strict: true, allowJs: true, checkJs: true,
    target: ts.ScriptTarget.ES2022, moduleDetection: ts.ModuleDetectionKind.Force,
    jsx: ts.JsxEmit.Preserve, skipLibCheck: true, types: [],
  });
  const lines = {};
  for (const n of Object.keys(texts)) lines[n] = new Set();
  for (const diagnostic of ts.getPreEmitDiagnostics(program)) {
    if (!diagnostic.file) continue;
    const name = path.relative(dir, diagnostic.file.fileName);
    if (!(name in lines)) continue;
    lines[name].add(positions(texts[name]).line(diagnostic.start));
  }
  return lines;
}

// ---------------------------------------------------------------- Biome

// Biome warns about these suppressions and applies them all the same.
const k_applied_anyway = /must have a matching|placeholder/u;

// Biome's diagnostics for the files of `texts` (name -> text) with every
// rule of `rules` enabled: per file, the lines it reports each rule on and
// the suppressions it rejects, as [category, LF line].
export function biomeRun(dir, texts, rules) {
  const config = { linter: { enabled: true, rules: { recommended: false } },
    formatter: { enabled: false }, assist: { enabled: false },
    files: { includes: ["**"] } };
  for (const rule of rules) {
    const [, group, name] = rule.split("/");
    config.linter.rules[group] ??= {};
    config.linter.rules[group][name] = "error";
  }
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, "biome.json"), JSON.stringify(config));
  for (const [n, text] of Object.entries(texts)) {
    fs.mkdirSync(path.dirname(path.join(dir, n)), { recursive: true });
    fs.writeFileSync(path.join(dir, n), text);
  }
  let out;
  try {
    out = execFileSync(biomeBin, ["lint", "--reporter=json", "--max-diagnostics=none",
      ...Object.keys(texts)], { cwd: dir, stdio: ["ignore", "pipe", "ignore"],
      maxBuffer: 1 << 28 }).toString();
  } catch (error) {
    out = error.stdout.toString();
  }
  const report = JSON.parse(out.slice(out.indexOf('{"summary"')).trim().split("\n")[0]);
  const result = {};
  for (const n of Object.keys(texts)) result[n] = { reported: new Set(), rejected: [] };
  for (const d of report.diagnostics) {
    const file = d.location?.path;
    if (!(file in result)) continue;
    const start = d.location.start;
    // Biome numbers lines at CR as well; map its line back to line feeds.
    const text = texts[file];
    const starts = [0];
    for (let i = 0; i < text.length; i++) {
      if (text[i] === "\n" || (text[i] === "\r" && text[i + 1] !== "\n")) starts.push(i + 1);
    }
    const line = positions(text).line(starts[start.line - 1] ?? 0);
    if (d.category.startsWith("suppressions/")) {
      result[file].rejected.push([d.category, line, d.message]);
    } else {
      result[file].reported.add(line);
    }
  }
  return result;
}

// ---------------------------------------------------------------- hushtally

// hushtally's suppressions of `tool` for the files under `dir`, by path
// relative to it, with the offset just past each comment.
export function hushtally(dir, tool, paths = ["."]) {
  const out = execFileSync(binary, ["--format", "json", "--tool", tool, "-j", "4",
    ...paths], { cwd: dir, maxBuffer: 1 << 30 });
  const byFile = new Map();
  for (const s of JSON.parse(out).ignores) {
    const file = s.path.replace(/^\.\//u, "");
    if (!byFile.has(file)) byFile.set(file, []);
    byFile.get(file).push(s);
  }
  return byFile;
}

export function withEnds(text, found) {
  const at = positions(text);
  return found.map((s) => ({ ...s, end: at.offset(s.line, s.column) + s.raw.length }));
}

// ---------------------------------------------------------------- compare

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// What differs between a tool's answer and hushtally's for one file, as
// lines of text; matched by where each comment ends.
export function differences(text, expected, actual) {
  const out = [];
  const mine = withEnds(text, actual);
  const at = positions(text);
  for (const e of expected) {
    const i = mine.findIndex((s) => s.end === e.end && s.scope === e.scope &&
      (e.line === undefined || (s.line === e.line && s.column === e.column)));
    const where = e.line ? `${e.line}:${e.column}` : `ending ${at.at(e.end).line}:${at.at(e.end).column}`;
    if (i < 0) {
      if (e.suppressed !== null) out.push(`${e.tool} ${e.scope} at ${where}: not reported`);
      continue;
    }
    const s = mine.splice(i, 1)[0];
    const range = [s.suppressed.start_line, s.suppressed.end_line];
    if (e.suppressed === null) {
      out.push(`${e.tool} ${e.scope} at ${where}: reported, but the tool applies nothing`);
      continue;
    }
    const sameRange = same(range, e.suppressed) ||
      // A region reported through the line of its eslint-enable, which
      // stands at that line's start and so silences nothing there.
      (e.scope === "block" && e.suppressed[1] !== null && range[1] === e.suppressed[1] + 1 &&
        /^\/\*\s*eslint-enable/u.test(text.slice(at.offset(range[1], 1))));
    if (!sameRange) out.push(`${e.tool} ${e.scope} at ${where}: silences ${JSON.stringify(e.suppressed)}, reported ${JSON.stringify(range)}`);
    if (!same(s.rules, e.rules)) out.push(`${e.tool} at ${where}: rules ${JSON.stringify(e.rules)}, reported ${JSON.stringify(s.rules)}`);
    if (s.reason !== e.reason) out.push(`${e.tool} at ${where}: reason ${JSON.stringify(e.reason)}, reported ${JSON.stringify(s.reason)}`);
  }
  for (const s of mine) {
    out.push(`${s.tool} ${s.scope} at ${s.line}:${s.column}: reported, but the tool reads no such directive (${JSON.stringify(s.raw.slice(0, 60))})`);
  }
  return out;
}

// ---------------------------------------------------------------- modes

function runCases() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "hushtally-oracle-"));
  let failed = 0;
  const byTool = { eslint: [], typescript: [], biome: [] };
  for (const c of cases) byTool[c.tool].push(c);
  const answers = new Map();
  // TypeScript: tsc with and without the pragmas says which lines they
  // silence, and that must be the lines the parser's pragmas give.
  const tsTexts = {};
  for (const c of byTool.typescript) {
    tsTexts[`with/${c.id}/${c.file}`] = c.text;
    tsTexts[`without/${c.id}/${c.file}`] = c.text.replaceAll("@ts-", "@xx-");
  }
  const tsLines = tscErrorLines(path.join(dir, "tsc"), tsTexts);
  for (const c of byTool.typescript) {
    const { found } = typescriptAnswer(c.text, c.file);
    const silencedByTsc = [...tsLines[`without/${c.id}/${c.file}`]]
      .filter((l) => !tsLines[`with/${c.id}/${c.file}`].has(l)).sort((a, b) => a - b);
    const claimed = new Set();
    for (const f of found) {
      if (f.scope === "file") tsLines[`without/${c.id}/${c.file}`].forEach((l) => claimed.add(l));
      else if (f.suppressed) claimed.add(f.suppressed[0]);
    }
    const probedLines = [...claimed].filter((l) => tsLines[`without/${c.id}/${c.file}`].has(l)).sort((a, b) => a - b);
    const note = same(silencedByTsc, probedLines) ? [] :
      [`tsc silences lines ${silencedByTsc}, the parser's pragmas say ${probedLines}`];
    answers.set(c, { found, note });
  }
  // Biome: run with and without the suppressions.
  const biomeTexts = {};
  const biomeRules = new Set(["lint/suspicious/noDebugger"]);
  for (const c of byTool.biome) {
    biomeTexts[`with/${c.id}/${c.file}`] = c.text;
    biomeTexts[`without/${c.id}/${c.file}`] = c.text.replaceAll("biome-ignore", "biome_ignore");
  }
  const biome = biomeRun(path.join(dir, "biome"), biomeTexts, biomeRules);
  for (const c of byTool.biome) {
    const withIt = biome[`with/${c.id}/${c.file}`];
    const without = biome[`without/${c.id}/${c.file}`];
    const silenced = [...without.reported].filter((l) => !withIt.reported.has(l)).sort((a, b) => a - b);
    const at = positions(c.text);
    const claimed = new Set();
    for (const e of c.biome) {
      const [from, to] = e.suppressed;
      for (let l = from; l <= (to ?? at.lines); l++) if (without.reported.has(l)) claimed.add(l);
    }
    const note = [];
    if (!same(silenced, [...claimed].sort((a, b) => a - b))) {
      note.push(`biome silences lines ${silenced}, the case says ${[...claimed].sort((a, b) => a - b)}`);
    }
    const rejected = withIt.rejected.filter(([category, , message]) =>
      category !== "suppressions/unused" && !k_applied_anyway.test(message));
    if (c.biome.length > 0 && rejected.length > 0) note.push(`biome rejects: ${JSON.stringify(rejected.map((r) => r.slice(0, 2)))}`);
    if (c.biome.length === 0 && rejected.length === 0) note.push("biome rejects nothing here");
    answers.set(c, { note, biome: true });
  }
  for (const c of byTool.eslint) answers.set(c, eslintAnswer(c.text, c.file));

  const caseDir = path.join(dir, "cases");
  for (const c of cases) {
    fs.mkdirSync(path.join(caseDir, c.id), { recursive: true });
    fs.writeFileSync(path.join(caseDir, c.id, c.file), c.text);
  }
  const reported = {};
  for (const tool of Object.keys(byTool)) reported[tool] = hushtally(caseDir, tool);
  for (const c of cases) {
    const answer = answers.get(c);
    const mine = reported[c.tool].get(`${c.id}/${c.file}`) ?? [];
    let problems;
    if (answer.error) {
      problems = [`the tool cannot read the case: ${answer.error}`];
    } else if (answer.biome) {
      problems = [...answer.note, ...biomeDifferences(c, mine)];
    } else {
      problems = [...(answer.note ?? []), ...differences(c.text, answer.found, mine)];
    }
    console.log(`${problems.length ? "FAIL" : "ok  "} ${c.id} (${c.item}) ${c.title}`);
    for (const p of problems) console.log(`       ${p}`);
    if (problems.length) failed++;
  }
  fs.rmSync(dir, { recursive: true, force: true });
  console.log(`${cases.length - failed} of ${cases.length} cases agree`);
  return failed === 0;
}

// Biome exposes no directive list: a case states each suppression, Biome's
// run above confirms its silenced lines, and hushtally must report it.
function biomeDifferences(c, mine) {
  const out = [];
  const rest = [...mine];
  for (const e of c.biome) {
    const i = rest.findIndex((s) => s.line === e.line && s.column === e.column && s.scope === e.scope);
    if (i < 0) {
      out.push(`biome ${e.scope} at ${e.line}:${e.column}: not reported`);
      continue;
    }
    const s = rest.splice(i, 1)[0];
    const range = [s.suppressed.start_line, s.suppressed.end_line];
    if (!same(range, e.suppressed)) out.push(`biome at ${e.line}:${e.column}: silences ${JSON.stringify(e.suppressed)}, reported ${JSON.stringify(range)}`);
    if (!same(s.rules, e.rules)) out.push(`biome at ${e.line}:${e.column}: rules ${JSON.stringify(e.rules)}, reported ${JSON.stringify(s.rules)}`);
    if (s.reason !== e.reason) out.push(`biome at ${e.line}:${e.column}: reason ${JSON.stringify(e.reason)}, reported ${JSON.stringify(s.reason)}`);
  }
  for (const s of rest) out.push(`biome ${s.scope} at ${s.line}:${s.column}: reported, but Biome applies no such suppression`);
  return out;
}

const k_script = /\.(js|jsx|mjs|cjs|ts|tsx|mts|cts)$/u;

function* walk(root) {
  for (const entry of fs.readdirSync(root, { withFileTypes: true })) {
    if (entry.name.startsWith(".")) continue;
    const p = path.join(root, entry.name);
    if (entry.isDirectory()) yield* walk(p);
    else if (entry.isFile() && k_script.test(entry.name)) yield p;
  }
}

function runCorpus() {
  let files = 0;
  let unreadable = 0;
  let directives = 0;
  const problems = [];
  const tally = {};
  for (const root of roots) {
    const base = path.resolve(root);
    const reported = {
      eslint: hushtally(base, "eslint"),
      typescript: hushtally(base, "typescript"),
      biome: hushtally(base, "biome"),
    };
    const biomeFiles = {};
    for (const file of walk(base)) {
      const text = fs.readFileSync(file, "utf8");
      const rel = path.relative(base, file);
      const hasEslint = text.includes("eslint-");
      const hasTs = /@ts-/iu.test(text);
      if (text.includes("biome-ignore")) biomeFiles[rel] = text;
      if (!hasEslint && !hasTs) continue;
      files++;
      const answers = [];
      if (hasEslint) answers.push(["eslint", eslintAnswer(text, file)]);
      if (hasTs) answers.push(["typescript", typescriptAnswer(text, file)]);
      for (const [tool, answer] of answers) {
        if (answer.error) {
          unreadable++;
          continue;
        }
        directives += answer.found.length;
        const diff = differences(text, answer.found, reported[tool].get(rel) ?? []);
        for (const d of diff) {
          problems.push(`${rel}: ${d}`);
          const kind = d.replace(/ at [^:]*:\d+:?\d*/u, "").replace(/[[(].*$/u, "").replace(/ending.*?:/u, "");
          tally[kind] = (tally[kind] ?? 0) + 1;
        }
      }
    }
    // Biome: what it rejects must not be reported, what it reads must be.
    if (Object.keys(biomeFiles).length) {
      const run = biomeRun(fs.mkdtempSync(path.join(os.tmpdir(), "hushtally-biome-")),
        biomeFiles, []);
      for (const [rel, text] of Object.entries(biomeFiles)) {
        const mine = reported.biome.get(rel) ?? [];
        const rejected = run[rel].rejected.filter(([c, , message]) =>
          c !== "suppressions/unused" && !k_applied_anyway.test(message));
        for (const [category, line] of rejected) {
          if (mine.some((s) => s.line === line)) problems.push(`${rel}:${line}: Biome rejects it (${category}), hushtally reports it`);
        }
        const lines = text.split("\n");
        lines.forEach((l, i) => {
          if (/biome-ignore(?!-end)\S*\s+\S+.*:/u.test(l) && !rejected.some(([, r]) => r === i + 1) &&
              !mine.some((s) => s.line <= i + 1 && s.end_line >= i + 1)) {
            problems.push(`${rel}:${i + 1}: Biome reads a suppression here, hushtally does not report it`);
          }
        });
        directives += mine.length;
      }
    }
  }
  for (const p of problems) console.log(p);
  console.log(`${files} files, ${unreadable} the tools could not parse, ${directives} directives, ${problems.length} differences`);
  for (const [k, v] of Object.entries(tally)) console.log(`  ${v} ${k}`);
  return problems.length === 0;
}

// `answer FILE`: what the tools read in one file, for a closer look.
function printAnswer() {
  for (const file of roots) {
    const text = fs.readFileSync(file, "utf8");
    console.log(JSON.stringify({ eslint: eslintAnswer(text, file),
      typescript: typescriptAnswer(text, file) }, null, 1));
  }
  return true;
}

const modes = { cases: runCases, corpus: runCorpus, answer: printAnswer };
process.exit(modes[mode]() ? 0 : 1);
