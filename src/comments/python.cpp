#include "comments/python.h"

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using HashStops = lexing::Stops<'\n', '"', '\'', '#', '\\'>;

class PythonLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) step();
  }

 private:
  void step() {
    const char c = text_[i_];
    if (!HashStops::contains(c)) {
      skip_plain<HashStops>();
      return;
    }
    switch (c) {
      case '\n':
        new_line();
        break;
      case '"':
        i_ = single_or_triple_end<'"', true>(i_);
        code_seen_ = true;
        break;
      case '\'':
        i_ = single_or_triple_end<'\'', true>(i_);
        code_seen_ = true;
        break;
      case '#':
        line_comment(1);
        break;
      default:  // a backslash
        backslash_pair();
        break;
    }
  }
};

}  // namespace

void lex_python(std::string_view text, Extraction& out,
                const CommentFilter* filter) {
  PythonLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
