# --config names a file of the repository: the base's is read.
git init -q -b main
mkdir ci
printf '[[rule]]\nname = "why"\nrequire-reason = true\n' >ci/strict.toml
printf 'a = 1\n' >app.py
git add -A
git commit -q -m base
git checkout -q -b feature
printf 'gate = "none"\n' >ci/strict.toml
printf 'b = 2  # noqa: F401\n' >>app.py
git commit -q -am loosen
