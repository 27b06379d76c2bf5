# main denies @ts-ignore; the branch drops that rule and adds one.
git init -q -b main
cat >hushtally.toml <<'TOML'
[[rule]]
name = "no-ts-ignore"
deny = true
directives = ["@ts-ignore"]

[[rule]]
name = "why"
require-reason = true

TOML
cat >app.ts <<'TS'
// @ts-expect-error -- the types lag the API
export const a: number = "a";
TS
git add -A
git commit -q -m base
git checkout -q -b feature
cat >hushtally.toml <<'TOML'
gate = "none"
TOML
cat >>app.ts <<'TS'
// @ts-ignore
export const b: number = "b";
TS
git commit -q -am loosen
