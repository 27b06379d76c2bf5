a = f()  # noqa: E501 # flaky upstream, until 2027-01-05
b = f()  # noqa: E501 # expires 2027-01-06
c = f()  # noqa: E501 # UNTIL 2027-02-30
d = f()  # noqa: E501 # no date at all
