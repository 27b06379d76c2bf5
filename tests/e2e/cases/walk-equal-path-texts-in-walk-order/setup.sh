# Three names whose path texts are the same, "dup\uFFFD.py": two that are
# not UTF-8, below and above the bytes of the third, which holds U+FFFD
# itself. Equal entries keep the order of the walk (names byte by byte),
# whichever thread scanned which.
printf '# noqa: R1\n' >$'dup\x80.py'
printf '# noqa: R2\n' >$'dup\xef\xbf\xbd.py'
printf '# noqa: R3\n' >$'dup\xf8.py'
