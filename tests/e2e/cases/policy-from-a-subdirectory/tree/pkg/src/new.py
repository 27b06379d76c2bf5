b = 2  # noqa: E501
