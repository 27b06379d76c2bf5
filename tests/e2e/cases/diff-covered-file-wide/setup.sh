# Lines added under file-wide suppressions the change left alone: mypy's
# ignore-errors, TypeScript's @ts-nocheck and a crate's #![allow(...)].
git init -q -b main
printf '# mypy: ignore-errors\nx = 1\n' >legacy.py
printf '// @ts-nocheck\nexport const a = 1;\n' >legacy.ts
printf '#![allow(dead_code)]\nfn a() {}\n' >lib.rs
git add -A
git commit -q -m base
printf '# mypy: ignore-errors\nx = 1\ny: int = "y"\n' >legacy.py
printf '// @ts-nocheck\nexport const a = 1;\nexport const b: number = "b";\nexport const c = 3;\n' >legacy.ts
printf '#![allow(dead_code)]\nfn a() {}\nfn b() {}\n' >lib.rs
