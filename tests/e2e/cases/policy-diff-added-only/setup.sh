git init -q -b main
cat >hushtally.toml <<'TOML'
[[rule]]
name = "why"
require-reason = true
TOML
printf 'a = 1  # noqa: E501\n' >app.py
git add -A
git commit -q -m base
printf 'b = 2  # noqa: F401\nc = 3  # noqa: E501  # kept for the API\n' >>app.py
