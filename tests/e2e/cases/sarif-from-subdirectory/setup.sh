# A repository whose file sub/s.py is scanned from sub/, by name and by a
# path that climbs out and back in.
git init -q
mkdir -p sub lib
echo 'x = 1  # noqa: E501' >sub/s.py
echo 'y = 2  # type: ignore' >lib/l.py
