# a\b.py is a name of its own beside a/b.py: each keeps its path and its
# own hunks.
git init -q -b main
mkdir a
printf 'x = 1\n' >a/b.py
git add -A
git commit -q -m base
printf 'x = 1\ny = f()  # noqa: E501\n' >a/b.py
printf 'z = g()  # type: ignore\n' >'a\b.py'
git add -A
