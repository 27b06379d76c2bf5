# The accepted suppression moves into a class and is re-indented, so the
# diff shows its line as rewritten; the baseline still holds it. A copy of
# it added below is new.
git init -q -b main
printf 'def main():\n    x = 1  # noqa: E501\n' >app.py
git add -A
git commit -q -m base
cat >base.json <<'EOF'
{
  "version": 1,
  "entries": [
    {"path": "app.py", "tool": "ruff", "scope": "line", "rules": ["E501"], "raw": "# noqa: E501"}
  ]
}
EOF
printf 'import os\n\n\nclass App:\n    def main(self):\n        x = 1  # noqa: E501\n        y = 2  # noqa: E501\n' >app.py
