x = 1  # noqa: E501  # a generated table
