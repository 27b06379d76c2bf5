z = 3  # type: ignore
