# The paths given with --diff select among the changed files.
git init -q -b main
mkdir -p src lib
printf 'a = 1\n' >src/a.py
printf 'b = 1\n' >lib/b.py
git add -A
git commit -q -m base
printf 'a = f()  # noqa: E501\n' >src/a.py
printf 'b = f()  # noqa: E501\n' >lib/b.py
