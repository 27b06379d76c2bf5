# A checkout another user owns, as in a CI container: git refuses it, and
# says why. Only root can give a directory away here.
if [[ $(id -u) != 0 ]]; then exit 77; fi
git init -q -b main
printf 'a = 1\n' >app.py
git add -A
git commit -q -m base
printf 'a = f()  # noqa: E501\n' >app.py
chown -R 65534:65534 .
