# The change touches files under two vendor/ directories and src/; the
# pattern leaves the vendored ones out of the gate, as it does in a walk.
git init -q -b main
mkdir -p src/vendor vendor
printf 'x = 1\n' >src/app.py
printf 'y = 2\n' >src/vendor/lib.py
printf 'z = 3\n' >vendor/z.py
git add -A
git commit -q -m base
printf 'x = 1  # noqa: E501\n' >src/app.py
printf 'y = 2  # noqa: F401\n' >src/vendor/lib.py
printf 'z = 3  # type: ignore\n' >vendor/z.py
