#include "comments/jvm.h"

#include <cstdint>
#include <type_traits>

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::Position;
using lexing::Stops;

enum class Dialect : std::uint8_t { java, kotlin, scala };

// How a string whose interpolation closes is taken up again: the bits of
// its form.
constexpr std::uint8_t k_triple = 1;        // `"""...`: no escapes, lines
constexpr std::uint8_t k_interpolated = 2;  // `${` opens code

using JavaStops = Stops<'\n', '/', '"', '\'', '@', '(', ')', '[', ']', '{', '}',
                        ';', ',', '='>;
using KotlinStops = Stops<'\n', '/', '"', '\'', '`', '@', '(', ')', '[', ']',
                          '{', '}', ';', ',', '='>;
using ScalaStops = Stops<'\n', '/', '"', '\'', '`'>;
// Braces matter in Scala only inside an interpolation's code.
using ScalaInterpolationStops = Stops<'\n', '/', '"', '\'', '`', '{', '}'>;

template <Dialect D>
class JvmLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) {
      if constexpr (D == Dialect::java) {
        step<JavaStops>();
      } else if constexpr (D == Dialect::kotlin) {
        step<KotlinStops>();
      } else if (interpolations_.empty()) {
        step<ScalaStops>();
      } else {
        step<ScalaInterpolationStops>();
      }
    }
  }

 private:
  static constexpr bool k_structure = D != Dialect::scala;

  template <typename S>
  void step();
  void quote();
  void string_text(std::uint8_t kind, std::size_t from);
  void brace(char c);
  std::size_t identifier_end(std::size_t from) const;
  std::size_t annotation_name_end(std::size_t from) const;
  std::size_t arguments_open(std::size_t from) const;
  std::size_t arguments_end(std::size_t open);
  // Rare next to punctuation: kept out of the step loop, which it slows.
  [[gnu::noinline]] void annotation();

  lexing::Interpolations interpolations_;
};

template <Dialect D>
template <typename S>
void JvmLexer<D>::step() {
  if (!at_stop<S>()) return;
  const char c = text_[i_];
  switch (c) {
    case '/':
      if (peek(i_ + 1) == '*') {
        block_comment(D != Dialect::java);
      } else if (peek(i_ + 1) == '/') {
        line_comment(2);
      } else {
        code();
      }
      break;
    case '\n':
      // Kotlin ends a statement at a line break.
      if (D == Dialect::kotlin) punct('\n');
      new_line();
      break;
    case '"':
      quote();
      break;
    case '\'':
      i_ = char_literal_end(i_);
      code_seen_ = true;
      break;
    case '`':
      i_ = backticks_end(i_);
      code_seen_ = true;
      break;
    case '@':
      annotation();
      break;
    case '{':
    case '}':
      brace(c);
      break;
    case '=':
      if (at_bare_equals()) punct(c);
      code();
      break;
    default:
      punct(c);
      code();
      break;
  }
}

// Java: a string, or a text block after `"""`, whose escapes hold no line
// break. Kotlin: a string, whose templates `${...}` hold code, or after
// `"""` a raw one. Scala: the same after an interpolator (`s"`, `f"""`,
// any name right before the quote); without one, no interpolation.
template <Dialect D>
void JvmLexer<D>::quote() {
  const bool triple = peek(i_ + 1) == '"' && peek(i_ + 2) == '"';
  if (D == Dialect::java) {
    i_ = triple ? string_end<'"', true, true>(i_)
                : string_end<'"', true, false, true>(i_);
    code_seen_ = true;
    return;
  }
  std::uint8_t kind = triple ? k_triple : 0;
  if (D == Dialect::kotlin || continues_identifier(i_)) kind |= k_interpolated;
  string_text(kind, i_ + (triple ? 3 : 1));
}

// The text of a Kotlin or Scala string of `kind` from `from` on, up to its
// end or the `${` of an interpolation, whose code follows (to its `}`). A
// one-line string ends at a line feed, left for the step loop; a `"""`
// string ends at the last of a run of three or more quotes (`"""a""""` holds
// `a"`) and has no escapes. Scala writes `$$` and `$"` for `$` and `"`.
template <Dialect D>
void JvmLexer<D>::string_text(std::uint8_t kind, std::size_t from) {
  const bool triple = (kind & k_triple) != 0;
  const bool interpolates = (kind & k_interpolated) != 0;
  std::size_t j = from;
  code_seen_ = true;
  for (;;) {
    j = Stops<'"', '\\', '$', '\n'>::next(text_, j);
    if (j >= n_) {
      i_ = n_;
      return;
    }
    switch (text_[j]) {
      case '\n':
        if (!triple) {
          i_ = j;
          return;
        }
        line_feed_at(j);
        ++j;
        break;
      case '\\':
        // Of a multi-byte character only continuation bytes remain, which
        // match no stop; a line feed ends a one-line string all the same.
        j += triple || peek(j + 1) == '\n' ? 1u : 2u;
        break;
      case '$':
        if (interpolates && peek(j + 1) == '{') {
          interpolations_.open(kind);
          i_ = j + 2;
          return;
        }
        j += D == Dialect::scala && interpolates &&
                     (peek(j + 1) == '$' || peek(j + 1) == '"')
                 ? 2u
                 : 1u;
        break;
      default:
        if (!triple) {
          i_ = j + 1;
          return;
        }
        if (peek(j + 1) == '"' && peek(j + 2) == '"') {
          j += 3;
          while (j < n_ && text_[j] == '"') ++j;
          i_ = j;
          return;
        }
        ++j;
        break;
    }
  }
}

