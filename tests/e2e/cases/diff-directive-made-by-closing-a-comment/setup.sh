# The directive on line 2 stood inside a block comment; the change closes
# that comment on line 1 and leaves line 2 as it was. It is a directive
# now, which it was not before: added.
git init -q -b main
printf '/* TODO\n// eslint-disable-next-line no-console\n*/\nconsole.log(1);\n' >app.js
git add app.js
git commit -q -m base
printf '/* TODO */\n// eslint-disable-next-line no-console\n\nconsole.log(1);\n' >app.js
