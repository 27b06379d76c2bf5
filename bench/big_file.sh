#!/usr/bin/env bash
# Scans single generated files of several hundred megabytes, each holding
# millions of comments, with a Release build, and reports the time and the
# peak resident memory next to the file's size. Too slow for the test
# suite; run it by hand after changing the reader, the lexer or a scanner.
#   usage: bench/big_file.sh [MEGABYTES]    (default 300)
# Shapes: plain comments (nothing to report) in Python, JavaScript, Rust
# and shell; a block comment that never closes; one line with no line feed;
# and every line a directive (millions of suppressions in the report).
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
megabytes=${1:-300}
build=$repo/build/bench-release
# Warnings stay warnings here: an optimiser's false alarm must not stop a
# measurement.
if ! log=$(cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DHUSHTALLY_TESTS=OFF -DHUSHTALLY_WERROR=OFF 2>&1 &&
  cmake --build "$build" --target hushtally 2>&1); then
  echo "$log" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# make NAME LINE: NAME filled with LINE repeated up to MEGABYTES.
make() {
  python3 - "$work/$1" "$2" "$megabytes" <<'PY'
import sys
path, line, megabytes = sys.argv[1], sys.argv[2].encode().decode("unicode_escape").encode(), int(sys.argv[3])
chunk = line * ((1 << 20) // len(line) + 1)
with open(path, "wb") as out:
    written = 0
    while written < megabytes << 20:
        out.write(chunk)
        written += len(chunk)
PY
}

make comments.py 'x = 1  # a plain comment, nothing to report\n'
make comments.js 'f(x); // a plain comment, nothing to report\n'
make comments.rs 'let x = (1); // a plain comment; nothing [to] report\n'
make comments.sh 'echo "$x" # a plain comment, nothing to report\n'
make unclosed.js '/* one comment that never closes\n'
make one_line.py '# the same comment on one endless line '
make noqa.py 'x = 1  # noqa: E501\n'
make eslint.js 'f(); // eslint-disable-line no-console -- why\n'

printf '%-14s %9s %8s %10s %7s %s\n' file MiB seconds 'peak MiB' ratio found
for name in comments.py comments.js comments.rs comments.sh unclosed.js \
  one_line.py noqa.py eslint.js; do
  size=$(stat -c %s "$work/$name")
  # One report line per suppression, counted as it streams out.
  found=$( (/usr/bin/time -f '%e %M' -o "$work/time" "$build/hushtally" \
    "$work/$name" 2>/dev/null || true) | wc -l)
  read -r seconds peak_kib <"$work/time"
  awk -v n="$name" -v s="$size" -v t="$seconds" -v p="$peak_kib" -v f="$found" \
    'BEGIN { printf "%-14s %9.1f %8.2f %10.1f %7.2f %d\n", n, s / 1048576, t, p / 1024, p * 1024 / s, f }'
done
