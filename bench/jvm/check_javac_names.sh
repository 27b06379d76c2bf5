#!/usr/bin/env bash
# Asks javac and Eclipse's compiler (Debian's default-jdk and ecj) which
# names in @SuppressWarnings silence an unchecked cast: bench/jvm/javac/S.java
# has one cast per name, and the lines still warned about are the names a
# compiler ignores. Seen with javac 17.0.15: lines 3 (no annotation), 5
# ("all"), 6 ("ALL") and 7 ("Unchecked"): only the exact "unchecked"
# counts. With ecj 3.32: lines 3, 6 and 7: "all" counts too, "ALL" and
# "Unchecked" do not. Not part of the test suite.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "javac: warned on lines" $(javac -Xlint:unchecked -d "$out" "$here/javac/S.java" 2>&1 |
  sed -n 's|.*S.java:\([0-9]*\): warning: \[unchecked\].*|\1|p')
echo "ecj: warned on lines" $(ecj -1.8 -proc:none -warn:+unchecked -d none "$here/javac/S.java" 2>&1 |
  sed -n 's|.*WARNING in .*(at line \([0-9]*\)).*|\1|p' | sort -un)
