# The change deletes the line a @ts-ignore was written for: it now
# silences the next one. The comment says what widened and by how much.
git init -q -b main
printf '// @ts-ignore\nconst a: number = "x";\nconst b: number = "y";\n' >app.ts
printf 'const x = 1;\n/* eslint-disable no-console */\nconsole.log(x);\n/* eslint-enable no-console */\nconsole.log(1);\n' >log.js
git add -A
git commit -q -m base
printf '// @ts-ignore\nconst b: number = "y";\n' >app.ts
printf 'const x = 1;\n/* eslint-disable no-console */\nconsole.log(x);\nconsole.log(1);\n' >log.js
