// Checks that every suppression hushtally reports in the style sheets and
// components of a tree stands at a comment the languages' own parsers
// find: PostCSS (with postcss-scss and postcss-less) for `.css .scss .less`
// and `<style>` blocks, the TypeScript scanner for `<script>` blocks and
// Astro's front matter, @vue/compiler-sfc for Vue's blocks and template
// comments, and Svelte's parser for Svelte's. Not part of the test run: it
// needs the tools from npm.
//
//   npm install postcss postcss-scss postcss-less typescript \
//     @vue/compiler-sfc svelte        (into TOOLS)
//   node bench/web_comments.mjs --tools TOOLS --typescript TS \
//     --bin build/gcc/hushtally DIR...
// (TS: a directory holding TypeScript 5 or 6, whose JavaScript API this
// uses.)
//
// Prints each suppression found at no comment (and the files a parser
// rejects, which are skipped), and exits 1 when there is one. c8 is left
// out: it reads raw lines. Astro files are checked in their front matter
// and scripts only (no Astro parser here); `.sass` is not (PostCSS has no
// syntax for it in these packages).

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

const args = process.argv.slice(2);
const take = (name) => {
  const at = args.indexOf(name);
  if (at < 0) throw new Error(`missing ${name}`);
  return path.resolve(args.splice(at, 2)[1]);
};
const toolsDir = take("--tools");
const binary = take("--bin");
const roots = args;
const require = createRequire(path.join(toolsDir, "package.json"));
const postcss = require("postcss");
const syntaxes = {
  css: undefined,
  scss: require("postcss-scss"),
  less: require("postcss-less"),
};
// TypeScript's JavaScript API (5 or 6; 7 has none) may live elsewhere.
const ts = createRequire(path.join(take("--typescript"), "package.json"))(
  "typescript");
const sfc = require("@vue/compiler-sfc");
const svelte = await import(require.resolve("svelte/compiler"));
const svelteParse = svelte.parse ?? svelte.default.parse;

// Line and column (1-based, columns in code points) of each UTF-16 offset.
function placer(text) {
  const starts = [0];
  for (let i = 0; i < text.length; i++) if (text[i] === "\n") starts.push(i + 1);
  return (offset) => {
    let low = 0;
    let high = starts.length - 1;
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if (starts[mid] <= offset) low = mid; else high = mid - 1;
    }
    const column = [...text.slice(starts[low], offset)].length + 1;
    return `${low + 1}:${column}`;
  };
}

// The offsets where comments start in a style sheet's text.
function styleComments(text, lang) {
  const syntax = syntaxes[lang];
  const root = syntax ? syntax.parse(text) : postcss.parse(text);
  const found = [];
  root.walkComments((c) => found.push(c.source.start.offset));
  // Comments inside selectors, values and at-rule params, which PostCSS
  // keeps in their raw text: stylelint reads them too.
  root.walk((node) => {
    const raws = [node.raws?.selector?.raw,
      node.raws?.value?.scss ?? node.raws?.value?.raw,
      node.raws?.params?.raw];
    for (const raw of raws) {
      if (!raw) continue;
      const base = text.indexOf(raw, node.source.start.offset);
      for (const marker of lang === "css" ? ["/*"] : ["/*", "//"]) {
        for (let at = raw.indexOf(marker); at >= 0;
          at = raw.indexOf(marker, at + 2)) {
          found.push(base + at);
        }
      }
    }
  });
  return found;
}

// The comments the TypeScript parser attaches around every node and token
// of the script (leading and trailing comment ranges), so that regex
// literals and template literals are told apart as the parser tells them.
function scriptComments(text, typescript) {
  const file = ts.createSourceFile(typescript ? "x.tsx" : "x.jsx", text,
    ts.ScriptTarget.Latest, true, typescript ? ts.ScriptKind.TSX
      : ts.ScriptKind.JSX);
  const found = new Set();
  const note = (ranges) => (ranges ?? []).forEach((r) => found.add(r.pos));
  const visit = (node) => {
    note(ts.getLeadingCommentRanges(text, node.pos));
    note(ts.getTrailingCommentRanges(text, node.end));
    node.getChildren(file).forEach(visit);
  };
  visit(file);
  return [...found];
}

