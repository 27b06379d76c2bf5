# A walk skips hidden and ignored files; --diff takes every changed file
# git tracks, as a change to them is as much the change's as any other.
git init -q -b main
mkdir -p .config build
printf 'build/\n' >.gitignore
printf 'a = 1\n' >.config/tool.py
printf 'b = 1\n' >build/gen.py
git add -A
git add -f build/gen.py
git commit -q -m base
printf 'a = f()  # noqa: E501\n' >.config/tool.py
printf 'b = f()  # noqa: E501\n' >build/gen.py
