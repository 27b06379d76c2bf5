d = 4  # noqa: F401
