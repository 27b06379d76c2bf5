# The change adds a rule to Ruff's ignore list, widens a per-file pattern,
# drops a mypy code, edits the reason of a ShellCheck code, disables
# Pyright's checking, and moves an entry it keeps: only what switches more
# off, and the reason edited, are reported.
git init -q -b main
cat >pyproject.toml <<'TOML'
[tool.ruff.lint]
ignore = ["E501"]

[tool.ruff.lint.per-file-ignores]
"tests/unit/**" = ["S101"]
"docs/*.py" = ["D100"]

[tool.mypy]
disable_error_code = ["misc", "attr-defined"]
TOML
printf 'disable=SC2086 # old reason\ndisable=SC2034\n' >.shellcheckrc
git add -A
git commit -q -m base
cat >pyproject.toml <<'TOML'
[tool.ruff.lint]
ignore = [
  "E501",
  "F401",  # re-exports
]

[tool.ruff.lint.per-file-ignores]
"docs/*.py" = ["D100"]
"tests/**" = ["S101"]

[tool.mypy]
disable_error_code = ["misc"]

[tool.pyright]
typeCheckingMode = "off"
TOML
printf 'disable=SC2086 # new reason\ndisable=SC2034\n' >.shellcheckrc
