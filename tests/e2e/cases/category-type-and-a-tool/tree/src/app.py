import os  # noqa: F401
value: int = os.environ["X"]  # type: ignore[assignment]  # env is untyped
