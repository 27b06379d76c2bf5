# The change adds a suppression that was to go in January.
git init -q -b main
printf 'a = 1\n' >app.py
git add -A
git commit -q -m base
printf 'a = 1\nb = f()  # noqa: E501 # flaky upstream, until 2027-01-05\nc = f()  # noqa: E501 # until 2027-06-30\n' >app.py
