#!/usr/bin/env bash
# Runs Debian's checkstyle with the comment filters as bare modules set them
# up (checks.xml) on Filters.java, whose fields all break MemberName: the
# lines it still reports are those no filter silences. Seen with Checkstyle
# 8.36: 2, 6, 13, 17 and 19, which are the lines outside every range
# hushtally reports for Filters.java. Not part of the test suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
{ checkstyle -c checks.xml Filters.java || true; } | sed -n 's|.*Filters.java:\([0-9]*\):.*|reported line \1|p'
