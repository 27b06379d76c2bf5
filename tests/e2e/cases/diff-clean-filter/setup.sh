# The change routes app.py through a clean filter the checkout
# has configured (as Git LFS does): git compares a one-line stand-in, not
# the file, so its line numbers say nothing of the file's. Every
# suppression of such a file counts as added; plain.py, unfiltered, shows
# its one changed line.
git init -q -b main
printf 'a = 1\n' >app.py
printf 'k = 1  # noqa: E501\nl = 1  # type: ignore\n' >plain.py
git add -A
git commit -q -m base
git config filter.pointer.clean 'printf "version pointer\n"; cat >/dev/null'
git config filter.pointer.smudge cat
printf 'app.py filter=pointer\n' >.gitattributes
printf 'a = 1\nb = f()  # noqa: E501\nc = g()  # type: ignore\n' >app.py
printf 'k = 1  # noqa: E501\nl = 2  # type: ignore\n' >plain.py
git add -A
