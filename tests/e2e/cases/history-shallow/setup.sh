# A clone of the last two of five commits: --history 5 reaches back past
# what the clone holds, which git alone cannot tell from the root.
origin=$HOME/origin
mkdir -p "$origin"
(cd "$origin" && source "$(dirname "${BASH_SOURCE[0]}")/../../history_repo.sh")
git clone -q --depth 2 "file://$origin" .
