a = 1  # noqa: E501  # flaky upstream
b = 2  # noqa: E501  # until 2026-05-01
c = 3  # noqa: E501  # until 2026-08-01
d = 4  # noqa: E501  # expires 2027-01-01
