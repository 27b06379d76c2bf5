# v1..v2 is what v2 changed: its text at v2 is read from git, whatever is
# checked out now. The work tree has moved on: line 2 holds another
# directive, which v1..v2 did not add.
git init -q -b main
printf 'a = 1\n' >app.py
git add -A
git commit -q -m v1
git tag v1
printf 'a = 1\nb = f()  # noqa: E501\n' >app.py
git commit -q -am v2
git tag v2
printf 'z = 1\nb = g()  # type: ignore\nc = 1\n' >app.py
git commit -q -am v3
printf 'z = 1\nb = g()  # type: ignore\nc = 1  # pyright: ignore\n' >app.py
