x = 1  # noqa: E501
y = 2  # noqa: E501
