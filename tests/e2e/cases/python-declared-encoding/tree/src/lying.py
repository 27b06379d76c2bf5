# coding: euc-jp
x = "��"  # noqa
