# Valid JSON, then a NUL and entries git would show as binary.
printf '{"version": 1, "entries": []}\n\0{"version": 1, "entries": [{"path": "app.py", "tool": "ruff", "scope": "line", "rules": [], "raw": "# noqa"}]}\n' >base.json
