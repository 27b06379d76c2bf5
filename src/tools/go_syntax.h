// What Go's linters read around a directive comment, as go/parser and go/ast
// give it to them: the comment group the comment belongs to, and the syntax
// node the group is attached to. Worked out from the comments the lexer
// recorded, the text (a group also holds the comments the filter left out)
// and the lexer's punctuation (brackets, `,`, `;`, `:`, the semicolons Go
// inserts at line ends, and the `case` and `default` that begin a line),
// without a parser: a node ends at the first `;` (or `,` in a list) at its
// own depth, or where its enclosing brackets close, and a case clause where
// the next one begins. Built by a scanner only for a file that holds one of
// its directives; every query costs about the size of what it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/suppression.h"
#include "tools/brackets.h"
#include "tools/scanner.h"

namespace hushtally::tools {

// Adjacent comments with no code and no blank line between them, as
// go/parser groups them: a group that begins after code on its line (a
// trailing group) holds only the comments that begin on the line where the
// one before it ends. A comment that follows others on its line is taken
// to begin a trailing group: the lexer's filter may have left those out.
struct GoCommentGroup {
  std::uint32_t line = 1;      // where its first comment begins
  std::uint32_t end_line = 1;  // where its last comment ends
  std::size_t column = 1;      // of its first comment, counted in bytes as
                               // go/token counts columns
  std::size_t start = 0;       // byte offset of its first comment
  std::size_t end = 0;         // just after its last comment
  bool trailing = false;
  struct Member {
    std::string_view raw;  // as written; a line comment without the '\r'
                           // before its line feed
    std::uint32_t end_line = 1;
  };
  std::vector<Member> comments;  // in order, the filter's left-outs too
};

// The lines of a node: end_line absent means through the end of the file.
using GoNodeLines = model::SuppressedRange;

// What golangci-lint's //nolint stretches over: the group's lines and the
// node below it, which may be the file itself.
struct GoNodeBelow {
  GoNodeLines lines;
  bool whole_file = false;  // the node is the file: the group is above
                            // its `package` clause
};

class GoSyntax {
 public:
  // `file` (a Go file) must outlive this object.
  explicit GoSyntax(const SourceFile& file);

  // The group of `comment`, one of the file's recorded comments. Asked in
  // text order, the comments of one group share one reading of it.
  const GoCommentGroup& group_of(const comments::Comment& comment);

  // The group's lines and those of the node that begins on the line right
  // after it, in its column, as golangci-lint's //nolint stretches over
  // them. Right above `package` that node is the file, and the lines run
  // to its end. Absent when no node begins there.
  std::optional<GoNodeBelow> node_below(const GoCommentGroup& group);

  // The lines of the node go/ast's comment map attaches the group to: the
  // statement, declaration, spec or field a trailing group follows on its
  // line (or the node it follows when it ends none, or the first one inside
  // the block a `{` before it opens); for a group on lines of its own, the
  // node that begins next, unless the group follows the end of a node on
  // the line right above it and a blank line (or a closing bracket) comes
  // between it and the next node, which attaches it to that previous one.
  GoNodeLines attached_node(const GoCommentGroup& group);

 private:
  enum class Mode : std::uint8_t {
    statement,
    first_in_block,
    header,
    element,
    clause
  };
  enum class Found : std::uint8_t { nothing, node, comment };

  std::size_t offset_of(const comments::Comment& comment) const;
  std::size_t line_start(std::uint32_t line) const;
  std::uint32_t line_of(std::size_t offset) const;
  std::size_t punct_offset(std::size_t index) const;
  std::size_t first_punct_at(std::size_t offset) const;
  bool has_punct_on(std::uint32_t line) const;
  std::size_t block_comment_start(std::size_t close) const;
  std::string_view word_before(std::size_t end) const;
  bool is_spec_or_field(std::size_t offset);
  std::size_t operator_length(std::size_t at) const;
  Found token_at(std::size_t from, std::size_t at) const;
  std::size_t skip_trivia(std::size_t from) const;
  std::size_t comment_end(std::size_t at) const;
  std::size_t next_node_token(std::size_t from) const;
  bool starts_no_node(std::size_t at) const;
  bool starts_word(std::size_t at, std::string_view word) const;
  void build_group(const comments::Comment& comment);
  std::size_t own_line_group_start(std::size_t first) const;
  const BracketPairs& pairs();
  Mode mode_at(std::size_t token, std::size_t first_punct);
  std::optional<std::uint32_t> node_end(std::size_t token);
  std::optional<std::uint32_t> walk_to_end(std::size_t from, Mode mode,
                                           std::uint32_t start_line);
  std::uint32_t statement_start(std::size_t before);

  std::string_view text_;
  const std::vector<comments::Punct>& puncts_;
  std::vector<std::size_t> line_starts_;
  std::optional<BracketPairs> pairs_;  // made on first use
  GoCommentGroup group_;
  bool has_group_ = false;
};

}  // namespace hushtally::tools
