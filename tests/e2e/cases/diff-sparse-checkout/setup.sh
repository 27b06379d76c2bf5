# A sparse checkout of app/ only: tools/check.py, changed by the branch, is
# not on disk, and its content in the index is what the change made.
git init -q -b main
mkdir app tools
printf 'a = 1\n' >app/main.py
printf 't = 1\n' >tools/check.py
git add -A
git commit -q -m base
git checkout -q -b feature
printf 'a = f()  # noqa: E501\n' >app/main.py
printf 't = f()  # type: ignore\n' >tools/check.py
git commit -q -am feature
git sparse-checkout set app
