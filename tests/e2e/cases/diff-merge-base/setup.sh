# With --diff-base main the change is measured from where the branch forked:
# what main gained afterwards is not this branch's change.
git init -q -b main
printf 'a = 1\n' >shared.py
git add -A
git commit -q -m base
git checkout -q -b feature
printf 'a = f()  # noqa: E501\n' >shared.py
git commit -q -am feature
git checkout -q main
printf 'later = f()  # noqa: F401\n' >later.py
git add -A
git commit -q -m 'main moves on'
git checkout -q feature
