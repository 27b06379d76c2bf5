// Kotlin's `@Suppress("x", "y")` (and `@SuppressWarnings`, with or without
// the `kotlin.` package), read by the compiler, detekt and ktlint, each for
// its own names: the rules are the strings as written (`UNCHECKED_CAST`,
// `detekt:MagicNumber`, `ktlint:standard:max-line-length`). On a
// declaration or an expression it covers that element
// (tools/declarations.h); `@file:Suppress(...)` covers the file.
#pragma once

#include "tools/scanner.h"

namespace hushtally::tools {

class KotlinScanner final : public ToolScanner {
 public:
  // One suppression per annotation naming at least one string, in text
  // order; its justification is a comment inside it or after it on its
  // last line.
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
