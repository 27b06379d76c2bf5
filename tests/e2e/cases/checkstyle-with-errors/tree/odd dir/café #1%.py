x = 1  # noqa: E501
y = 2  # noqa: E501
z = "a \"b\" \\ c"  # noqa: E501  # says "why" \ with a backslash
