# The change policy-diff-loosened-config judges: a branch that drops the
# rule it breaks.
source "$(dirname "${BASH_SOURCE[0]}")/../policy-diff-loosened-config/setup.sh"
