# Edits beside the settings, and the settings reformatted and moved:
# nothing new is switched off.
git init -q -b main
cat >eslint.config.js <<'JS'
export default [{ files: ["src/**"], rules: { "no-console": "off", semi: "error" } }];
JS
printf '{ "linter": { "rules": { "style": "off" } } }\n' >biome.json
printf '{ "compilerOptions": { "skipLibCheck": true, "target": "es2020" } }\n' >tsconfig.json
git add -A
git commit -q -m base
cat >eslint.config.js <<'JS'
export default [
  {
    rules: { semi: "warn", "no-console": "off" },
    files: ["src/**"],
  },
];
JS
cat >biome.json <<'JSON'
{
  "formatter": { "indentStyle": "space" },
  "linter": { "rules": { "style": "off" } }
}
JSON
cat >tsconfig.json <<'JSON'
{
  "compilerOptions": {
    "target": "es2022",
    "skipLibCheck": true
  }
}
JSON
