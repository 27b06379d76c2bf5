c = 3  # type: ignore
