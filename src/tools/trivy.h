// Trivy's inline ignores, `trivy:ignore:ID` and the `tfsec:ignore:ID` that
// tfsec wrote and Trivy still reads: found in the raw text of Terraform,
// YAML and Dockerfiles (a heredoc or string holding one counts), each word
// of a line that starts so after its comment markers is one.
#pragma once

#include <string_view>

#include "tools/scanner.h"

namespace hushtally::tools {

// A word `trivy:ignore:ID` (or with `tfsec:`), the ID one check, `*` for
// all, written with any `[attribute=value]` filter; `:exp:DATE` and
// `:ws:WORKSPACE` sections may follow. One that starts its line (after
// comment markers) covers the line after the run of such lines it stands
// in, and the block that opens there; one after code covers its own line
// and the next, and the blocks that open on them.
class TrivyScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

class TfsecScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
