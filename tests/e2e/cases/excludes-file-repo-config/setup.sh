# The repository's own configuration names an excludes file; what it lists
# is ignored as git ignores it.
git init -q -b main
git config core.excludesFile local-excludes
