# Names and reasons that could break out of a line, a property, an attribute
# or a JSON string, or reach a terminal; invalid UTF-8 in a name.
printf 'x = 1  # noqa: E501  # why %%0A::error::owned, "q" <b> & '"'"'x'"'"'\n' >$'line\nfeed.py'
printf 'x = 1  # noqa  # red \033]0;title\007 and \033[31mred\033[0m\n' >$'esc\033[2J.py'
printf 'x = 1  # type: ignore[attr-defined]  # ctl \001 tab \t end\n' >'colon::comma,percent%41.py'
printf '// @ts-expect-error -- <script>alert("x")</script> ]]> &amp; \302\205\n' >'a<b>&"q".ts'
printf '# shellcheck disable=SC2086 # @org/team said so\necho $x\n' >$'bad\377name.sh'
