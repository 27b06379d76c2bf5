// The Python type checkers' directives (mypy, Pyright, ty) and the comment
// segments all four Python tools share: a Python comment often carries
// several tools' directives, and cutting it at each '#' that begins one
// gives each directive its own text, column and justification.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "tools/scanner.h"

namespace hushtally::tools {

// One piece of a comment that starts at a '#'. The views point into the
// comment's raw text.
struct CommentSegment {
  std::string_view text;     // from the '#' to the segment's end, trailing
                             // whitespace removed; never empty
  std::string_view body;     // text without its '#'
  std::uint32_t column = 1;  // of the '#', in code points (saturating)
};

// Reads the segments of one comment in order without allocating. A segment
// runs from its '#' to the next later '#' that begins a directive of a
// Python tool, or to the end of the comment; a '#' that does not begin one
// still opens a segment of its own but ends no earlier segment.
class SegmentReader {
 public:
  explicit SegmentReader(const comments::Comment& comment);
  // The next segment; nothing once every '#' has opened one.
  std::optional<CommentSegment> next();

 private:
  std::string_view raw_;
  std::uint32_t column_;
  std::size_t hash_;           // the '#' that opens the next segment
  std::size_t counted_ = 0;    // raw_[0, counted_) is counted in chars_
  std::uint32_t chars_ = 0;    // code points before counted_
  std::size_t directive_ = 0;  // first directive '#' after the last one
                               // searched from; raw_.size() when none
};

// Every segment of `comment`, in the order of their '#'.
std::vector<CommentSegment> split_segments(const comments::Comment& comment);

// Whether `body` (everything after a '#') begins a directive of a tool
// that reads Python: Ruff, mypy, Pyright, ty, pylint, bandit, ...
bool starts_directive(std::string_view body);

// The offset in `text` of the first '#' that begins such a directive;
// text.size() when none does. A justification written after a directive
// ends there.
std::size_t directive_hash(std::string_view text);

// A line of a Python text (Python breaks lines at LF, CR LF and a lone CR)
// that holds a loose hash or a recorded comment. A tool that looks for
// `# word` in raw lines, strings included, as coverage.py and Pyre do, can
// find one only on such a line, and after its first such '#', once the
// word is among the tool's keywords: the '#' starts or stands in a comment
// that holds the word, which the lexer records, or it is a loose hash.
struct HashLine {
  std::string_view tail;     // from that first '#' to the line break
  std::uint32_t number = 1;  // of the line feed's line it is in
  const comments::Comment* comment = nullptr;  // the recorded one on it
};

// The hash lines of a file in text order, each once.
class HashLines {
 public:
  explicit HashLines(const SourceFile& file) : file_(file) {}
  // The next one; nothing after the last.
  std::optional<HashLine> next();

  // The whole of a line that `tail` ends: its text and offset, and where
  // its line feed's line starts, which columns count from.
  struct Whole {
    std::string_view text;
    std::size_t start = 0;
    std::size_t feed_start = 0;
  };
  Whole whole(std::string_view tail) const;

 private:
  const SourceFile& file_;
  std::size_t comment_ = 0;  // the next comment not yet passed
  std::size_t hash_ = 0;     // and loose hash
  std::size_t passed_ = 0;   // the text before it holds no more lines
};

struct NoqaMatch {
  bool file_level = false;  // the "ruff: noqa" or "flake8: noqa" form
  std::string_view rest;    // after the four letters of noqa, untrimmed
};

// The Ruff test on the text after a '#': optional "ruff:" or "flake8:"
// (the file-level forms), then "noqa" not followed by an alphanumeric or
// '_', all ASCII case-insensitive. Once a prefix is present the plain form
// is not tried on what precedes it.
std::optional<NoqaMatch> match_noqa(std::string_view text);

// Whether `text` (after a '#') begins a Ruff noqa directive.
bool is_ruff_directive(std::string_view text);
// Whether `text` (after a '#') begins a mypy directive (type: ignore,
// mypy: ignore-errors, mypy: disable-error-code).
bool is_mypy_directive(std::string_view text);
// Whether `text` (after a '#') begins Pyright's `pyright: ignore`, or ty's
// `ty: ignore`.
bool is_pyright_directive(std::string_view text);
bool is_ty_directive(std::string_view text);

// Splits a rule list at every comma, space and tab, strips quotes from both
// ends of each piece and drops empty pieces. Order, case and duplicates are
// kept.
std::vector<std::string> split_rules(std::string_view text);

struct RulesAndReason {
  std::vector<std::string> rules;
  std::optional<std::string> reason;
};

// Reads what follows an `ignore` keyword: an optional "[rules]" right at the
// start, then an optional "# justification". An unclosed bracket gives
// neither rules nor reason; other trailing text is ignored.
RulesAndReason bracket_rules_and_reason(std::string_view text);

class MypyScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

class PyrightScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

class TyScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
