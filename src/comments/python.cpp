#include "comments/python.h"

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using HashStops = lexing::Stops<'\n', '"', '\'', '#', '\\'>;

// Whether a '...' string takes backslash escapes: in Python it does; a TOML
// literal string does not, so `'C:\'` ends at its second quote.
enum class SingleQuotes : bool { escape, literal };

// Python ends a line, and so a comment, at a lone CR too; TOML does not.
// Python's lexer records its loose hashes; TOML's tools need none.
template <SingleQuotes Single, lexing::LineBreaks Breaks, bool Hashes>
class HashStringLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) step();
  }

 private:
  void step() {
    if (!at_stop<HashStops>()) return;
    const char c = text_[i_];
    switch (c) {
      case '\n':
        new_line();
        break;
      case '"':
        i_ = single_or_triple_end<'"', true, Hashes>(i_);
        code_seen_ = true;
        break;
      case '\'':
        i_ = single_or_triple_end<'\'', Single == SingleQuotes::escape, Hashes>(
            i_);
        code_seen_ = true;
        break;
      case '#':
        line_comment<Breaks>(1);
        break;
      default:  // a backslash
        if (Hashes && peek(i_ + 1) == '#') loose_hash(i_ + 1);
        backslash_pair();
        break;
    }
  }
};

}  // namespace

void lex_python(std::string_view text, Extraction& out,
                const CommentFilter* filter) {
  HashStringLexer<SingleQuotes::escape, lexing::LineBreaks::python, true>(
      text, out, filter)
      .run();
}

void lex_toml(std::string_view text, Extraction& out,
              const CommentFilter* filter) {
  HashStringLexer<SingleQuotes::literal, lexing::LineBreaks::line_feed, false>(
      text, out, filter)
      .run();
}

}  // namespace hushtally::comments
