# The change moves a wordwarden ignore-end below a line that was outside
# the block.
git init -q -b main
printf '# wordwarden: ignore-block[tone] legacy copy\ngreeting = "hey"\n# wordwarden: ignore-end[tone]\nfarewell = "bye"\n' >copy.py
git add copy.py
git commit -q -m base
printf '# wordwarden: ignore-block[tone] legacy copy\ngreeting = "hey"\nfarewell = "bye"\n# wordwarden: ignore-end[tone]\n' >copy.py
