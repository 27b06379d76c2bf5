# main...feature is what feature did since it forked, read from git while
# main is checked out; the excerpt shows feature's line, the text scanned.
git init -q -b main
printf 'a = 1\nb = 1\n' >app.py
git add -A
git commit -q -m base
git checkout -q -b feature
printf 'a = 1\nb = f()  # noqa: E501  # long URL\n' >app.py
git commit -q -am feature
git checkout -q main
printf 'a = 1\nb = 2\nc = 3\n' >app.py
git commit -q -am 'main moves on'
