x = f()  # noqa: E501
