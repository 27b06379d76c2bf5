// Checkov: `checkov:skip=CKV_AWS_20:reason` (and the `bridgecrew:skip=` and
// `cortex:skip=` spellings) in the raw lines of any file, as Checkov's
// expression finds them, strings and heredocs included.
#pragma once

#include "tools/scanner.h"

namespace hushtally::tools {

// The first marker of a line, its comma-separated ids and the text after a
// `:` right behind them as the reason; a marker without an id skips
// nothing. What it covers depends on where it stands, as Checkov applies
// it: in a Dockerfile the whole file; in HCL the outermost block it lies
// strictly inside (not its first or last line); in YAML the document it is
// in; elsewhere, and in HCL outside every block, the lines Checkov's
// secrets scan reaches: the one before, its own and the one after.
class CheckovScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
