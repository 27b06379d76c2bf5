# The change adds a .gitattributes that calls its Python files binary and
# its JavaScript files no diff, a JavaScript file gets a NUL byte, and the
# repository sets a one-byte big-file threshold: git would print no hunks
# for any of them, yet their new suppressions are the change's.
git init -q -b main
printf 'x = 1\n' >app.py
printf 'f();\n' >app.js
printf 'y = 1\n' >other.py
git add -A
git commit -q -m base
git config core.bigFileThreshold 1
printf '*.py binary\n*.js -diff\n' >.gitattributes
printf 'x = 1\nx = f()  # noqa: E501\n' >app.py
printf 'f();\ng(); // eslint-disable-line no-console\n// \0\n' >app.js
printf 'y = 1  # type: ignore\n' >other.py
git add -A
