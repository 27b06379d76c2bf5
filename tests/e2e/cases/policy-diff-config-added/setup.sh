git init -q -b main
printf 'a = 1\n' >app.py
git add -A
git commit -q -m base
cat >hushtally.toml <<'TOML'
[[rule]]
name = "none-allowed"
deny = true
TOML
git add hushtally.toml
printf 'b = 2  # noqa: F401\n' >>app.py
