# The change rewrites the line under an eslint-disable-next-line and under
# a biome-ignore, leaving both directives as they were.
git init -q -b main
printf '// eslint-disable-next-line no-console -- the CLI prints\nconsole.log(1);\n// biome-ignore lint/suspicious/noDebugger: kept for now\ndebugger;\n' >app.js
git add app.js
git commit -q -m base
printf '// eslint-disable-next-line no-console -- the CLI prints\nconsole.log(secret);\n// biome-ignore lint/suspicious/noDebugger: kept for now\ndebugger; debugger;\n' >app.js
