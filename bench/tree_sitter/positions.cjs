// The line and code point column of each UTF-16 index of a text (what the
// tree-sitter bindings give a node's start as), for the listings of
// csharp.mjs and swift.js: lines and columns 1-based.
module.exports = function positions(text) {
  const at = new Array(text.length + 1);
  let line = 1, column = 1;
  for (let i = 0; i < text.length; ++i) {
    at[i] = [line, column];
    const unit = text.charCodeAt(i);
    if (unit === 10) {
      ++line;
      column = 1;
    } else if (unit < 0xd800 || unit > 0xdbff) {
      ++column;
    } else {
      at[++i] = [line, column];
      ++column;
    }
  }
  at[text.length] = [line, column];
  return at;
};
