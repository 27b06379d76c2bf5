// Java's suppression annotations. `@SuppressWarnings("x")` (also
// `java.lang.SuppressWarnings`, `{"x", "y"}`, `value = ...`) is read by
// javac, Error Prone, Checkstyle, PMD, SonarJava and the IDEs, each for its
// own names, so its rules are the strings as written (`unchecked`,
// `checkstyle:MagicNumber`, `PMD.UnusedLocalVariable`, `java:S1234`).
// SpotBugs reads `@SuppressFBWarnings(value = ..., justification = "...")`
// from the class files, and with it any annotation whose name ends in
// `SuppressFBWarnings`, or a `SuppressWarnings` of another package than
// java.lang written with its package. Each covers the declaration it
// stands on (tools/declarations.h).
#pragma once

#include "tools/scanner.h"

namespace hushtally::tools {

class JavaScanner final : public ToolScanner {
 public:
  // One suppression per @SuppressWarnings naming at least one string, in
  // text order; its justification is a comment inside it or after it on
  // its last line.
  ScanResult scan(const SourceFile& file) const override;
};

class SpotbugsScanner final : public ToolScanner {
 public:
  // One suppression per @SuppressFBWarnings, in text order: no value
  // silences every bug pattern. The justification is its `justification`
  // string, else a comment inside it or after it on its last line.
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
