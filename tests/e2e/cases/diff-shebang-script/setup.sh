# A change to scripts without an extension (a justification edited, a
# directive added) and to a data file without one whose text looks like a
# directive.
git init -q -b main
mkdir -p bin
printf '#!/bin/bash\nset -e\n# shellcheck disable=SC2086\necho $1\n' >bin/release
printf 'plain text\n' >bin/NOTES
git add -A
git commit -q -m base
printf '#!/bin/bash\nset -e\n# shellcheck disable=SC2086  # split on purpose\necho $1\n' >bin/release
printf 'plain text\n# shellcheck disable=SC2086\n' >bin/NOTES
printf '#!/usr/bin/env python3\nimport os  # noqa: F401\n' >bin/tool
git add -A
