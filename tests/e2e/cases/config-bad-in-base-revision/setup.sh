# A fixed date makes the commit, whose id the message names, the same.
export GIT_AUTHOR_DATE=2026-01-01T00:00:00Z GIT_COMMITTER_DATE=2026-01-01T00:00:00Z
git init -q -b main
printf '[[rule]]\nname = "why"\nrequire-reason = yes\n' >hushtally.toml
printf 'a = 1\n' >app.py
git add -A
git commit -q -m base
printf '[[rule]]\nname = "why"\nrequire-reason = true\n' >hushtally.toml
