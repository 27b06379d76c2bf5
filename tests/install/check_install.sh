#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks every installed
# file, then packages it as a .deb and checks the package's contents and
# dependencies. Reuses the suite's build tree: nothing is compiled here but
# the compressed manual page, which the install must make when it is gone.
#   usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failed=0
fail() {
  echo "check_install: $*" >&2
  failed=1
}

# A tree built for the binary alone lacks what only the install needs:
# the install builds it (here the compressed manual page, which is quick).
rm -f "$build/docs/hushtally.1.gz"
cmake --install "$build" --prefix "$prefix" >/dev/null

expected="bin/hushtally
share/bash-completion/completions/hushtally
share/doc/hushtally/changelog.gz
share/doc/hushtally/copyright
share/fish/vendor_completions.d/hushtally.fish
share/man/man1/hushtally.1.gz
share/zsh/vendor-completions/_hushtally"
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [[ $actual != "$expected" ]]; then
  fail "installed files differ:"
  diff <(echo "$expected") <(echo "$actual") >&2 || true
fi

bin=$prefix/bin/hushtally
[[ -x $bin ]] || fail "bin/hushtally is not executable"
version=$("$bin" --version)
[[ $version == "hushtally "* ]] || fail "--version printed '$version'"

# Every option --help names must be in the manual page and in each
# completion: they are generated from the same table.
mapfile -t options < <("$bin" --help | grep -oE '^ +(-[A-Za-z], )?--[a-z-]+' |
  grep -oE -- '--[a-z-]+')
