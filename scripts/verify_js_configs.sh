#!/usr/bin/env bash
# Checks hushtally's reading of the JavaScript tools' configuration files
# against the tools themselves, on the end-to-end fixtures: every rule
# hushtally reports switched off for a file is off in what ESLint prints for
# it (ESLint 9+ for flat configs, ESLint 8 for the legacy files), in what
# `tsc --showConfig` prints, and in what Biome lints; and a rule left on
# stays on. Not part of the test run: it needs the tools from npm.
#   usage: scripts/verify_js_configs.sh BINARY MODERN_DIR LEGACY_DIR [PYRIGHT_DIR]
# MODERN_DIR holds node_modules with eslint (9 or later), typescript and
# @biomejs/biome; LEGACY_DIR node_modules with eslint@8 and @eslint/js;
# PYRIGHT_DIR, if given, node_modules with pyright, for pyrightconfig.json.
set -euo pipefail
bin=$(realpath "$1") modern=$(realpath "$2") legacy=$(realpath "$3")
pyright_dir=${4:+$(realpath "$4")}
cases=$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/cases" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A fixture's tree in a fresh directory, its unscanned files put in place.
lay() {
  cd "$work"
  rm -rf "$work/tree"
  cp -R "$cases/$1/tree" "$work/tree"
  find "$work/tree" -name '*.unscanned' -exec sh -c 'mv "$1" "${1%.unscanned}"' _ {} \;
  cd "$work/tree"
}

# Whether the rules printed as JSON on stdin give `rule` the severity
# `want` (off or on).
severity_is() {
  python3 -c '
import json, sys
rule, want = sys.argv[1], sys.argv[2]
rules = json.load(sys.stdin).get("rules", {})
level = rules.get(rule, "error")  # absent: not switched off
level = level[0] if isinstance(level, list) else level
off = level in (0, "off")
sys.exit(0 if off == (want == "off") else 1)' "$1" "$2"
}

check() {  # description, command...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "MISMATCH: $what"; failed=1; fi
}

eslint_rule() {  # eslint, file, rule, off|on
  local out
  out=$("$1" --print-config "$2") || return 1
  severity_is "$3" "$4" <<<"$out"
}

# The flat config: ESLint 9+ with @eslint/js beside it.
lay tool-config-eslint-flat
mkdir -p node_modules/@eslint src/vendor dist web
ln -s "$modern/node_modules/eslint" node_modules/eslint
ln -s "$legacy/node_modules/@eslint/js" node_modules/@eslint/js
touch src/a.js src/vendor/v.js dist/b.js dist/keep.js web/w.js
eslint=$modern/node_modules/.bin/eslint
for rule in no-console eqeqeq no-undef; do
  check "flat: $rule off in src/a.js" eslint_rule "$eslint" src/a.js "$rule" off
  check "flat: $rule on in src/vendor/v.js (ignored there)" \
    eslint_rule "$eslint" src/vendor/v.js "$rule" on
done
check "flat: semi stays on" eslint_rule "$eslint" src/a.js semi on
check "flat: dist/b.js is not linted" \
  test "$("$eslint" --print-config dist/b.js)" = undefined
check "flat: dist/keep.js is linted" \
  test "$("$eslint" --print-config dist/keep.js)" != undefined
(cd web && check "flat: web/eslint.config.js wins, no-alert off" \
  eslint_rule "$eslint" w.js no-alert off)
(cd web && check "flat: web/eslint.config.ts is not read" \
  eslint_rule "$eslint" w.js no-undef on)

# The legacy files: ESLint 8.
lay tool-config-eslint-legacy
mkdir -p api lib/legacy tools ui
touch api/x.js lib/x.js lib/legacy/x.js tools/x.js ui/x.js a.test.js \
  a.e2e.test.js
export ESLINT_USE_FLAT_CONFIG=false
eslint=$legacy/node_modules/.bin/eslint
while read -r file rule want; do
  check "legacy: $rule $want in $file" eslint_rule "$eslint" "$file" "$rule" "$want"
done <<'ROWS'
a.test.js no-tabs off
a.test.js no-mixed-spaces-and-tabs off
a.test.js no-unused-expressions off
a.e2e.test.js no-unused-expressions on
api/x.js no-process-exit off
api/x.js camelcase off
lib/x.js no-var off
lib/x.js strict on
lib/legacy/x.js strict off
tools/x.js no-eval off
ui/x.js react/prop-types off
ui/x.js ignored-because-eslintrc-wins on
ROWS
unset ESLINT_USE_FLAT_CONFIG

