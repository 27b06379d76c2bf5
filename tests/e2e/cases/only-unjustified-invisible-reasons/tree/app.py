a = 1  # noqa: E501  #​
b = f()  # type: ignore[call-arg]  # ⁠﻿
c = g()  # pyright: ignore[reportCallIssue]  # ‮͏
d = 1  # noqa: F401  # a real reason​
