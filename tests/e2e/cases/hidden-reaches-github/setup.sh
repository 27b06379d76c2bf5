# A repository's own store is never walked, hidden entries or not.
mkdir -p .git/hooks
printf '#!/bin/sh\n# shellcheck disable=SC2086\necho $1\n' >.git/hooks/pre-commit.sh
