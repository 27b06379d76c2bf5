// Prints the comments the lexer finds in each file named, one a line:
// path, line, column, end line, end column and the raw text (its line
// feeds as \n), tab-separated; for bench/markdown_comments.py and other
// checks of a lexer against another reader of its language.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "comments/lexer.h"
#include "scan/language.h"
#include "util/text.h"

int main(int argc, char** argv) {
  using namespace hushtally;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)),
                           std::istreambuf_iterator<char>());
    if (!util::is_valid_utf8(text)) continue;
    const model::Language language = scan::language_of(argv[i], text);
    for (const comments::Comment& c :
         comments::extract(text, language).comments) {
      std::string raw;
      for (const char ch : c.raw) {
        if (ch == '\n') {
          raw += "\\n";
        } else if (ch == '\\') {
          raw += "\\\\";
        } else {
          raw += ch;
        }
      }
      std::cout << argv[i] << '\t' << c.line << '\t' << c.column << '\t'
                << c.end_line << '\t' << c.end_column << '\t' << raw << '\n';
    }
  }
  return 0;
}
