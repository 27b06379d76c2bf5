#!/usr/bin/env bash
# Holds hushtally's Java and Kotlin lexers against the languages' own: every
# comment and annotation javac's scanner finds in the .java files of
# JAVA_TREE, and the Kotlin compiler's lexer (Debian's kotlin package) in the
# .kt/.kts files of KOTLIN_TREE, against bench/jvm/dump_comments (built with
# -DHUSHTALLY_BENCHMARKS=ON). Needs default-jdk and kotlin; not part of the
# test suite.
#   usage: bench/jvm/check_lexers.sh BUILD_DIR [JAVA_TREE [KOTLIN_TREE]] [--list]
#   defaults: /work/corpora/java, /work/corpora/kotlin
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath "${1:?usage: check_lexers.sh BUILD_DIR [JAVA_TREE [KOTLIN_TREE]]}")
java_tree=${2:-/work/corpora/java} kotlin_tree=${3:-/work/corpora/kotlin}
list=${4:-}
exports=(--add-exports jdk.compiler/com.sun.tools.javac.parser=ALL-UNNAMED
  --add-exports jdk.compiler/com.sun.tools.javac.util=ALL-UNNAMED)
kotlin_jar=/usr/share/java/kotlin-compiler.jar
classes=$build/bench-jvm
mkdir -p "$classes"
javac "${exports[@]}" -d "$classes" "$here/JavacSuppressions.java" "$here/Sources.java"
javac -cp "$kotlin_jar" -d "$classes" "$here/KotlinLexemes.java" "$here/Sources.java"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The files each reference reads: visible ones, as hushtally's walk has them.
listing() { find . -path '*/.*' -prune -o "$@" -type f -print | sed 's|^\./||' | LC_ALL=C sort; }
status=0
echo "== java: $java_tree"
(cd "$java_tree" &&
  java -Xmx4g "${exports[@]}" -cp "$classes" JavacSuppressions . --lexemes >"$work/java-ref.tsv" &&
  listing -name '*.java' | "$build/bench/dump_comments" >"$work/java.tsv")
python3 "$here/compare_lexers.py" "$work/java.tsv" "$work/java-ref.tsv" --root "$java_tree" $list || status=1
echo "== kotlin: $kotlin_tree"
(cd "$kotlin_tree" &&
  java -cp "$kotlin_jar:$classes" KotlinLexemes . >"$work/kotlin-ref.tsv" &&
  listing \( -name '*.kt' -o -name '*.kts' \) | "$build/bench/dump_comments" >"$work/kotlin.tsv")
python3 "$here/compare_lexers.py" "$work/kotlin.tsv" "$work/kotlin-ref.tsv" --root "$kotlin_tree" $list || status=1
exit "$status"
