# One commit, then a work-tree change that touches a directive in every way.
git init -q -b main
cat >app.py <<'PY'
reason_added = f()  # noqa: E501
spacer_1 = 1
reason_changed = f()  # noqa: E501  # old reason
spacer_2 = 1
reason_removed = f()  # noqa: E501  # soon gone
spacer_3 = 1
code_only = f()  # noqa: E501  # kept
spacer_4 = 1
rules_changed = f()  # noqa: E501
spacer_5 = 1
untouched = f()  # noqa: E501
spacer_6 = 1
PY
git add -A
git commit -q -m base
cat >app.py <<'PY'
reason_added = f()  # noqa: E501  # long URL
spacer_1 = 1
reason_changed = f()  # noqa: E501  # new reason
spacer_2 = 1
reason_removed = f()  # noqa: E501
spacer_3 = 1
code_only = g()  # noqa: E501  # kept
spacer_4 = 1
rules_changed = f()  # noqa: E501, W291  # long URL
spacer_5 = 1
untouched = f()  # noqa: E501
spacer_6 = 2
brand_new = f()  # noqa: F401
PY
