# The branch drops the end of a justified region, widening it.
git init -q -b main
cat >hushtally.toml <<'TOML'
[[rule]]
name = "no-widening"
deny = true
changes = ["widened"]
message = "Give the reason for all it now silences."
TOML
cat >app.js <<'JS'
/* eslint-disable no-console -- legacy logging */
console.log(1);
/* eslint-enable */
f();
JS
git add -A
git commit -q -m base
git checkout -q -b feature
cat >app.js <<'JS'
/* eslint-disable no-console -- legacy logging */
console.log(1);
f();
JS
git commit -q -am widen
