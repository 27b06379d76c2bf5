x = 1  # notey = 2  # type: ignore
z = 3  # noqa
