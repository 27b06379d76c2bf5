def run(cmd):
    return eval(cmd)  # NOSONAR - trusted input

text = "# NOSONAR in a string"
