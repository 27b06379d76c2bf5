// Prints every comment and annotation hushtally's lexer finds in the files
// named on standard input (one path a line), for bench/jvm/compare_lexers.py
// to hold against the language's own lexer:
//   K path line column kind     a comment (kind: line or block)
//   @ path line column          an annotation
//   A path line column end-line end-column   the same with its end
// Paths as given; lines and columns 1-based, columns in code points. A file
// that is not UTF-8 is left out.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "comments/lexer.h"
#include "scan/language.h"
#include "util/text.h"

int main() {
  using namespace hushtally;
  std::string path;
  while (std::getline(std::cin, path)) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in),
                           std::istreambuf_iterator<char>()};
    // The scan reports such a file as an error and lexes nothing.
    if (!util::is_valid_utf8(text)) continue;
    const comments::Extraction found =
        comments::extract(text, scan::language_of(path));
    for (const comments::Comment& c : found.comments) {
      std::cout << "K\t" << path << '\t' << c.line << '\t' << c.column << '\t'
                << (c.kind == comments::CommentKind::line ? "line" : "block")
                << '\n';
    }
    for (const comments::Attribute& a : found.attributes) {
      std::cout << "@\t" << path << '\t' << a.line << '\t' << a.column << '\n'
                << "A\t" << path << '\t' << a.line << '\t' << a.column << '\t'
                << a.end_line << '\t' << a.end_column << '\n';
    }
  }
}
