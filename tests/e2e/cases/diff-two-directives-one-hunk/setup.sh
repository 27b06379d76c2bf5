# Two rewritten lines in one hunk: only the second one's justification
# changed, so the first pairs with the first and the second with the second.
git init -q -b main
printf 'first = f()  # noqa: E501  # why\nsecond = f()  # noqa: E501\n' >app.py
git add -A
git commit -q -m base
printf 'first = g()  # noqa: E501  # why\nsecond = g()  # noqa: E501  # because\n' >app.py
