"""Vendored."""
# FLAKE8: NOQA: E501, F401  # upstream style
import os
