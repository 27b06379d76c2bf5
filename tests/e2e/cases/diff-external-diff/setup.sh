# An external diff, set in the repository and in the environment, would
# print nothing git can read: every new suppression would go unseen.
git init -q -b main
printf 'a = 1\n' >app.py
git add -A
git commit -q -m base
git config diff.external true
printf 'a = 1\nb = f()  # noqa: E501\n' >app.py
