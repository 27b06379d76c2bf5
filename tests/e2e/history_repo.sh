# The small history the --history cases read, sourced by their setup.sh:
# five commits on five days, with a rename, a deletion, an extensionless
# script, an expired justification and suppressions paid down.
set -euo pipefail
commit() {
  export GIT_AUTHOR_DATE="2024-03-0$1T09:00:00+01:00"
  export GIT_COMMITTER_DATE="$GIT_AUTHOR_DATE"
  git add -A
  git commit -q -m "$2"
}
git init -q -b main
mkdir -p src web scripts
printf 'import os  # noqa: F401\n' >src/app.py
printf '// eslint-disable-next-line no-console\nconsole.log(1);\n' >web/main.js
commit 1 start
printf 'x = f()  # type: ignore[attr-defined]  # stub, until 2020-01-01\n' \
  >>src/app.py
printf 'y = g()  # noqa: E501\n' >src/util.py
commit 2 'more python'
git mv web/main.js web/index.js
printf '// @ts-ignore\nconst n: number = "1";\n' >web/types.ts
commit 3 'rename, and types'
printf '#!/bin/sh\n# shellcheck disable=SC2086\necho $1\n' >scripts/deploy
rm web/types.ts
commit 4 'a script, and no more types'
printf 'import os\nx = f()  # type: ignore[attr-defined]  # stub, until 2020-01-01\n' \
  >src/app.py
commit 5 'paid down'
