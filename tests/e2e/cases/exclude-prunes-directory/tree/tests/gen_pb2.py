import a  # noqa: F401
