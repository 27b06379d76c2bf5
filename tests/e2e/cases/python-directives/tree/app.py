#!/usr/bin/env python3
# ty: ignore[unresolved-import]
import os  # noqa: F401

s = "# noqa: E501"
x = f()  # type: ignore  # pyright: ignore  # ty: ignore  # noqa
