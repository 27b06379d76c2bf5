// TFLint: `# tflint-ignore: rule, other` annotations and the
// `tflint-ignore-file:` form, in any HCL comment, as TFLint's expressions
// find them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

struct TflintAnnotation {
  bool file = false;               // tflint-ignore-file
  std::vector<std::string> rules;  // as written; `all` is every rule
  std::optional<std::string> reason;

  friend bool operator==(const TflintAnnotation&,
                         const TflintAnnotation&) = default;
};

// The first annotation in a comment as written (its markers included):
// `tflint-ignore: ` (exactly one space) and a list that runs to the first
// `#`, `/` or `*`, split at commas and trimmed; what follows that
// character, its comment markers dropped, is the reason.
std::optional<TflintAnnotation> parse_tflint(std::string_view comment);

bool is_tflint_directive(std::string_view text);

// An annotation covers issues that start on its line or the next. A file
// annotation counts only in a comment at line 1, column 1; anywhere else
// TFLint rejects it, and so it is a problem of the file.
class TflintScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
