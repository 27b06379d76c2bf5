"""Module docs.

# mypy: ignore-errors
"""
import sys  # flake8: noqa
