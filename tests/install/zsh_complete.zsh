# Prints what zsh's own completion offers after each of the given command
# lines (each completed as if Tab were pressed after it), in an interactive
# zsh on a pseudo-terminal, one "== LINE" section each.
#   usage: zsh -f zsh_complete.zsh COMPLETION_DIR LINE...
zmodload zsh/zpty
# What the shell printed, read until it has been quiet for a moment.
drain() {
  local chunk all="" quiet=0
  while ((quiet < 3)); do
    if zpty -r -t z chunk; then all+=$chunk; quiet=0; else sleep 0.05; ((quiet++)); fi
  done
  REPLY=$all
}
zpty z env TERM=dumb zsh -f -i
zpty -w z "PS1='%% '; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z "zstyle ':completion:*' menu no; LISTMAX=0; unsetopt beep"
drain
for line in "${@[2,-1]}"; do
  zpty -n -w z "$line"$'\t'
  drain
  print -r -- "== $line"
  print -r -- "$REPLY"
  zpty -n -w z $'\C-u'  # clears the line for the next one
  drain
done
zpty -d z
