#!/usr/bin/env bash
# Runs hushtally and javac's parser (JavacSuppressions.java, built here) over
# the Java files of TREE and compares them with compare.py. Needs a JDK
# (Debian's default-jdk); not part of the test suite.
#   usage: bench/jvm/check_javac.sh HUSHTALLY [TREE] [--list]
#   default TREE: /work/corpora/java
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$(realpath "${1:?usage: check_javac.sh HUSHTALLY [TREE] [--list]}")
tree=${2:-/work/corpora/java}
list=${3:-}
exports=(--add-exports jdk.compiler/com.sun.tools.javac.parser=ALL-UNNAMED
  --add-exports jdk.compiler/com.sun.tools.javac.util=ALL-UNNAMED)
classes=$here/../../build/bench-javac
mkdir -p "$classes"
if [[ ! -f $classes/JavacSuppressions.class || $here/JavacSuppressions.java -nt $classes/JavacSuppressions.class ]]; then
  javac "${exports[@]}" -d "$classes" "$here/JavacSuppressions.java"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
java -Xmx4g "${exports[@]}" -cp "$classes" JavacSuppressions "$tree" >"$work/javac.tsv"
(cd "$tree" && "$bin" --format json --hidden --tool java --tool spotbugs --tool pmd \
  --tool checkstyle . >"$work/hushtally.json") || true
python3 "$here/compare.py" "$work/javac.tsv" "$work/hushtally.json" $list
