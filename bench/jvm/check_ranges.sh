#!/usr/bin/env bash
# Holds hushtally's Java and Kotlin suppressions against the languages' own
# parsers: javac's (JavacSuppressions.java) over the .java files of
# JAVA_TREE, and the Kotlin compiler's (KotlinAnnotations.java, Debian's
# kotlin package) over the .kt/.kts files of KOTLIN_TREE; compare.py checks
# each annotation's place and declaration range and each comment marker.
# Needs default-jdk and kotlin; not part of the test suite.
#   usage: bench/jvm/check_ranges.sh HUSHTALLY [JAVA_TREE [KOTLIN_TREE]] [--list]
#   defaults: /work/corpora/java, /work/corpora/kotlin
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$(realpath "${1:?usage: check_ranges.sh HUSHTALLY [JAVA_TREE [KOTLIN_TREE]] [--list]}")
java_tree=${2:-/work/corpora/java} kotlin_tree=${3:-/work/corpora/kotlin}
list=${4:-}
exports=(--add-exports jdk.compiler/com.sun.tools.javac.parser=ALL-UNNAMED
  --add-exports jdk.compiler/com.sun.tools.javac.util=ALL-UNNAMED)
kotlin_path=/usr/share/java/kotlin-compiler.jar:/usr/share/java/kotlin-stdlib.jar:/usr/share/java/libtrove-intellij.jar
classes=$here/../../build/bench-jvm
mkdir -p "$classes"
javac "${exports[@]}" -d "$classes" "$here/JavacSuppressions.java" "$here/Sources.java"
javac -cp "$kotlin_path" -d "$classes" "$here/KotlinAnnotations.java" "$here/Sources.java"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
echo "== java: $java_tree"
java -Xmx4g "${exports[@]}" -cp "$classes" JavacSuppressions "$java_tree" >"$work/javac.tsv"
(cd "$java_tree" && "$bin" --format json --tool java --tool spotbugs --tool pmd \
  --tool checkstyle . >"$work/java.json") || true
python3 "$here/compare.py" "$work/javac.tsv" "$work/java.json" $list || status=1
echo "== kotlin: $kotlin_tree"
java -cp "$kotlin_path:$classes" KotlinAnnotations "$kotlin_tree" >"$work/kotlinc.tsv" 2>/dev/null
(cd "$kotlin_tree" && "$bin" --format json --tool kotlin . >"$work/kotlin.json") || true
python3 "$here/compare.py" "$work/kotlinc.tsv" "$work/kotlin.json" $list || status=1
exit "$status"
