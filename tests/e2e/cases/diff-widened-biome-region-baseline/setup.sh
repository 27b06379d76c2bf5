# The change removes a biome-ignore-end. The baseline accepted the region
# as it was; widened, it is reported all the same.
git init -q -b main
printf 'debugger;\n// biome-ignore-start lint/suspicious/noDebugger: legacy\ndebugger;\n// biome-ignore-end lint/suspicious/noDebugger: legacy\ndebugger;\n' >app.js
git add app.js
git commit -q -m base
sed -i '4d' app.js
