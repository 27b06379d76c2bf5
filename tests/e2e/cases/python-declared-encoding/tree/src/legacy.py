# -*- coding: latin-1 -*-
GREETING = "déjà vu"  # noqa: E501  # café menu
