# No commit yet: the work tree is compared with the empty tree, as after
# the first commit it is compared with HEAD. app.py was staged, then
# edited; new.py is only marked with git add -N; loose.py is untracked.
git init -q -b main
printf 'x = 1\n' >app.py
git add app.py
printf 'x = 1\ny = f()  # noqa: E501\n' >app.py
printf 'z = g()  # type: ignore\n' >new.py
git add -N new.py
printf 'w = h()  # type: ignore\n' >loose.py