// Offsets of comment starts in a component, each part's by its parser.
function componentComments(file, text) {
  const found = [];
  const add = (base, offsets) => offsets.forEach((o) => found.push(base + o));
  const lang = (l, fallback) => (l ?? fallback).toLowerCase();
  if (file.endsWith(".vue")) {
    const { descriptor, errors } = sfc.parse(text, { filename: file });
    if (errors.length > 0) throw new Error(String(errors[0]));
    for (const block of [descriptor.script, descriptor.scriptSetup]) {
      if (!block) continue;
      const l = lang(block.lang, "js");
      add(block.loc.start.offset, scriptComments(block.content, l !== "js"));
    }
    for (const style of descriptor.styles) {
      const l = lang(style.lang, "css");
      if (l in syntaxes) add(style.loc.start.offset, styleComments(style.content, l));
    }
    const walk = (node) => {
      if (node.type === 3) found.push(node.loc.start.offset);
      (node.children ?? []).forEach(walk);
      (node.branches ?? []).forEach(walk);
    };
    if (descriptor.template?.ast) walk(descriptor.template.ast);
    // Comments at the top level, outside every block and its tags.
    const blocks = [descriptor.template, descriptor.script,
      descriptor.scriptSetup, ...descriptor.styles, ...descriptor.customBlocks]
      .filter(Boolean)
      .map((b) => [text.lastIndexOf("<", b.loc.start.offset),
        text.indexOf(">", b.loc.end.offset) + 1]);
    for (let at = text.indexOf("<!--"); at >= 0; at = text.indexOf("<!--", at + 4)) {
      if (!blocks.some(([from, to]) => from <= at && at < to)) {
        found.push(at);
        at = Math.max(at, text.indexOf("-->", at + 4));
      }
    }
    return found;
  }
  if (file.endsWith(".svelte")) {
    const ast = svelteParse(text, { modern: true });
    // The comments of the scripts and of the markup's expressions.
    for (const c of ast.comments ?? []) found.push(c.start);
    const walk = (node) => {
      if (!node || typeof node !== "object") return;
      if (node.type === "Comment") found.push(node.start);
      for (const value of Object.values(node)) {
        if (Array.isArray(value)) value.forEach(walk);
        else if (value && typeof value === "object" && value.type) walk(value);
      }
    };
    walk(ast.fragment);
    if (ast.css) {
      add(ast.css.content.start, styleComments(ast.css.content.styles, "css"));
    }
    return found;
  }
  // Astro: the front matter and the scripts, found as hushtally's
  // documentation describes them (there is no Astro parser here).
  const front = /^\s*---[ \t\r]*\n([\s\S]*?)^[ \t]*---[ \t\r]*$/m.exec(text);
  if (front) add(front.index + front[0].indexOf(front[1]), scriptComments(front[1], true));
  for (const m of text.matchAll(/<script\b[^>]*>([\s\S]*?)<\/script/g)) {
    add(m.index + m[0].indexOf(m[1]), scriptComments(m[1], true));
  }
  for (const m of text.matchAll(/<!--/g)) found.push(m.index);
  return found;
}

function filesUnder(dir, out = []) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    if (entry.name.startsWith(".")) continue;
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) filesUnder(full, out);
    else if (/\.(css|scss|less|vue|svelte|astro)$/.test(entry.name)) out.push(full);
  }
  return out;
}

let faults = 0;
let checked = 0;
let skipped = 0;
for (const root of roots) {
  // Suppressions read from configuration files stand at no comment. A file
  // hushtally cannot read (not UTF-8) makes it exit 2 with the rest reported.
  let out;
  try {
    out = execFileSync(binary, ["--format", "json", "--no-config-suppressions",
      "--category", "lint", "--category", "type", "--category", "coverage",
      "--category", "format", "--category", "security", "."],
      { cwd: root, maxBuffer: 1 << 30, encoding: "utf8",
        stdio: ["ignore", "pipe", "ignore"] });
  } catch (error) {
    if (error.status !== 2 || !error.stdout) throw error;
    out = error.stdout;
  }
  const report = JSON.parse(out);
  const byFile = new Map();
  for (const s of report.ignores) {
    if (s.tool === "c8") continue;
    if (!/\.(css|scss|less|vue|svelte|astro)$/.test(s.path)) continue;
    if (!byFile.has(s.path)) byFile.set(s.path, []);
    byFile.get(s.path).push(s);
  }
  for (const file of filesUnder(root)) {
    const relative = path.relative(root, file);
    const ignores = byFile.get(relative) ?? [];
    if (ignores.length === 0) continue;
    const text = fs.readFileSync(file, "utf8");
    let starts;
    try {
      const ext = path.extname(file).slice(1);
      starts = ext in syntaxes ? styleComments(text, ext)
        : componentComments(file, text);
    } catch (error) {
      skipped += 1;
      console.log(`${relative}: the parser rejects it (${String(error).split("\n")[0]})`);
      continue;
    }
    const place = placer(text);
    const at = new Set(starts.map(place));
    for (const s of ignores) {
      checked += 1;
      if (!at.has(`${s.line}:${s.column}`)) {
        faults += 1;
        console.log(`${relative}:${s.line}:${s.column}: ${s.tool} at no comment: ${s.raw.split("\n")[0]}`);
      }
    }
  }
}
console.log(`${checked} suppressions checked, ${faults} at no comment, ${skipped} files skipped`);
process.exit(faults === 0 ? 0 : 1);
