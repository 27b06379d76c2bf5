# The branch main is gone, but a directory main/ exists: git diff would
# read the base as a path and compare nothing.
git init -q -b trunk
mkdir main
printf 'x = 1\n' >main/notes.py
printf 'a = 1\n' >app.py
git add -A
git commit -q -m base
printf 'a = f()  # noqa: E501\n' >app.py
