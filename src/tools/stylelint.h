// stylelint: `stylelint-disable`, `stylelint-disable-line`,
// `stylelint-disable-next-line` and `stylelint-enable` as the first word of
// a comment, then rules separated by commas (none, or `all`: every rule)
// and a description after `--`. In SCSS, Less and Sass, a `//` directive
// that holds `--`, or whose next `//` comment starts with one, runs on over
// the `//` comments of the lines right below it that are no directives, as
// stylelint merges them.
#pragma once

#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (a comment body) starts a stylelint directive.
bool is_stylelint_directive(std::string_view text);

// Suppressions in comment order. A disable-line covers the line the
// comment starts on, a disable-next-line the line after the one it ends
// on; an enable closes the regions whose rules it all names, a blanket
// region only a blanket enable.
class StylelintScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
