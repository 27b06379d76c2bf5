import sys


def main():
        x = 1  #   noqa:    E501
        y = 2  # noqa: E501
import os  # noqa: F401
import re  # noqa: F401 # re-exported
