# Prints what zsh's own completion offers after each of the given command
# lines (each completed as if Tab were pressed after it), in an interactive
# zsh on a pseudo-terminal, one "== LINE" section each.
#   usage: zsh -f zsh_complete.zsh COMPLETION_DIR LINE...
zmodload zsh/zpty
zpty z env TERM=dumb zsh -f -i
zpty -w z "PS1='%% '; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z "zstyle ':completion:*' menu no; LISTMAX=0; unsetopt beep"
# Typed ahead of the first prompt, a line would be lost: wait for it.
zpty -w z "print -r M\\ARK0"
zpty -r z out "*MARK0*"
integer n=0 waited
for line in "${@[2,-1]}"; do
  ((n++))
  zpty -n -w z "$line"$'\t'
  # zsh lists nothing while keys wait, so nothing more is typed until the
  # list and the prompt below it came, the line was completed, or a while
  # passed with neither (nothing to offer).
  REPLY=""
  for ((waited = 0; waited < 30; waited++)); do
    while zpty -r -t z out; do REPLY+=$out; done
    [[ $REPLY == *$'\n'"% hushtally"* || $REPLY == *"="* ]] && break
    sleep 0.02
  done
  # Then a cleared line and a marker, whose echo reads M\ARK, so that only
  # the printed marker matches.
  zpty -n -w z $'\C-u'
  zpty -w z "print -r M\\ARK$n"
  zpty -r z out "*MARK$n*"
  print -r -- "== $line"
  print -r -- "$REPLY$out"
done
zpty -d z
