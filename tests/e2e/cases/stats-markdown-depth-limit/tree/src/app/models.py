import os  # noqa: F401
value = load()  # type: ignore[attr-defined]  # stub is wrong, until 2027-01-05
data = parse()  # noqa: E501,F401 # legacy
