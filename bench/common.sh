# Shared by the benchmark scripts that time hushtally against ripgrep and
# the floor (bench/read_floor.cpp); sourced, not run. Sets:
#   floor    the floor's binary, built here (plain C++, no dependency) and
#            rebuilt when its source is newer
#   globs    ripgrep arguments for the files hushtally scans: a file type
#            of the scanned extensions (case-insensitive, as hushtally
#            compares them) and the glob '!.*' for hidden entries
#   pattern  every directive's keyword, as a plain search for them would look
# and gives HOME, XDG_CONFIG_HOME and every tool an empty configuration
# under $work (which the caller makes and removes).
floor=$repo/build/bench-floor/read_floor
if [[ ! -x $floor || $repo/bench/read_floor.cpp -nt $floor ]]; then
  mkdir -p "${floor%/*}"
  "${CXX:-c++}" -std=c++20 -O2 -pthread -o "$floor" "$repo/bench/read_floor.cpp"
fi

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
unset RIPGREP_CONFIG_PATH GIT_CONFIG_GLOBAL GIT_DIR GIT_WORK_TREE HUSHTALLY_PHASES

# A file type, not --glob, for the extensions: a glob that includes a file
# overrides every ignore rule.
globs=() c=
for ext in py pyi pyw rs js jsx mjs cjs ts tsx mts cts sh bash zsh ksh yml yaml toml \
  java kt kts scala c h cc cpp cxx c++ hh hpp hxx h++ ipp inl tpp ixx cppm m mm go \
  css scss less sass vue svelte astro \
  rb rbi rake gemspec ru jbuilder podspec thor \
  php phtml php3 php4 php5 php7 php8 phps inc ipynb cs swift \
  dockerfile containerfile tf tfvars hcl md markdown sql; do
  glob=
  for ((k = 0; k < ${#ext}; k++)); do
    c=${ext:k:1}
    glob+="[${c^^}$c]"
  done
  globs+=(--type-add "scan:*.$glob")
done
# Whole names that give a language, and Dockerfiles' name patterns.
for name in Rakefile Gemfile Guardfile Podfile Vagrantfile Capfile Brewfile \
  Dangerfile Fastfile Berksfile \
  Dockerfile dockerfile Containerfile 'Dockerfile.*' 'Containerfile.*'; do
  globs+=(--type-add "scan:$name")
done
# A type lets hidden files back in; a glob that only excludes does not
# override anything else.
globs+=(-tscan --glob '!.*')
pattern='noqa|eslint-disable|@ts-(ignore|expect-error|nocheck)|biome-ignore|type: *ignore|mypy:|pyright:|ty: *ignore|shellcheck +disable|allow\(|expect\(|wordwarden:|@Suppress|NOPMD|CHECKSTYLE|NOLINT|cppcheck-suppress|diagnostic +ignored|system_header|pragma +warning|nolint|lint:(file-)?ignore|#nosec|gosec:disable|revive:disable|NOSONAR|oxlint-|deno-lint-ignore|tslint:|istanbul|8 ignore |node:coverage |stylelint-|svelte-ignore|rubocop|standard|typed:|phpcs:|@codingStandards|@phpstan-ignore|@psalm-suppress|pylint:|nosec|pragma:? *no *(cover|branch)|pyre-(ignore|fixme)|SuppressMessage|ReSharper|swiftlint:|allow\(|expect\(|wordwarden:|@Suppress|NOPMD|CHECKSTYLE|NOLINT|cppcheck-suppress|diagnostic +ignored|system_header|pragma +warning|nolint|lint:(file-)?ignore|#nosec|gosec:disable|revive:disable|NOSONAR|hadolint|tflint-ignore|tfsec:|trivy:|(checkov|bridgecrew|cortex):skip=|yamllint|markdownlint-|nosem|gitleaks:allow|list[ -](secret|nextline)|trufflehog:ignore|rubocop|standard|typed:|phpcs:|@codingStandards|@phpstan-ignore|@psalm-suppress|pylint:|nosec|pragma:? *no *(cover|branch)|pyre-(ignore|fixme)'

