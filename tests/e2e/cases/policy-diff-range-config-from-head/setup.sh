# A range's own side is its end, read from git: the work tree is main.
git init -q -b main
printf 'a = 1\n' >app.py
git add -A
git commit -q -m base
git checkout -q -b feature
printf '[[rule]]\nname = "why"\nrequire-reason = true\n' >hushtally.toml
printf 'b = 2  # noqa: F401\n' >>app.py
git add -A
git commit -q -m policy
git checkout -q main
