d = 4  # type: ignore[misc]
