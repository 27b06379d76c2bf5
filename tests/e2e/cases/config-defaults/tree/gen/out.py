c = 3  # noqa: E501
