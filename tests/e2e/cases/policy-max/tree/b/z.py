d = 4  # type: ignore
e = 5  # noqa
