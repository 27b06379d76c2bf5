git init -q -b main
cat >hushtally.toml <<'TOML'
baseline = "accepted.json"

[[rule]]
name = "why"
require-reason = true
TOML
printf '{"version": 1, "entries": []}\n' >accepted.json
printf 'a = 1\n' >app.py
git add -A
git commit -q -m base
printf 'b = 2  # noqa: F401\n' >>app.py
# The change accepts its own suppression in the work tree's baseline.
cat >accepted.json <<'JSON'
{"version": 1, "entries": [
{"path": "app.py", "tool": "ruff", "scope": "line", "rules": ["F401"], "raw": "# noqa: F401"}
]}
JSON
