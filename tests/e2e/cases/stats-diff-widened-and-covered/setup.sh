# The totals of a change that widens one region, adds code under a
# file-wide suppression and adds a directive.
git init -q -b main
printf '/* eslint-disable no-console */\nconsole.log(1);\n/* eslint-enable no-console */\nconsole.log(2);\n' >app.js
printf '# mypy: ignore-errors\nx = 1\n' >legacy.py
git add -A
git commit -q -m base
printf '/* eslint-disable no-console */\nconsole.log(1);\nconsole.log(2);\n' >app.js
printf '# mypy: ignore-errors\nx = 1\ny = f()  # noqa: E501\n' >legacy.py
