# a\b.py and a/b.py are two files: their suppressions keep their own
# paths, and each excerpt shows its own file.
mkdir a
printf 'x = f()  # noqa: E501\n' >a/b.py
printf 'z = 1\nz = g()  # type: ignore\n' >'a\b.py'
