git init -q -b main
cat >hushtally.toml <<'TOML'
[[rule]]
name = "mypy-budget"
max = 2
tools = ["mypy"]
TOML
printf 'a = 1  # type: ignore\n' >old.py
printf 'b = 2  # type: ignore\n' >other.py
git add -A
git commit -q -m base
printf 'c = 3  # type: ignore\n' >>other.py
