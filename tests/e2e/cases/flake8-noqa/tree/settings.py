# flake8: max-line-length = 120
# flake8 : noqa
DEBUG = True
