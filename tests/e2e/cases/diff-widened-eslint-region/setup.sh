# Without touching a directive the change removes the end of one region
# (removed.js) and moves another's down (moved.js): both now silence code
# that was outside them. A justified region still fails the gate, which
# judges what a reason was given for. An end moved up (narrowed.js)
# widens nothing.
git init -q -b main
region() {
  printf 'const x = 1;\n/* eslint-disable no-console -- legacy logging */\n'
  printf 'console.log(x);\n%s\nconsole.log(1);\n%s\nconsole.log(2);\n' "$1" "$2"
}
region '/* eslint-enable no-console */' '' >removed.js
cp removed.js moved.js
cp removed.js narrowed.js
git add -A
git commit -q -m base
region '' '' | sed '/^$/d' >removed.js
region 'console.log(1.5);' '/* eslint-enable no-console */' >moved.js
printf 'const x = 1;\n/* eslint-disable no-console -- legacy logging */\n/* eslint-enable no-console */\nconsole.log(x);\n\nconsole.log(1);\n\nconsole.log(2);\n' >narrowed.js
