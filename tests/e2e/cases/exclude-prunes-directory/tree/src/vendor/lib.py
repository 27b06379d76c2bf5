y = 2  # noqa: F401
