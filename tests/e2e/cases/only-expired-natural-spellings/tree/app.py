a = 1  # noqa: E501  # expires: 2020-01-01
b = 2  # noqa: E501  # until: 2020-01-01
c = 3  # noqa: E501  # until 2020-01-01T00:00Z
d = 4  # noqa: E501  # until 2099-01-01, but expires 2020-01-01 upstream
e = 5  # noqa: E501  # until 2099-01-01
