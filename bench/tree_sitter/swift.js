// Prints the comments tree-sitter's Swift grammar (npm tree-sitter-swift,
// run by the native tree-sitter binding) finds in the files named on
// standard input, one path a line, in bench/jvm/dump_comments' form, for
// bench/jvm/compare_lexers.py and bench/tree_sitter/check_report.py:
//   K path line column kind    (kind: line or block)
// Lines and columns 1-based, columns in code points. Needs, under
// $TREE_SITTER_SWIFT_MODULES (default /work/tools/cs-swift/node_modules):
//   npm install --legacy-peer-deps tree-sitter@0.22.4 tree-sitter-swift@0.7.1
// (the grammar's prebuilt binding; its package has no WebAssembly build).
const fs = require('node:fs');
const readline = require('node:readline');
const positions = require('./positions.cjs');

const modules = process.env.TREE_SITTER_SWIFT_MODULES ?? '/work/tools/cs-swift/node_modules';
const Parser = require(`${modules}/tree-sitter`);
const Swift = require(`${modules}/tree-sitter-swift`);
const parser = new Parser();
parser.setLanguage(Swift);

(async () => {
  const lines = readline.createInterface({ input: process.stdin });
  for await (const path of lines) {
    if (!path) continue;
    let text = fs.readFileSync(path, 'utf8');
    // A byte order mark is no character of the text, to the compiler and
    // to hushtally.
    if (text.startsWith('\uFEFF')) text = text.slice(1);
    // The binding reads a long text through a callback, in pieces.
    const tree = parser.parse((index) => text.slice(index, index + 4096));
    const at = positions(text);
    const out = [];
    for (const comment of tree.rootNode.descendantsOfType(['comment', 'multiline_comment'])) {
      out.push(`K\t${path}\t${at[comment.startIndex].join('\t')}\t${comment.type === 'comment' ? 'line' : 'block'}`);
    }
    process.stdout.write(out.map((line) => line + '\n').join(''));
  }
})();
