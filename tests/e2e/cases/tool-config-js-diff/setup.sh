# The change switches one more ESLint rule off and edits a reason, widens
# a Biome override to more files, brings skipLibCheck in through a new
# base, and drops a TypeScript setting: only what switches more off, and
# the reason edited, are reported.
git init -q -b main
cat >eslint.config.js <<'JS'
export default [
  {
    files: ["src/**"],
    rules: {
      "no-console": "off", // old reason
    },
  },
];
JS
cat >biome.json <<'JSON'
{
  "overrides": [
    { "includes": ["scripts/**"],
      "linter": { "rules": { "suspicious": { "noConsole": "off" } } } }
  ]
}
JSON
cat >tsconfig.json <<'JSON'
{ "compilerOptions": { "strictNullChecks": false } }
JSON
printf '{ "compilerOptions": { "skipLibCheck": true } }\n' >base.json
git add -A
git commit -q -m base
cat >eslint.config.js <<'JS'
export default [
  {
    files: ["src/**"],
    rules: {
      "no-console": "off", // the CLI prints
      "no-alert": 0,
    },
  },
];
JS
cat >biome.json <<'JSON'
{
  "overrides": [
    { "includes": ["scripts/**", "tools/**"],
      "linter": { "rules": { "suspicious": { "noConsole": "off" } } } }
  ]
}
JSON
cat >tsconfig.json <<'JSON'
{ "extends": "./base.json", "compilerOptions": {} }
JSON
