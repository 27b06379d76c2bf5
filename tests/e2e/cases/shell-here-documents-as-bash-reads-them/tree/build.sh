#!/bin/bash
ls
cat <<2
# shellcheck disable=SC2086
2
let x=1<<2
# shellcheck disable=SC2034
2
cat <<''
it's

cat <<$'EOF'
# shellcheck disable=SC2046
EOF
cat <<"E\"F"
# shellcheck disable=SC1091
E"F
(( x =
  1 << y ))
# shellcheck disable=SC2154
echo "$z"
y="${v:-`
  # shellcheck disable=SC2116
  echo $(echo w)`}"
echo "$y"
