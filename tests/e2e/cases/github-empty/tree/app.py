print("no suppressions here")