// Inside an interpolation's code braces nest, and the `}` that closes it
// takes the string up again.
template <Dialect D>
void JvmLexer<D>::brace(char c) {
  if (!interpolations_.empty()) {
    if (c == '{') {
      interpolations_.nest();
    } else if (const auto kind = interpolations_.close()) {
      string_text(*kind, i_ + 1);
      return;
    }
  }
  if (k_structure) punct(c);
  code();
}

template <Dialect D>
std::size_t JvmLexer<D>::identifier_end(std::size_t from) const {
  std::size_t j = from;
  while (j < n_) {
    const unsigned char b = byte(j);
    if (b < 0x80) {
      if (b != '_' && b != '$' && !util::is_alphanumeric(b)) break;
      ++j;
      continue;
    }
    std::size_t next = j;
    if (!util::is_alphanumeric(util::decode_at(text_, next))) break;
    j = next;
  }
  return j;
}

// The end of the dotted name after an `@` (`SuppressWarnings`,
// `java.lang.SuppressWarnings`), with Kotlin's use-site target before a
// colon (`file:Suppress`); `from` itself when no name starts there.
template <Dialect D>
std::size_t JvmLexer<D>::annotation_name_end(std::size_t from) const {
  std::size_t j = identifier_end(from);
  if (j == from) return from;
  bool target_allowed = D == Dialect::kotlin;
  for (;;) {
    const char separator = peek(j);
    if (separator != '.' && !(separator == ':' && target_allowed)) return j;
    const std::size_t after = identifier_end(j + 1);
    if (after == j + 1) return j;
    target_allowed = false;
    j = after;
  }
}

// Where the `(` of an annotation's arguments stands after its name ends at
// `from`, or k_npos. Java allows any whitespace before it, Kotlin none but
// blanks: on the next line a `(` starts code of its own.
template <Dialect D>
std::size_t JvmLexer<D>::arguments_open(std::size_t from) const {
  std::size_t j = from;
  while (j < n_ &&
         (text_[j] == ' ' || text_[j] == '\t' ||
          (D == Dialect::java && (text_[j] == '\n' || text_[j] == '\r')))) {
    ++j;
  }
  return peek(j) == '(' ? j : lexing::k_npos;
}

// Just after the `)` that closes the arguments opened at `open`, passing
// over strings, character literals, names in backticks and comments whole,
// or the end of the text.
template <Dialect D>
std::size_t JvmLexer<D>::arguments_end(std::size_t open) {
  std::size_t depth = 0;
  i_ = open;
  while (i_ < n_) {
    i_ = Stops<'"', '\'', '`', '/', '(', ')', '\n'>::next(text_, i_);
    if (i_ >= n_) break;
    switch (text_[i_]) {
      case '"':
        if (peek(i_ + 1) == '"' && peek(i_ + 2) == '"') {
          if (D == Dialect::java) {
            i_ = string_end<'"', true, true>(i_);
          } else {
            i_ = pass_to("\"\"\"", i_ + 3);
            while (i_ < n_ && text_[i_] == '"') ++i_;
          }
        } else {
          i_ = string_end<'"', true, false, true>(i_);
        }
        break;
      case '\'':
        i_ = char_literal_end(i_);
        break;
      case '`':
        i_ = D == Dialect::java ? i_ + 1 : backticks_end(i_);
        break;
      case '/':
        if (peek(i_ + 1) == '/' || peek(i_ + 1) == '*') {
          attribute_comment(D != Dialect::java);
        } else {
          ++i_;
        }
        break;
      case '\n':
        line_feed_at(i_);
        ++i_;
        break;
      case '(':
        ++depth;
        ++i_;
        break;
      default:
        ++i_;
        if (--depth == 0) return i_;
        break;
    }
  }
  return n_;
}

// `@Name`, `@a.b.Name(...)`, Kotlin's `@file:Name(...)`: an attribute from
// the `@` through the name, or through the `)` of its arguments, whose text
// is all after the `@`. Kotlin's `return@label` and `this@Outer` name a
// label, and Java's `@interface` declares an annotation type.
template <Dialect D>
void JvmLexer<D>::annotation() {
  const std::size_t start = i_;
  const std::size_t name_end = annotation_name_end(start + 1);
  if (name_end == start + 1 ||
      (D == Dialect::kotlin && continues_identifier(start)) ||
      (D == Dialect::java &&
       text_.substr(start + 1, name_end - start - 1) == "interface")) {
    i_ = name_end;
    code_seen_ = true;
    return;
  }
  const Position at = position_at(start);
  std::size_t end = name_end;
  const std::size_t open = arguments_open(name_end);
  if (open != lexing::k_npos) {
    for (std::size_t j = name_end; j < open; ++j) {
      if (text_[j] == '\n') line_feed_at(j);
    }
    end = arguments_end(open);
  }
  add_attribute(start, at, end, text_.substr(start + 1, end - start - 1),
                false);
  keep_rest_of_line();
}

}  // namespace

void lex_java(std::string_view text, Extraction& out,
              const CommentFilter* filter) {
  JvmLexer<Dialect::java>(text, out, filter).run();
}

void lex_kotlin(std::string_view text, Extraction& out,
                const CommentFilter* filter) {
  JvmLexer<Dialect::kotlin>(text, out, filter).run();
}

void lex_scala(std::string_view text, Extraction& out,
               const CommentFilter* filter) {
  JvmLexer<Dialect::scala>(text, out, filter).run();
}

}  // namespace hushtally::comments
