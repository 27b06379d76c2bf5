// The manual page and the shell completions, generated from the option
// table that the parser and the help screens read, so none of them can
// drift from --help. The build writes them with dist/generate_docs.
#pragma once

#include <string>

namespace hushtally::cli {

// hushtally(1) in roff (man macros).
std::string man_page();

// The completion scripts: bash (for bash-completion's completions
// directory), zsh (an autoloaded _hushtally) and fish.
std::string bash_completion();
std::string zsh_completion();
std::string fish_completion();

}  // namespace hushtally::cli
