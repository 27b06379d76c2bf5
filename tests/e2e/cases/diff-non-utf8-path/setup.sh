# A changed file whose name is not UTF-8 cannot be scanned: an error in the
# report, while the rest of the change is still reported.
git init -q -b main
printf 'x = 1\n' >ok.py
git add -A
git commit -q -m base
printf 'x = f()  # noqa: E501\n' >ok.py
printf 'y = f()  # noqa: E501\n' >"$(printf 'bad\377.py')"
git add -A
