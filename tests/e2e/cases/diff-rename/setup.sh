# A renamed file whose justification was edited in the same change is
# compared with its content under the old name.
git init -q -b main
mkdir -p old new
body='alpha = 1\nbeta = 2\ngamma = 3\ndelta = 4\nepsilon = 5\nzeta = 6\neta = 7\n'
printf "${body}x = f()  # noqa: E501\n" >old/name.py
git add -A
git commit -q -m base
git mv old/name.py new/name.py
printf "${body}x = f()  # noqa: E501  # long URL\n" >new/name.py
git add -A
