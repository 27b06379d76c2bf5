# An edit beside the settings, and the settings reflowed: nothing is new.
git init -q -b main
cat >pyproject.toml <<'TOML'
[project]
version = "1.0"

[tool.ruff.lint]
ignore = ["E501", "W291"]  # formatter's job
TOML
git add -A
git commit -q -m base
cat >pyproject.toml <<'TOML'
[project]
version = "1.1"

[tool.ruff.lint]
ignore = [  # formatter's job
  "W291",
  "E501",
]
TOML
