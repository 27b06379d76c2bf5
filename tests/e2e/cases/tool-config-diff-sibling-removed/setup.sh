# The change deletes ruff.toml, so Ruff now reads [tool.ruff] of
# pyproject.toml beside it: its ignore is added, though the text was there
# before. Which sibling won before is asked of the commit, not the disk.
git init -q -b main
printf '[lint]\nselect = ["E"]\n' >ruff.toml
printf '[tool.ruff.lint]\nignore = ["E501"]\n' >pyproject.toml
git add -A
git commit -q -m base
git rm -q ruff.toml
printf '# no ruff.toml any more\n[tool.ruff.lint]\nignore = ["E501"]\n' >pyproject.toml
