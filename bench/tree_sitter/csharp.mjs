// Prints what tree-sitter's C# grammar (npm tree-sitter-c-sharp, run by
// web-tree-sitter) finds in the files named on standard input, one path a
// line, in bench/jvm/dump_comments' form, for bench/jvm/compare_lexers.py
// and bench/tree_sitter/check_report.py to hold hushtally against:
//   K path line column kind    a comment (kind: line or block)
//   @ path line column         a #pragma line or an attribute section
//   R path line column END     a section and the last line of what it
//                              stands on (END: file for [assembly: ...])
// Lines and columns 1-based, columns in code points. Needs, under
// $TREE_SITTER_MODULES (default /work/tools/node_modules):
//   npm install web-tree-sitter@0.25 tree-sitter-c-sharp@0.24
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import positions from './positions.cjs';

const modules = process.env.TREE_SITTER_MODULES ?? '/work/tools/node_modules';
const { Parser, Language } = await import(`${modules}/web-tree-sitter/tree-sitter.js`);
await Parser.init();
const csharp = await Language.load(
  `${modules}/tree-sitter-c-sharp/tree-sitter-c_sharp.wasm`);
const parser = new Parser();
parser.setLanguage(csharp);

// The last line of a node, not counting a line feed it ends with.
function lastLine(node, at) {
  let end = node.endIndex;
  while (end > node.startIndex && /\s/.test(node.text[end - node.startIndex - 1] ?? '')) --end;
  return at[end][0];
}

const lines = createInterface({ input: process.stdin });
for await (const path of lines) {
  if (!path) continue;
  let text = readFileSync(path, 'utf8');
  // A byte order mark is no character of the text, to the compiler and
  // to hushtally.
  if (text.startsWith('\uFEFF')) text = text.slice(1);
  const tree = parser.parse(text);
  const at = positions(text);
  const place = (node) => at[node.startIndex].join('\t');
  const out = [];
  for (const comment of tree.rootNode.descendantsOfType('comment')) {
    out.push(`K\t${path}\t${place(comment)}\t${comment.text.startsWith('//') ? 'line' : 'block'}`);
  }
  for (const pragma of tree.rootNode.descendantsOfType('preproc_pragma')) {
    out.push(`@\t${path}\t${place(pragma)}`);
  }
  for (const section of tree.rootNode.descendantsOfType(['attribute_list', 'global_attribute'])) {
    out.push(`@\t${path}\t${place(section)}`);
    const end = section.type === 'global_attribute' ? 'file' : lastLine(section.parent, at);
    out.push(`R\t${path}\t${place(section)}\t${end}`);
  }
  tree.delete();
  process.stdout.write(out.map((line) => line + '\n').join(''));
}
