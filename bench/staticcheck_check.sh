#!/usr/bin/env bash
# Holds hushtally's reading of staticcheck's //lint:ignore directives
# against staticcheck itself (Debian's go-staticcheck): on a fixture of
# directives in each position, every SA4017 problem (a call whose result is
# ignored, one per marked line) must be reported by staticcheck exactly
# when hushtally says no directive covers its line.
#   usage: bench/staticcheck_check.sh HUSHTALLY
set -euo pipefail
bin=$(realpath "${1:?usage: bench/staticcheck_check.sh HUSHTALLY}")
command -v go-staticcheck >/dev/null || { echo "needs go-staticcheck (apt install go-staticcheck)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/p"
cat >"$work/src/p/p.go" <<'GO'
package p

import (
	"fmt"
	"strings"
)

func f() {
	//lint:ignore SA4017 own line: the first line of the statement below only
	if true { strings.ToUpper("a")
		strings.ToUpper("b")
	}
	strings.ToUpper(fmt.Sprint(1,
		2)) //lint:ignore SA4017 trailing the last line: the statement's first
	strings.ToUpper("c")

	//lint:ignore SA4017 between blank lines: the next statement

	strings.ToUpper("d")
	strings.ToUpper("e")
	//lint:ignore SA4017 right below a statement, a blank line after: that one

	strings.ToUpper("f")
	//lint:ignore SA4017
	strings.ToUpper("g")
	//lint:ignore SA4017 
	strings.ToUpper("h")
	//lint:ignore  SA4017 two spaces: no check
	strings.ToUpper("i")
	//lint:ignore SA4017,SA4006 a list
	strings.ToUpper("j")
	//lint:ignore SA* a glob
	strings.ToUpper("k")
	// lint:ignore SA4017 a space after the slashes
	strings.ToUpper("l")
	/*lint:ignore SA4017 a block comment*/
	strings.ToUpper("m")
	s := `
	//lint:ignore SA4017 in a raw string
	`
	strings.ToUpper(s)
}
GO
cd "$work"
GOPATH=$work GO111MODULE=off GOCACHE=$work/cache go-staticcheck -checks SA4017 p \
  >"$work/staticcheck.txt" 2>&1 || true
"$bin" --format json --tool staticcheck src/p/p.go >"$work/ours.json"
python3 - "$work" <<'PY'
import json, re, sys
work = sys.argv[1]
lines = open(f"{work}/src/p/p.go").read().split("\n")
calls = {i + 1 for i, l in enumerate(lines) if "strings.ToUpper(" in l}
reported = {int(m.group(1)) for m in re.finditer(r"p\.go:(\d+):\d+: .*\(SA4017\)",
                                                 open(f"{work}/staticcheck.txt").read())}
covered = set()
for s in json.load(open(f"{work}/ours.json"))["ignores"]:
    end = s["suppressed"].get("end_line") or len(lines)
    covered.update(range(s["suppressed"]["start_line"], end + 1))
wrong = sorted(l for l in calls if (l in reported) == (l in covered))
for l in sorted(calls):
    print(f"line {l:2}: staticcheck {'reports' if l in reported else 'silent '}, "
          f"hushtally {'covers' if l in covered else 'does not cover'}: {lines[l - 1].strip()}")
print(f"{len(calls)} problem lines, {len(wrong)} disagreements")
sys.exit(1 if wrong else 0)
PY
