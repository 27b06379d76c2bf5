// The one interface behind which every tool's directive scanner sits, the
// registry that picks the scanners a run uses, and the helpers several
// directive parsers share.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comments.h"
#include "scan/discovery.h"
#include "scan/model.h"

namespace hushtally::tools {

// One file prepared for the scanners; read-only while they run.
struct SourceFile {
  scan::NativePath native_path;
  std::string path;       // path text of native_path
  std::string_view text;  // the whole content, valid UTF-8; owned by the
                          // caller for as long as the scan of this file runs
  comments::Extraction extraction;  // views into `text`
  scan::Language language = scan::Language::Other;
};

class ToolScanner {
 public:
  virtual ~ToolScanner() = default;
  virtual scan::Tool id() const = 0;
  // Whether this tool's directives can occur in a file of this language.
  virtual bool applies(const SourceFile& file) const = 0;
  // Every suppression of this tool in the file, in the tool's order.
  virtual std::vector<scan::Suppression> scan(const SourceFile& file) const = 0;
};

// One scanner per tool in Tool order; with a non-empty filter only the tools
// it names (repeats change nothing). The scanners are stateless singletons.
std::vector<const ToolScanner*> build_scanners(
    const std::vector<scan::Tool>& filter);

// Words of `text` joined by single spaces; absent when there are none.
std::optional<std::string> normalize_reason(std::string_view text);

// The rest of `text` after `keyword` when text begins with it and the next
// character, if any, is neither alphanumeric nor '-' nor '_'.
std::optional<std::string_view> strip_keyword(std::string_view text,
                                              std::string_view keyword);

// A suppression filled from a comment the common way: tool, path, line,
// end_line, column and raw from the file and the comment; the caller sets
// scope, rules, reason and suppressed.
scan::Suppression suppression_from(scan::Tool tool, const SourceFile& file,
                                   const comments::Comment& comment);

// The common range shapes; additions saturate.
scan::SuppressedRange this_line(std::uint32_t line);
scan::SuppressedRange next_line(std::uint32_t end_line);
scan::SuppressedRange whole_file();
scan::SuppressedRange open_region(std::uint32_t line);

}  // namespace hushtally::tools
