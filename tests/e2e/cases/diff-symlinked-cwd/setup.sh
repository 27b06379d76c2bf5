# Run from link/, a link to the repository: an absolute path spelled
# through the link names the same directory.
mkdir repo
cd repo
git init -q -b main
mkdir src lib
printf 'a = 1\n' >src/a.py
printf 'b = 1\n' >lib/b.py
git add -A
git commit -q -m base
printf 'a = f()  # noqa: E501\n' >src/a.py
printf 'b = f()  # noqa: E501\n' >lib/b.py
cd ..
ln -s repo link
