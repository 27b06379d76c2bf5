// The Python type checkers' directives (mypy, Pyright, ty) and the comment
// segments all four Python tools share: a Python comment often carries
// several tools' directives, and cutting it at each '#' that begins one
// gives each directive its own text, column and justification.
#pragma once

#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// Whether `text` (after a '#') begins a Ruff noqa directive.
bool is_ruff_directive(std::string_view text);
// Whether `text` (after a '#') begins a mypy directive (type: ignore,
// mypy: ignore-errors, mypy: disable-error-code).
bool is_mypy_directive(std::string_view text);

class MypyScanner final : public ToolScanner {
 public:
  scan::Tool id() const override { return scan::Tool::mypy; }
  bool applies(const SourceFile& file) const override;
  std::vector<scan::Suppression> scan(const SourceFile& file) const override;
};

class PyrightScanner final : public ToolScanner {
 public:
  scan::Tool id() const override { return scan::Tool::pyright; }
  bool applies(const SourceFile& file) const override;
  std::vector<scan::Suppression> scan(const SourceFile& file) const override;
};

class TyScanner final : public ToolScanner {
 public:
  scan::Tool id() const override { return scan::Tool::ty; }
  bool applies(const SourceFile& file) const override;
  std::vector<scan::Suppression> scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
