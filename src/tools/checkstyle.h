// Checkstyle's comment filters, as a bare module in checkstyle.xml sets
// them up (each is opt-in). In `//` and `/* */` comments, anywhere in a line
// of one: `CHECKSTYLE:OFF` opens a region of every check up to the next
// `CHECKSTYLE:ON` (or the end of the file; tags do not nest), which the
// SuppressionCommentFilter reads; `SUPPRESS CHECKSTYLE Name` silences its own
// line, as the SuppressWithNearbyCommentFilter's default reads it; and
// `CHECKSTYLE IGNORE Name FOR NEXT n LINES`, the form its documentation
// configures, its own line and the n after it (`CHECKSTYLE IGNORE Name`
// alone, as Apache Commons configures it, its own line). The checks' names
// are the rules, as written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

enum class CheckstyleKind : std::uint8_t { off, on, suppress, ignore };

struct CheckstyleTag {
  CheckstyleKind kind = CheckstyleKind::off;
  std::string rule;                   // suppress and ignore: the check's name
  std::uint32_t lines_after = 0;      // ignore: how many lines after its own
  std::optional<std::string> reason;  // the words after the tag

  friend bool operator==(const CheckstyleTag&, const CheckstyleTag&) = default;
};

// The first tag in `line`, one line of a comment's text.
std::optional<CheckstyleTag> parse_checkstyle(std::string_view line);

// Whether `text` (a comment's text) begins with a tag.
bool is_checkstyle_directive(std::string_view text);

class CheckstyleScanner final : public ToolScanner {
 public:
  // One suppression per comment that holds an OFF, SUPPRESS or IGNORE tag
  // (its first), in text order; an OFF's region starts on the comment's
  // first line. An ON closes every region open.
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
