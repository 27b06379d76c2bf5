# A clone of one commit of feature, with one commit of main fetched: the
# fork point is not in the history, so nothing can say what feature
# changed. Comparing with main's tip instead would blame feature for the
# line main removed later.
export GIT_AUTHOR_DATE='2024-01-01T00:00:00Z'
export GIT_COMMITTER_DATE='2024-01-01T00:00:00Z'
origin=$HOME/origin
git init -q -b main "$origin"
printf 'x = f()  # noqa: E501\n' >"$origin/old.py"
printf 'a = 1\n' >"$origin/shared.py"
git -C "$origin" add -A
git -C "$origin" commit -q -m base
git -C "$origin" checkout -q -b feature
printf 'a = f()  # noqa: E501\n' >"$origin/shared.py"
git -C "$origin" commit -q -am feature
git -C "$origin" checkout -q main
printf 'x = 1\n' >"$origin/old.py"
git -C "$origin" commit -q -am 'main moves on'
git clone -q --depth 1 --branch feature "file://$origin" .
git fetch -q --depth 1 origin main:refs/remotes/origin/main
