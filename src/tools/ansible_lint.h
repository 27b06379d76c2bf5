// ansible-lint: `# noqa: rule-id other-id` in YAML comments, as
// ansible-lint 6 reads them (its skip_utils): a comment that starts
// `# noqa` and a blank or `:`, the rule ids the words after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// The rule ids of a YAML comment as written (from its `#`), or nothing when
// it is no skip: not `# noqa` then a blank, `:` or its end, or no id after
// it (a bare `# noqa` skips nothing in ansible-lint 6).
std::optional<std::vector<std::string>> parse_ansible_noqa(
    std::string_view comment);

// A skip covers the task it is written in (the `- ` item of the YAML
// sequence around its line, to the end of that item's indentation), as
// ansible-lint gives the task every skip among its comments; outside any
// item, its own line.
class AnsibleLintScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
