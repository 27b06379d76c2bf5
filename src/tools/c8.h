// c8, v8-to-istanbul (Vitest's v8 coverage too) and Node's test runner read
// their hints in the raw lines of a file, strings included, one hint a
// line, the first that matches of:
//   `/* c8 ignore next N` first on its line (after non-word characters
//   only): the line and the N after it; without N, the line and the next;
//   `/* c8 ignore next` after code: the line alone;
//   `/* c8 ignore start` ... `/* c8 ignore stop`: both lines and those
//   between (to the end without a stop);
//   `/* node:coverage disable` ... `/* node:coverage enable`: the same.
// `v8` and `node:coverage` may stand for `c8` in the first three (and the
// regular expression's `[c|v]8` lets `|8` do so in start and stop); the
// words are apart by one space each, and what follows them is free text.
#pragma once

#include "tools/scanner.h"

namespace hushtally::tools {

class C8Scanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
