# Without --diff-base the change is the tracked work tree against HEAD: a
# new file counts once it is added, git add -N included; an untracked one
# does not.
git init -q -b main
printf 'a = 1\n' >app.py
git add -A
git commit -q -m base
printf 'n = f()  # noqa: E501\n' >intended.py
git add -N intended.py
printf 's = f()  # noqa: E501\n' >staged.py
git add staged.py
printf 'u = f()  # noqa: E501\n' >untracked.py
