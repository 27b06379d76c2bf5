#include "comments/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hushtally::comments {
namespace {

using lexing::Stops;

// A small family of the kind the cursor is for, with what the C, Kotlin,
// Swift and C++ lexers need of it: `//` comments that a backslash
// continues, nested `/* */`, "..." strings whose `${...}` holds code (and
// further strings), raw strings `R"tag(...)tag"`, `#` lines recorded as
// attributes, and `{ } ( ) ; ,` recorded as punctuation.
class ToyLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) step();
  }

 private:
  using ToyStops = Stops<'\n', '/', '"', '#', '(', ')', '{', '}', ';', ','>;

  void step() {
    if (!at_stop<ToyStops>()) return;
    const char c = text_[i_];
    switch (c) {
      case '\n':
        new_line();
        break;
      case '/':
        if (peek(i_ + 1) == '/') {
          continued_line_comment(2);
        } else if (peek(i_ + 1) == '*') {
          block_comment(true);
        } else {
          code();
        }
        break;
      case '"':
        if (i_ > 0 && text_[i_ - 1] == 'R') {
          raw_string();
        } else {
          string_text(i_ + 1);
        }
        break;
      case '#':
        if (code_seen_) {
          code();
        } else {
          directive_line();
        }
        break;
      case '{':
        if (!interpolations_.empty()) interpolations_.nest();
        punct(c);
        code();
        break;
      case '}':
        if (!interpolations_.empty() && interpolations_.close()) {
          string_text(i_ + 1);
          break;
        }
        punct(c);
        code();
        break;
      default:
        punct(c);
        code();
        break;
    }
  }

  // String text from `from` to its closing quote, or to a `${`.
  void string_text(std::size_t from) {
    std::size_t j = from;
    code_seen_ = true;
    for (;;) {
      j = Stops<'"', '\\', '$', '\n'>::next(text_, j);
      if (j >= n_) {
        i_ = n_;
        return;
      }
      if (text_[j] == '"') {
        i_ = j + 1;
        return;
      }
      if (text_[j] == '\n') {
        line_feed_at(j);
        ++j;
      } else if (text_[j] == '\\') {
        j += 2;
      } else if (peek(j + 1) == '{') {
        interpolations_.open();
        i_ = j + 2;
        return;
      } else {
        ++j;
      }
    }
  }

  void raw_string() {
    const std::size_t paren = text_.find('(', i_);
    if (paren == lexing::k_npos) {
      i_ = n_;
      return;
    }
    std::string closer = ")";
    closer += text_.substr(i_ + 1, paren - i_ - 1);
    closer += '"';
    i_ = pass_to(closer, paren + 1);
    code_seen_ = true;
  }

  void directive_line() {
    const std::size_t start = i_;
    const lexing::Position at = position_at(start);
    const std::size_t end = continued_line_end(start);
    add_attribute(start, at, end, text_.substr(start + 1, end - start - 1),
                  false);
  }

  lexing::Interpolations interpolations_;
};

Extraction toy_lex(std::string_view text) {
  Extraction out;
  ToyLexer(text, out, nullptr).run();
  return out;
}

struct Seen {
  std::string raw;
  std::uint32_t line, column, end_line, end_column;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> comments_of(const Extraction& out) {
  std::vector<Seen> seen;
  for (const Comment& c : out.comments) {
    seen.push_back(
        {std::string(c.raw), c.line, c.column, c.end_line, c.end_column});
  }
  return seen;
}

TEST(Cursor, ContinuedLineCommentsRunOverTheirBackslashes) {
  const Extraction out =
      toy_lex("a; // one \\\n  two \\\r\n three\nb; // \\\\ x\n// end");
  EXPECT_EQ(comments_of(out),
            (std::vector<Seen>{{"// one \\\n  two \\\r\n three", 1, 4, 3, 7},
                               {"// \\\\ x", 4, 4, 4, 11},
                               {"// end", 5, 1, 5, 7}}));
}

TEST(Cursor, NestedBlockCommentsCloseAtTheirOwnLevel) {
  const Extraction out = toy_lex("/* a /* b */ c */ x; /* d");
  EXPECT_EQ(comments_of(out),
            (std::vector<Seen>{{"/* a /* b */ c */", 1, 1, 1, 18},
                               {"/* d", 1, 22, 1, 26}}));
}

TEST(Cursor, InterpolationsNestStringsAndBraces) {
  // The `//` inside the strings is text; the one in the code between them
  // is a comment, and the braces inside `${ }` do not close it early.
  const Extraction out = toy_lex(
      "s = \"a ${ f({x}) + \"// no ${ \"}\" }\" } //\";\n"
      "t = \"${ g() // yes\n}\"; // after");
  EXPECT_EQ(comments_of(out), (std::vector<Seen>{{"// yes", 2, 13, 2, 19},
                                                 {"// after", 3, 5, 3, 13}}));
}

TEST(Cursor, RawStringsEndAtTheirOwnDelimiter) {
  const Extraction out = toy_lex("R\"x(// )\" \n)\" )x\" // real\nR\"(no end");
  EXPECT_EQ(comments_of(out), (std::vector<Seen>{{"// real", 2, 8, 2, 15}}));
}

TEST(Cursor, DirectiveLinesAreAttributesWithTheirContinuations) {
  const Extraction out =
      toy_lex("#pragma a \\\n  b\nx # y\n  #define z // c\n");
  ASSERT_EQ(out.attributes.size(), 2u);
  EXPECT_EQ(out.attributes[0].raw, "#pragma a \\\n  b");
  EXPECT_EQ(out.attributes[0].text, "pragma a \\\n  b");
  EXPECT_EQ(out.attributes[0].end_line, 2u);
  EXPECT_EQ(out.attributes[0].end_column, 4u);
  EXPECT_EQ(out.attributes[1].raw, "#define z // c");
  EXPECT_EQ(out.attributes[1].line, 4u);
  EXPECT_EQ(out.attributes[1].column, 3u);
}

TEST(Cursor, PunctuationIsRecordedWithPositions) {
  const Extraction out = toy_lex("f(a, \"(,)\");\n{ g(); }");
  std::string seen;
  for (const Punct& p : out.puncts) {
    seen += p.ch;
    seen += std::to_string(p.line) + ':' + std::to_string(p.column) + ' ';
  }
  EXPECT_EQ(seen, "(1:2 ,1:4 )1:11 ;1:12 {2:1 (2:4 )2:5 ;2:6 }2:8 ");
}

}  // namespace
}  // namespace hushtally::comments
