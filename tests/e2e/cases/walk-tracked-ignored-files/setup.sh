# Ignore files never hide what the index tracks: a file force-added under an
# ignored directory, one listed in .gitignore and force-added, and one a
# change lists in .ignore are scanned; ignored files that are not tracked
# stay out; a tracked hidden file follows --hidden and a tracked file under
# --exclude stays excluded.
git init -q -b main
mkdir -p src build vendor .config
printf 'import os  # noqa: F401\n' >src/app.py
printf '// @ts-ignore\nlet x: number = "a";\n' >src/listed.ts
printf 'x = 1  # type: ignore\n' >build/generated.py
printf 'y = 1  # noqa: E1\n' >build/untracked.py
printf 'z = 1  # noqa: E2\n' >forced.py
printf 'v = 1  # noqa: E3\n' >vendor/lib.py
printf 'h = 1  # noqa: E4\n' >.config/tool.py
printf 'build/\nforced.py\nvendor/\n' >.gitignore
git add .gitignore src/app.py src/listed.ts .config/tool.py
git add -f build/generated.py forced.py vendor/lib.py
git commit -q -m base
printf 'src/listed.ts\n' >.ignore
printf 'w = 1  # noqa: E5\n' >src/new.py
