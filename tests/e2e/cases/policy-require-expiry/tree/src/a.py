e = 5  # noqa: E501  # flaky upstream
