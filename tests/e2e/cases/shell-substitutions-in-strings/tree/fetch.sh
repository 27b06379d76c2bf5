#!/bin/sh
# Inside "$( ... )" the shell reads quotes afresh: the quotes of the
# substitutions below are their own, not the end of the string around them.
filter="$(printf 's/.*\[%s\][[:space:]]*"\([^"]*\)"/\\1/p' "$(json_path "${1:-}" "${2:-}")")"
sed -n "${filter}"
# shellcheck disable=SC2068
mktemp ${@:-}

# Text in a single-quoted string inside a substitution is no comment.
note="$(printf '%s\n' '
# shellcheck disable=SC2034
')"
listing="$(
  # shellcheck disable=SC2012
  ls -l "$note"
)"
echo "$listing"
