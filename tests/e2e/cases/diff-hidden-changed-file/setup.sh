# A changed file under .github is in the change with or without --hidden.
git init -q -b main
mkdir -p .github/workflows
printf 'on: push\n' >.github/workflows/ci.yml
git add -A
git commit -q -m base
printf 'on: push\n# wordwarden: ignore[secret-scan] public test key\nkey: abc\n' >.github/workflows/ci.yml
