# The same names the human report case makes.
source "$(dirname "${BASH_SOURCE[0]}")/../human-workflow-command-paths/setup.sh"
