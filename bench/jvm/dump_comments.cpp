// Prints every comment and annotation hushtally's lexer finds in the files
// named on standard input (one path a line), for bench/jvm/compare_lexers.py
// to hold against the language's own lexer:
//   K path line column kind     a comment (kind: line or block)
//   @ path line column          an annotation
//   A path line column end-line end-column   the same with its end
//   R path line column END   a C# attribute section and the last line of
//                            the declaration it covers (END: file for a
//                            global one), as its suppressions have it
// Paths as given; lines and columns 1-based, columns in code points. A file
// that is not UTF-8 is left out.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "comments/lexer.h"
#include "model/language.h"
#include "scan/language.h"
#include "tools/csharp.h"
#include "tools/declarations.h"
#include "util/text.h"

// Each C# section's range, as a SuppressMessage in it would cover.
void sections(const std::string& path, std::string_view text,
              const hushtally::comments::Extraction& found) {
  using namespace hushtally;
  const tools::Declarations declarations(text, found,
                                         tools::DeclarationSyntax{});
  for (const comments::Attribute& a : found.attributes) {
    if (!a.raw.starts_with('[')) continue;
    const std::string probe =
        "[" + std::string(a.text.substr(0, a.text.find(':') + 1)) +
        " SuppressMessage(\"c\", \"x\")]";
    const auto messages = tools::csharp_suppress_messages(
        std::string_view(probe).substr(1, probe.size() - 2));
    std::cout << "R\t" << path << '\t' << a.line << '\t' << a.column << '\t';
    if (!messages.empty() && messages.front().global) {
      std::cout << "file\n";
    } else if (const auto end = declarations.end_of(a)) {
      std::cout << *end << '\n';
    } else {
      std::cout << "none\n";
    }
  }
}

int main() {
  using namespace hushtally;
  std::string path;
  while (std::getline(std::cin, path)) {
    std::ifstream in(path, std::ios::binary);
    std::string_view text;
    const std::string bytes{std::istreambuf_iterator<char>(in),
                            std::istreambuf_iterator<char>()};
    // The scan reports such a file as an error and lexes nothing.
    if (!util::is_valid_utf8(bytes)) continue;
    // Nor does it lex a byte order mark, which is no character of the text.
    text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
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
    if (scan::language_of(path) == model::Language::csharp) {
      sections(path, text, found);
    }
  }
}
