x = f()  # noqa
