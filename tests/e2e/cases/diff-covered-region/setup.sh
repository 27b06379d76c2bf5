# Code added inside regions the change left alone: an unjustified eslint
# region fails the gate, a justified wordwarden block passes it.
git init -q -b main
printf 'const x = 1;\n/* eslint-disable no-console */\nconsole.log(x);\n/* eslint-enable no-console */\n' >app.js
printf '# wordwarden: ignore-block[tone] legacy copy\ngreeting = "hey"\n# wordwarden: ignore-end[tone]\n' >copy.py
git add -A
git commit -q -m base
printf 'const x = 1;\n/* eslint-disable no-console */\nconsole.log(x);\nconsole.log(token);\nconsole.log(key);\n/* eslint-enable no-console */\n' >app.js
printf '# wordwarden: ignore-block[tone] legacy copy\ngreeting = "hey"\nfarewell = "bye"\n# wordwarden: ignore-end[tone]\n' >copy.py
