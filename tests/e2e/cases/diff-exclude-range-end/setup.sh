# A range's end is read from git, not the work tree; --exclude leaves its
# vendored file out all the same.
git init -q -b main
mkdir -p vendor src
printf 'v = 1\n' >vendor/lib.py
printf 's = 1\n' >src/app.py
git add -A
git commit -q -m v1
git tag v1
printf 'v = 1  # noqa: E501\n' >vendor/lib.py
printf 's = 1  # noqa: F401\n' >src/app.py
git commit -q -am v2
git tag v2
