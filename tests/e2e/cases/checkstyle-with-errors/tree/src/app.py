import os  # noqa: F401
value = load()  # type: ignore[no-untyped-call]  # the stub is wrong upstream
data = parse()  # type: ignore
