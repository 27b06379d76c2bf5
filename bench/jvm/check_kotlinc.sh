#!/usr/bin/env bash
# Asks the Kotlin compiler (Debian's kotlin package) which forms of @Suppress
# it honours: bench/jvm/kotlinc/Suppress.kt has one unchecked cast per form,
# and every line the compiler still warns about is a form it ignores. Seen
# with kotlinc 1.3.31: it warns on lines 1 (no annotation), 16 ("all") and
# 24 (@SuppressWarnings), and honours the exact and the lower-case name,
# `names = [...]`, "warnings", @kotlin.Suppress and an annotated expression.
# Not part of the test suite.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
kotlinc "$here/kotlinc/Suppress.kt" -d "$out" 2>&1 | grep 'warning: unchecked cast' |
  sed 's|.*/Suppress.kt:\([0-9]*\):.*|warned on line \1|'
