# main has two suppressions; the feature branch edits one's justification and
# adds more (see the second listing).
git init -q -b main
mkdir src
cat >src/app.py <<'PY'
import os  # noqa: F401
value = load()  # type: ignore[no-untyped-call]  # the stub is wrong
PY
git add -A
git commit -q -m base
git checkout -q -b feature
cat >src/app.py <<'PY'
import os  # noqa: F401
value = load()  # type: ignore[no-untyped-call]  # the stub is wrong, see #7
data = parse()  # type: ignore
url = "https://example.invalid/a/long/path"  # noqa: E501  # URLs do not wrap
PY
git commit -q -am feature
