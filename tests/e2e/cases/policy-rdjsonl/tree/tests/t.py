z = 3  # noqa: F401
