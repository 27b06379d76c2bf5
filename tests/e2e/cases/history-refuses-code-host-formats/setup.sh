# The small history of tests/e2e/history_repo.sh.
source "$(dirname "${BASH_SOURCE[0]}")/../../history_repo.sh"
