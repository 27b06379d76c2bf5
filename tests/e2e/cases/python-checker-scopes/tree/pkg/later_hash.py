import os


def f():
    # return os.sep  # type: ignore[attr-defined]
    return os.sep  # type: ignore because the stub lags
