#!/usr/bin/env node
// Prints the ignore comments Pyright's own tokenizer reads in Python files,
// one per line: PATH<TAB>LINE<TAB>KIND<TAB>RULES, KIND `type-ignore`,
// `type-ignore-file` (Pyright's whole-file form) or `pyright-ignore`.
//   usage: node pyright_reads.js PYRIGHT_DIR FILE...
// PYRIGHT_DIR is the pyright package from npm (its dist/ holds the bundle
// whose modules are loaded here as Pyright loads them).
'use strict';
const fs = require('fs');
const path = require('path');

const dist = path.join(process.argv[2], 'dist');
const modules = {};
for (const chunk of ['vendor.js', 'pyright-internal.js']) {
  Object.assign(modules, require(path.join(dist, chunk)).modules);
}
const cache = {};
function load(id) {
  if (cache[id]) return cache[id].exports;
  const module = { exports: {} };
  cache[id] = module;
  if (!modules[id]) throw new Error(`module ${id} is not in the bundle`);
  modules[id].call(module.exports, module, module.exports, load);
  return module.exports;
}
// The module that exports the tokenizer.
const id = Object.keys(modules).find((k) =>
  modules[k].toString().includes('t.Tokenizer=void 0'));
const { Tokenizer } = load(id);

for (const file of process.argv.slice(3)) {
  const text = fs.readFileSync(file, 'utf8');
  const out = new Tokenizer().tokenize(text);
  const rules = (c) => (c.rulesList || []).map((r) => r.text).join(',');
  const lineOf = (offset) => out.lines.getItemAtPosition(offset) + 1;
  if (out.typeIgnoreAll) {
    console.log(`${file}\t${lineOf(out.typeIgnoreAll.range.start)}\ttype-ignore-file\t${rules(out.typeIgnoreAll)}`);
  }
  for (const [line, c] of out.typeIgnoreLines) {
    console.log(`${file}\t${line + 1}\ttype-ignore\t${rules(c)}`);
  }
  for (const [line, c] of out.pyrightIgnoreLines) {
    console.log(`${file}\t${line + 1}\tpyright-ignore\t${rules(c)}`);
  }
}
