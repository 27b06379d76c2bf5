# A textconv driver that drops the first line shifts every hunk up by one:
# the new suppression on line 3 would be looked for on line 2.
git init -q -b main
printf 'a = 1\nb = 1\n' >app.py
printf '*.py diff=shift\n' >.gitattributes
git add -A
git commit -q -m base
git config diff.shift.textconv 'sed 1d'
printf 'a = 1\nb = 1\nc = f()  # noqa: E501\n' >app.py
