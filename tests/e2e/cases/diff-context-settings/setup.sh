# Wider context (GIT_DIFF_OPTS, diff.context) or merged hunks
# (diff.interHunkContext, from the environment's GIT_CONFIG_PARAMETERS)
# would take the untouched suppressions between and around the two edits
# for new ones.
git init -q -b main
cat >app.py <<'PY'
a = 1
kept_1 = f()  # noqa: E501
b = 1
kept_2 = f()  # noqa: E501
c = 1
PY
git add -A
git commit -q -m base
git config diff.context 5
cat >app.py <<'PY'
a = 2
kept_1 = f()  # noqa: E501
b = 1
kept_2 = f()  # noqa: E501
c = g()  # type: ignore
PY
