// Writes the manual page and the shell completions into a directory: the
// build runs it, and the install step copies what it wrote.
//   usage: generate_docs DIRECTORY
#include <fstream>
#include <iostream>
#include <string>

#include "cli/docs.h"

namespace {

bool write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (out) return true;
  std::cerr << "generate_docs: cannot write " << path << '\n';
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: generate_docs DIRECTORY\n";
    return 2;
  }
  const std::string dir = argv[1];
  using namespace hushtally::cli;
  const bool ok = write(dir + "/hushtally.1", man_page()) &&
                  write(dir + "/hushtally.bash", bash_completion()) &&
                  write(dir + "/_hushtally", zsh_completion()) &&
                  write(dir + "/hushtally.fish", fish_completion());
  return ok ? 0 : 1;
}
