# The change deletes one file and only removes lines from another: nothing
# can be new, so nothing is reported, even with --fail-if-found.
git init -q -b main
printf 'x = f()  # noqa: E501\n' >gone.py
printf 'a = f()  # noqa: E501\nb = f()  # noqa: E501\n' >shrunk.py
git add -A
git commit -q -m base
rm gone.py
printf 'a = f()  # noqa: E501\n' >shrunk.py
