#!/bin/sh
# A here-document's body is text: its apostrophe opens no string, and a
# directive-looking line in it is no comment.
cat <<EOF2
Don't run this as root.
# shellcheck disable=SC2034
EOF2

# shellcheck disable=SC2086
echo $1

# In arithmetic << is a shift, which opens no here-document.
x=$((1 << n))
# shellcheck disable=SC2003
expr "$x" + 1
