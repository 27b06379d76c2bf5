# pylint: skip-file
# pyre-ignore-all-errors
import os  # pylint: disable=unused-import
