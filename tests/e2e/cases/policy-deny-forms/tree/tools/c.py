# ruff: noqa
x = 1  # noqa
y = 2  # noqa: E501
