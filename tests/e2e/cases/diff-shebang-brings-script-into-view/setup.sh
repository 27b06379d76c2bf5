# A file without an extension or a shebang is of no language; the change
# adds a shebang line and nothing else, and every directive below it is
# new to the scan.
git init -q -b main
printf 'set -e\n# shellcheck disable=SC2086\necho $1\n' >deploy
git add -A
git commit -q -m base
printf '#!/bin/bash\nset -e\n# shellcheck disable=SC2086\necho $1\n' >deploy
