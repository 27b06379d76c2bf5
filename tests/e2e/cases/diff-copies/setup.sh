# With diff.renames=copies git pairs copy.py with app.py; copy.py must not
# take app.py's hunks, and a copy is a new file: all of it is new.
git init -q -b main
cat >app.py <<'PY'
a = f()  # noqa: E501
b = 1
c = 1
d = 1
e = 1
f = 1
g = 1
PY
git add -A
git commit -q -m base
git config diff.renames copies
cp app.py copy.py
printf 'h = 1\n' >>copy.py
sed -i 's/^d = 1$/d = g()  # type: ignore/' app.py
git add -A
