// The secret detectors' allow markers, which each detector looks for in the
// raw line of a finding, in any file: gitleaks `gitleaks:allow`, trufflehog
// `trufflehog:ignore` and detect-secrets `pragma: allowlist secret` (the
// line) or `pragma: allowlist nextline secret` (the line after).
#pragma once

#include "tools/scanner.h"

namespace hushtally::tools {

// The marker anywhere on a line, in a comment or not, exactly as written;
// one suppression per line, the words after the marker its reason.
class GitleaksScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

class TrufflehogScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

// As detect-secrets' regular expressions read a line: a comment opener
// (`#`, `//`, `/*` closed by `*/` at the line's end, `'`, `--`, `<!--`
// closed by `-->`; in YAML `#` alone), blanks, `pragma:`, an optional
// space, `allowlist` (or the old `whitelist`), a space or `-` and `secret`;
// the next-line form alone on its line, with `allowlist nextline secret`.
class DetectSecretsScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
