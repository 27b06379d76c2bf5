// Splits the text of one source file into its comments, each with its exact
// position, so that directive parsers never look at code or string contents.
// A language family that has them also returns its attributes (Rust's
// #[...] and #![...]) and the structural punctuation outside comments,
// strings and attributes, from which a scanner finds the item an attribute
// covers, and shell the line feeds that end lines of commands. Each family
// is one lexer (languages.h names which for each language); cursor.h holds
// what they share.
//
// Positions are 1-based; a column counts code points; only '\n' counts a
// line, as git and the code hosts count them, though a `//` comment ends at
// every line break of JavaScript (CR, U+2028, U+2029 too) and a `#` comment
// at Python's (CR too). The lexer never fails: an unterminated string,
// comment or attribute runs to the end of the text, except that in
// JavaScript and TypeScript a '...' or "..." string ends at a line feed, as
// a regex literal must close on its line or was a division; the
// substitutions of a template literal are code, and so is the code in a
// JSX element's braces, while the text between its tags is not.
// A YAML quote opens a string only where a quoted scalar can begin. A shell
// "..." string holds the substitutions and expansions the shell finds in it
// (`$(...)`, `${...}`, `$((...))`, `...`), whose quotes are their own, and
// the commands inside its `$(...)` and backquotes have comments, as those in
// a backquoted command inside `${...}` or `$((...))` do (ending at the
// closing backquote); a `${...}` has none of its own. `((` opens arithmetic,
// where `<<` is a shift, up to its `))` on whatever line.
// Comments inside a Rust attribute are comments too, and lie within the
// attribute's raw text. Ruby's and PHP's literals are as ruby.h and php.h
// say; a Ruby `=begin` ... `=end` document is a block comment.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comments/keywords.h"
#include "model/language.h"

namespace hushtally::comments {

enum class CommentKind : std::uint8_t { line, block };

// All string views point into the text given to extract() and are valid as
// long as that text is.
struct Comment {
  std::string_view raw;   // as written, markers included; a line comment
                          // without the line break that ends it (and the
                          // '\r's before a line feed that does)
  std::string_view text;  // raw without the opening marker and, for a
                          // terminated block comment, without "*/"
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::uint32_t end_line = 1;  // position just after the comment
  std::uint32_t end_column = 1;
  CommentKind kind = CommentKind::line;
  bool own_line = false;  // only whitespace before it on its line
};

// An attribute, annotation or directive line that the language itself
// reads: Rust's `#[...]`, and in the same shape what another family
// records (an annotation `@Name(...)`, a `[Name(...)]`, a `#pragma` line).
struct Attribute {
  std::string_view raw;   // as written: Rust's from '#' through the ']'
  std::string_view text;  // its content: Rust's between '[' and final ']'
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::uint32_t end_line = 1;  // position just after the closing ']'
  std::uint32_t end_column = 1;
  bool inner = false;  // Rust's #![...]; `#`, `!` and `[` may stand apart
};

// A character of code that shapes items: each family records those it
// needs (Rust: ( ) [ ] { } ;).
struct Punct {
  char ch = '(';
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::size_t offset = 0;  // in the text
};

// Shell: a line feed that ends a line of commands, outside every string,
// substitution and here-document body (a backslash before it joins the
// lines instead), from the first recorded comment on: a directive asks
// only about what follows it. The text between two of them is one line of
// commands, or the bodies of the here-documents the line before opened.
struct CommandBreak {
  std::size_t offset = 0;   // of the line feed
  std::uint32_t line = 1;   // the line it ends
  bool after_body = false;  // what precedes it, from the last one, is
                            // here-document bodies
};

// A part of the text written in another language, which that language's
// lexer reads and its tools scan: a component's `<script>` and `<style>`
// blocks, Astro's front matter.
struct Part {
  model::Language language = model::Language::other;
  std::size_t offset = 0;  // in the text
  std::size_t size = 0;
  std::uint32_t line = 1;  // of its first byte
  std::uint32_t column = 1;
};

// Python: a '#' that starts no comment, inside a string or escaped by a
// backslash in code. Every other '#' starts or stands in a comment, so a
// tool that looks for `# word` in raw lines, strings included (coverage.py
// and Pyre do), finds its candidates among these and the comments.
struct LooseHash {
  std::size_t offset = 0;  // in the text
  std::uint32_t line = 1;
};

struct Extraction {
  std::vector<Comment> comments;
  std::vector<Attribute> attributes;    // in text order, where a family
  std::vector<Punct> puncts;            // records them (Rust, PHP)
  std::vector<CommandBreak> breaks;     // Shell only
  std::vector<Part> parts;              // in text order, none overlapping
  std::vector<LooseHash> loose_hashes;  // Python only, in text order
  // The filter found none of its signs in the text, which was not lexed:
  // no tool finds anything in it, in its comments or its raw text.
  bool passed_over = false;
};

// Which comments a caller needs: those whose raw text holds one of its
// keywords (ASCII letters compared case-insensitively), and each comment
// that starts on the line right after one kept, since a justification can
// run on over such lines, or on the line one kept ends on (after a CR or
// U+2028 that ends a line comment), which ends such a run. A comment left
// out costs no record and no position, so a file dense with plain comments
// stays cheap.
class CommentFilter {
 public:
  // Up to 32 keywords, none empty. `signs`, when given: words one of which
  // every text holds that the caller can find anything in; a text holding
  // none of them is not lexed at all, and its extraction is empty.
  explicit CommentFilter(
      std::span<const std::string_view> keywords,
      std::optional<std::span<const std::string_view>> signs = std::nullopt);

  // Whether `raw` holds one of the keywords.
  bool wants(std::string_view raw) const;

  // Whether `text` needs no lexing: it holds none of the signs.
  bool passes_over(std::string_view text) const {
    return signs_ && KeywordSearch::fast() && !signs_->found_in(text);
  }

 private:
  KeywordSearch search_;
  std::optional<KeywordSearch> signs_;
};

// The comments (and attributes and puncts) of `text`, which must be valid
// UTF-8, in text order; nothing for Language::other.
Extraction extract(std::string_view text, model::Language language);

// The same, reusing the capacity of `out` (cleared first); with a filter,
// only the comments it keeps, and nothing for a text it passes over.
void extract_into(std::string_view text, model::Language language,
                  Extraction& out, const CommentFilter* filter = nullptr);

// The records of `part`, a part of `text` that extract_into found, as its
// language's lexer gives them, placed in `text`: their lines, columns and
// offsets are those of the whole text. Reuses `out` as extract_into does.
void extract_part(std::string_view text, const Part& part, Extraction& out,
                  const CommentFilter* filter = nullptr);

}  // namespace hushtally::comments
