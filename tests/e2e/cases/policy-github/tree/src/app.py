x = 1  # noqa: E501
y = 2  # noqa: E501  # generated, see GEN-4
