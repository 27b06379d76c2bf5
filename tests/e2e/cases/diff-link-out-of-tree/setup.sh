# A change that adds a link to a file outside the work tree: the file it
# points to holds a directive, but nothing of it may be read, let alone
# shown in an excerpt.
git init -q -b main
git commit -q --allow-empty -m base
printf 'password = "hunter2"  # noqa: S105\n' >"$HOME/outside.cfg"
ln -s "$HOME/outside.cfg" leak.py
printf 'x = 1  # noqa\n' >ok.py
git add -A
