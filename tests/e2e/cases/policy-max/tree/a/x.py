a = 1  # type: ignore
b = 2  # type: ignore[misc]
