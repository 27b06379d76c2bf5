// markdownlint: `<!-- markdownlint-disable MD013 -->` and its other forms,
// read from the raw lines of a Markdown file as markdownlint reads them:
// in any case, several to a line, inside code blocks too.
#pragma once

#include "tools/scanner.h"

namespace hushtally::tools {

// `<!--`, blanks, `markdownlint-` and an action, then blanks or `-->`; the
// rules are the words up to the first `-->` on that line (a line without
// one ends the reading of that line). `disable` opens a region up to an
// `enable` of its rules (one without rules ends them all), a `restore`
// (which ends what was opened since the last `capture`) or the end;
// `disable-line` covers its line, `disable-next-line` the next,
// `disable-file` the file, and `configure-file` the file for each rule its
// JSON sets to `false`; that one markdownlint reads in the whole text, so
// the comment may span lines. Lines of the front matter count too, as
// markdownlint reads them.
class MarkdownlintScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
