// A quote inside a regular-expression literal opens no string, so the
// directives after it are read; comment markers inside one are no comment.
const nonEscapedDoubleQuoteRe = /(?<!\\)"/g;
const brackets = /[/()[\]{}"']/;

// eslint-disable-next-line no-console
console.log(nonEscapedDoubleQuoteRe, brackets);

const looksLikeADirective = /\/\/ eslint-disable-line/;
const halves = total / count / 2; // eslint-disable-line no-mixed-operators

export function label(count) {
  return count > 1 ? 'items' : "item"; // eslint-disable-line quotes
}