# TypeScript: what tsc resolves, bases included.
lay tool-config-typescript
tsc=$modern/node_modules/.bin/tsc
option_is() {  # tsconfig, option, value
  local out
  out=$(cd "$(dirname "$1")" && "$tsc" --showConfig -p "$(basename "$1")") || return 1
  python3 -c '
import json, sys
options = json.load(sys.stdin).get("compilerOptions", {})
sys.exit(0 if json.dumps(options.get(sys.argv[1])) == sys.argv[2] else 1)' \
    "$2" "$3" <<<"$out"
}
mkdir -p packages/core/src packages/web/src
touch packages/core/src/a.ts packages/web/src/a.ts
while read -r file option value; do
  check "tsc: $option = $value in $file" option_is "$file" "$option" "$value"
done <<'ROWS'
tsconfig.base.json skipLibCheck true
packages/core/tsconfig.json noImplicitAny false
packages/core/tsconfig.json strictNullChecks false
packages/core/tsconfig.json checkJs false
packages/core/tsconfig.json allowJs true
packages/web/tsconfig.json skipLibCheck true
packages/web/tsconfig.json noImplicitAny true
ROWS

# Biome: what it reports on a file that breaks the rules.
lay tool-config-biome
biome=$modern/node_modules/.bin/biome
mkdir -p generated scripts app site
printf 'let a: any = 1;\ndebugger;\n[1].forEach((x) => x);\nconsole.log(a);\n' >t.ts
for f in generated/t.ts scripts/t.ts app/t.ts site/t.ts; do cp t.ts "$f"; done
lints() {  # file, rule, yes|no
  local out
  out=$("$biome" lint --max-diagnostics=100 "$1" 2>&1 || true)
  if grep -q "lint/$2" <<<"$out"; then [[ $3 == yes ]]; else [[ $3 == no ]]; fi
}
while read -r file rule want; do
  check "biome: $file lints $rule: $want" lints "$file" "$rule" "$want"
done <<'ROWS'
t.ts suspicious/noExplicitAny no
t.ts suspicious/noDebugger yes
t.ts complexity/noForEach no
scripts/t.ts suspicious/noDebugger yes
ROWS
check "biome: generated/ is not linted" \
  sh -c "! '$biome' lint generated/t.ts 2>&1 | grep -q 'lint/'"
(cd app && check "biome: app/ is not linted" \
  sh -c "! '$biome' lint t.ts 2>&1 | grep -q 'lint/'")

# Pyright: pyrightconfig.json read with its comments and trailing commas,
# winning over [tool.pyright] beside it.
compared=(tool-config-eslint-flat tool-config-eslint-legacy
  tool-config-typescript tool-config-biome)
if [[ -n $pyright_dir ]]; then
  lay tool-config-pyright
  pyright=(node "$pyright_dir/node_modules/pyright/index.js")
  mkdir -p src/gen
  printf 'import nosuchmod\nimport os\n' >src/a.py
  printf 'x: int = "s"\n' >src/gen/g.py
  printf 'x: int = "s"\n' >svc/s.py
  reports() {  # directory, rule, yes|no
    local out
    out=$(cd "$1" && "${pyright[@]}" 2>&1 || true)
    if grep -q "($2)" <<<"$out"; then [[ $3 == yes ]]; else [[ $3 == no ]]; fi
  }
  printf 'x: int = "s"\n' >src/b.py
  loads() {  # directory
    local out
    out=$(cd "$1" && "${pyright[@]}" --verbose 2>&1 || true)
    grep -q "Loading configuration file at $(cd "$1" && pwd)/pyrightconfig.json" <<<"$out" &&
      ! grep -q "Errors parsing" <<<"$out"
  }
  check "pyright: pyrightconfig.json loads" loads .
  check "pyright: svc/pyrightconfig.json loads" loads svc
  check "pyright: src/b.py is checked" reports . reportAssignmentType yes
  check "pyright: reportMissingImports stays on ([tool.pyright] unread)" \
    reports . reportMissingImports yes
  check "pyright: reportUnusedImport at warning stays on" \
    reports . reportUnusedImport yes
  check "pyright: src/gen is ignored" \
    sh -c "! (${pyright[*]} 2>&1 | grep -q 'gen/g.py:')"
  check "pyright: svc checks nothing" reports svc reportAssignmentType no
  mkdir -p tools
  printf 'import nosuchmod\n' >tools/t.py
  check "pyright: tools/ imports unchecked" \
    sh -c "! (${pyright[*]} 2>&1 | grep -q 'tools/t.py:1:8 - error')"
  compared+=(tool-config-pyright)
fi

# And hushtally on the same trees says what the checks above rely on.
for c in "${compared[@]}"; do
  lay "$c"
  check "hushtally: $c as its expected output" \
    sh -c "'$bin' 2>/dev/null | diff -u '$cases/$c/stdout' -"
done
exit "$failed"
