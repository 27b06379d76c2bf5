# main holds a regex literal with a double quote; the change adds a
# @ts-ignore a few lines below it, which the review gate must see.
git init -q -b main
mkdir src
cat >src/escape.ts <<'TS'
const nonEscapedDoubleQuoteRe = /(?<!\\)"/g;
const notADirective = /\/\* @ts-ignore \*\//;

export function escape(text: string): string {
  return text.replace(nonEscapedDoubleQuoteRe, '\\"');
}
TS
git add -A
git commit -q -m base
git checkout -q -b feature
cat >src/escape.ts <<'TS'
const nonEscapedDoubleQuoteRe = /(?<!\\)"/g;
const notADirective = /\/\* @ts-ignore \*\//;

export function escape(text: string): string {
  // @ts-ignore the typings lag behind
  return text.replaceAll(nonEscapedDoubleQuoteRe, '\\"');
}
TS
git commit -q -am feature
