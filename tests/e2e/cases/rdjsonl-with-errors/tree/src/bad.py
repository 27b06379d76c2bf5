x = "café"  # noqa
