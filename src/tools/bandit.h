// bandit's `# nosec` marks: a nosec in a comment, optionally naming the
// tests it skips (`# nosec B602, B607`, `# nosec: import_subprocess`),
// covers the statement it stands in, as bandit skips an issue whose node
// has a nosec on any of its lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

struct BanditDirective {
  std::size_t start = 0;  // offset in the comment of its '#'
  std::size_t end = 0;    // just after it and its reason
  // The tests it names, as bandit takes them (each run of words joined by
  // commas alone gives its last); empty when it names none bandit knows,
  // which skips every test.
  std::vector<std::string> tests;
  std::optional<std::string> reason;  // the other words, or after a '#'

  friend bool operator==(const BanditDirective&,
                         const BanditDirective&) = default;
};

// The nosec in one comment (its raw text), found as bandit's NOSEC_COMMENT
// finds it: a '#', optional whitespace and `nosec` (case-sensitive, with
// nothing required after it), an optional ':', then the test words up to
// the next '#'.
std::optional<BanditDirective> parse_bandit(std::string_view raw);

// Whether `text` (after a '#') begins a nosec.
bool is_bandit_directive(std::string_view text);

class BanditScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
