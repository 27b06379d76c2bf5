// Prints every comment the lexer finds in each file named on standard
// input (one path a line), its language taken from the name or the head
// as a scan takes it: `path<TAB>line<TAB>column<TAB>end line`, for comparing
// the lexer with a language's own tokenizer (bench/ruby_php/). Not installed.
//   usage: comment_list <PATHS
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "comments/lexer.h"
#include "scan/language.h"

int main() {
  using namespace hushtally;
  std::string path;
  while (std::getline(std::cin, path)) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)),
                           std::istreambuf_iterator<char>());
    const model::Language language = scan::language_of(
        path, std::string_view(text).substr(
                  0, std::min(text.size(), scan::k_shebang_bytes)));
    for (const comments::Comment& c :
         comments::extract(text, language).comments) {
      std::cout << path << '\t' << c.line << '\t' << c.column << '\t'
                << c.end_line << '\n';
    }
  }
}
