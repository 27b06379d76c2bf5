#!/usr/bin/env node
// Prints the lines where Ruff (its WebAssembly build from npm) reads a
// blanket noqa directive, file-wide or for its line: PGH004, which flags
// every such directive, reports each. PATH<TAB>LINE<TAB>MESSAGE
//   usage: node ruff_reads.js RUFF_WASM_DIR FILE...
'use strict';
const fs = require('fs');
const { Workspace, PositionEncoding } = require(process.argv[2]);

const workspace = new Workspace({ lint: { select: ['PGH004'] } },
                                PositionEncoding.Utf32);
for (const file of process.argv.slice(3)) {
  for (const d of workspace.check(fs.readFileSync(file, 'utf8'))) {
    console.log(`${file}\t${d.start_location.row}\t${d.message}`);
  }
}
