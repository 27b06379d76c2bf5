a = 1  # noqa: E501
b = 2  # noqa: F401
