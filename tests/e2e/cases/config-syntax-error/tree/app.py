a = 1  # noqa
