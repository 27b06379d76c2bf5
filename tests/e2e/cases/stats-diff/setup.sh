# --stats counts what the change added: two new suppressions and one whose
# justification changed; the untouched one is not counted.
git init -q -b main
mkdir -p src/app web
printf 'a = f()  # noqa: E501\nb = g()  # noqa: F401\n' >src/app/a.py
printf '// @ts-expect-error old reason\nconst n: number = "1";\n' >web/main.ts
git add -A
git commit -q -m base
printf 'a = f()  # noqa: E501\nb = g()  # noqa: F401 # re-exported\nc = h()  # type: ignore\n' >src/app/a.py
printf '// @ts-expect-error old reason\nconst n: number = "1";\n// eslint-disable-next-line no-console\nconsole.log(n);\n' >web/main.ts