((${#options[@]} > 5)) || fail "found only ${#options[@]} options in --help"

man=$work/hushtally.1
gzip -dc "$prefix/share/man/man1/hushtally.1.gz" >"$man"
warnings=$(groff -man -Tutf8 -ww -z "$man" 2>&1
  groff -man -Tascii -ww -z "$man" 2>&1)
[[ -z $warnings ]] || fail "groff warns about the manual page: $warnings"
rendered=$(groff -man -Tascii -P-cbou "$man" 2>/dev/null)
for option in "${options[@]}"; do
  grep -qF -- "$option" <<<"$rendered" || fail "man page lacks $option"
done

# bash: the completion function completes option names and --format values.
bash_file=$prefix/share/bash-completion/completions/hushtally
bash_out=$(bash -c '
  source "$1"
  COMP_WORDS=(hushtally --format ""); COMP_CWORD=2; _hushtally
  echo "${COMPREPLY[*]}"
  COMP_WORDS=(hushtally --); COMP_CWORD=1; _hushtally
  echo "${COMPREPLY[*]}"' _ "$bash_file")
formats=$(sed -n 1p <<<"$bash_out")
[[ $formats == *"human"*"github"*"checkstyle"* ]] ||
  fail "bash completes --format with '$formats'"
for option in "${options[@]}"; do
  [[ " $(sed -n 2p <<<"$bash_out") " == *" $option "* ]] ||
    fail "bash does not complete $option"
done

# zsh: the function parses, and names every option.
zsh_file=$prefix/share/zsh/vendor-completions/_hushtally
zsh -n "$zsh_file" || fail "zsh cannot parse _hushtally"
[[ $(head -1 "$zsh_file") == "#compdef hushtally" ]] || fail "no #compdef line"
for option in "${options[@]}"; do
  grep -qF -- "$option" "$zsh_file" || fail "zsh completion lacks $option"
done

# fish: completes option names and --format values.
fish_file=$prefix/share/fish/vendor_completions.d/hushtally.fish
# shellcheck disable=SC2016 # $argv is fish's own, for fish to expand
fish_options=$(fish -c 'source $argv[1]; complete -C "hushtally --"' \
  "$fish_file" | cut -f1)
for option in "${options[@]}"; do
  grep -qxF -- "$option" <<<"$fish_options" || fail "fish does not complete $option"
done
# shellcheck disable=SC2016 # $argv is fish's own, for fish to expand
fish_formats=$(fish -c 'source $argv[1]; complete -C "hushtally --format "' \
  "$fish_file" | cut -f1 | tr '\n' ' ')
[[ $fish_formats == *"checkstyle "*"rdjsonl "* ]] ||
  fail "fish completes --format with '$fish_formats'"

# What each shell offers for an option's value, in a repository with a
# branch and files: file names for the baseline options, git references
# for --diff-base, nothing after -j (a number), and -j known to all three.
values=$work/values
mkdir -p "$values"
(cd "$values" && git init -q -b main && touch base.json &&
  git -c user.name=t -c user.email=t@x.invalid commit -q --allow-empty -m x &&
  git branch feature)
expect_offer() {  # SHELL OPTION OFFERED WANTED(yes|no) WORD
  local shell=$1 option=$2 offered=$3 wanted=$4 word=$5
  if [[ $wanted == yes && " $offered " != *" $word "* ]]; then
    fail "$shell does not offer $word after $option: '$offered'"
  elif [[ $wanted == no && " $offered " == *" $word "* ]]; then
    fail "$shell offers $word after $option: '$offered'"
  fi
}
checks=("--baseline base.json yes" "--write-baseline base.json yes"
  "--diff-base feature yes" "--diff-base base.json no" "-j base.json no"
  "--threads base.json no")
for check in "${checks[@]}"; do
  read -r option word wanted <<<"$check"
  # shellcheck disable=SC2016 # expanded by the inner bash
  offered=$(cd "$values" && bash -c 'source "$1"
    COMP_WORDS=(hushtally "$2" ""); COMP_CWORD=2; _hushtally
    echo "${COMPREPLY[*]}"' _ "$bash_file" "$option")
  expect_offer bash "$option" "$offered" "$wanted" "$word"
  # shellcheck disable=SC2016 # $argv is fish's own, for fish to expand
  offered=$(cd "$values" && fish -c 'source $argv[1]
    complete -C "hushtally $argv[2] "' "$fish_file" "$option" | cut -f1 |
    tr '\n' ' ')
  expect_offer fish "$option" "$offered" "$wanted" "$word"
done
lines=()
for check in "${checks[@]}"; do
  read -r option _ _ <<<"$check"
  lines+=("hushtally $option ")
done
zsh_out=$(cd "$values" && timeout 60 zsh -f "$here/zsh_complete.zsh" \
  "$(dirname "$zsh_file")" "${lines[@]}" "hushtally --thr" | tr -d '\r' |
  sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g')
for check in "${checks[@]}"; do
  read -r option word wanted <<<"$check"
  offered=$(awk -v head="== hushtally $option " '
    $0 == head { on = 1; next } /^== / { on = 0 } on' <<<"$zsh_out" |
    tr '\n' ' ')
  # The typed line shows in its section, or the keys were lost.
  [[ $offered == *"hushtally $option"* ]] ||
    fail "zsh did not complete after $option: '$offered'"
  expect_offer zsh "$option" "$offered" "$wanted" "$word"
done
[[ $zsh_out == *"hushtally --threads="* ]] || fail "zsh does not know --threads"

# The .deb: the same files under /usr, and the libraries it needs named.
cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
debs=("$work"/deb/hushtally_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
  fail "no single .deb: ${debs[*]}"
fi
listed=$(dpkg-deb -c "${debs[0]}" | awk '$1 !~ /^d/ {print $6}' |
  sed 's|^\./usr/||' | LC_ALL=C sort)
if [[ $listed != "$expected" ]]; then
  fail "the .deb holds other files:"
  diff <(echo "$expected") <(echo "$listed") >&2 || true
fi
depends=$(dpkg-deb -f "${debs[0]}" Depends)
for library in libc6 libicu libstdc++6 libxxhash; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ $(dpkg-deb -f "${debs[0]}" Package) == hushtally ]] || fail "package name"
[[ $(dpkg-deb -f "${debs[0]}" Recommends) == git ]] || fail "no Recommends: git"
# Debian's own check, where it is installed: no error and no warning.
if command -v lintian >/dev/null; then
  complaints=$(lintian "${debs[0]}" 2>&1 | grep -E '^[EW]: ' || true)
  [[ -z $complaints ]] || fail "lintian: $complaints"
else
  echo "check_install: lintian is not installed; the .deb is not linted"
fi

exit "$failed"
