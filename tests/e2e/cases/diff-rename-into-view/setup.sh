# Files moved into view: from a directory --exclude leaves out, from a
# hidden one, from a name of no language and from another language. A full
# scan of the head reports what each holds, so the gate must too; a rename
# within view stays unchanged.
git init -q -b main
mkdir -p tests/fixtures .hidden src
printf 'a = f()  # noqa: E501\n' >tests/fixtures/a.py
printf 'b = f()  # type: ignore\n' >.hidden/b.py
printf 'c = f()  # noqa: F401\n' >notes.txt
printf 'd = 1  # noqa: E731\n' >tool.sh
printf 'e = f()  # noqa: E702\n' >src/stays.py
git add -A
git commit -q -m base
git mv tests/fixtures/a.py src/a.py
git mv .hidden/b.py src/b.py
git mv notes.txt src/helpers.py
git mv tool.sh src/tool.py
git mv src/stays.py src/moved.py
