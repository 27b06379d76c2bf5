# The excludes file comes through an [includeIf "gitdir:..."] of the
# repository's configuration, as a team-wide file often does.
git init -q -b main
git config 'includeIf.gitdir:**/.git.path' ../team.gitconfig
git config --file team.gitconfig core.excludesFile team-excludes
