# mypy: ignore-errors  # vendored
# mypy: disable-error-code="attr-defined"  # generated
import os  # ruff: noqa
