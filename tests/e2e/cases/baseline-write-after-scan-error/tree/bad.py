y = 2  # café
