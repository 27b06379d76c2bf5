import os  # noqa: F401  # re-exported for plugins
value = load()  # type: ignore[no-untyped-call]  # the stub is wrong upstream
