#!/usr/bin/env bash
# Holds the regions hushtally gives C#'s `#pragma warning` against Mono's C#
# compiler (Debian's mono-mcs): which warnings of FILE (default Regions.cs
# beside this script) the pragmas silence, by compiling it with them and
# with them blanked out, against the lines and ids hushtally's suppressions
# cover. Not part of the test suite.
#   usage: bench/csharp/pragmas/check_mcs.sh HUSHTALLY [FILE]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
hushtally=$(realpath "${1:?usage: check_mcs.sh HUSHTALLY [FILE]}")
file=$(realpath "${2:-$here/Regions.cs}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$file" "$work/With.cs"
sed 's/^[[:space:]]*#[[:space:]]*pragma[[:space:]].*$//' "$file" >"$work/Without.cs"
warnings() { (cd "$work" && mcs -warn:4 -out:"$1.exe" "$1.cs" 2>&1 || true) |
  sed -n 's/^[^(]*(\([0-9]*\),[0-9]*): warning \(CS[0-9]*\):.*/\1 \2/p' | sort -u; }
warnings With >"$work/with.txt"
warnings Without >"$work/without.txt"
(cd "$work" && "$hushtally" --format json --tool csharp With.cs) >"$work/report.json" || true
python3 - "$work" <<'PY'
import json, re, sys
work = sys.argv[1]
read = lambda name: {tuple(l.split()) for l in open(f"{work}/{name}") if l.strip()}
silenced = read("without.txt") - read("with.txt")
def compared(rule):
    return f"CS{int(rule):04d}" if rule.isdigit() else rule
covered = set()
for line, code in read("without.txt"):
    for s in json.load(open(f"{work}/report.json"))["ignores"]:
        end = s["suppressed"]["end_line"] or 10**9
        rules = [compared(r) for r in s["rules"]]
        if s["suppressed"]["start_line"] <= int(line) <= end and (not rules or code in rules):
            covered.add((line, code))
print(f"warnings without the pragmas: {len(read('without.txt'))}; the "
      f"compiler silences {len(silenced)}, hushtally's regions cover {len(covered)}")
for line, code in sorted(silenced ^ covered, key=lambda e: int(e[0])):
    side = "the compiler only" if (line, code) in silenced else "hushtally only"
    print(f"  line {line} {code}: {side}")
sys.exit(0 if silenced == covered else 1)
PY
