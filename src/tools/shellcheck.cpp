#include "tools/shellcheck.h"

namespace hushtally::tools {

bool ShellcheckScanner::applies(const SourceFile& file) const {
  return file.language == scan::Language::Shell;
}

// Placeholder until the parser lands: finds nothing.
std::vector<scan::Suppression> ShellcheckScanner::scan(const SourceFile&) const { return {}; }

}  // namespace hushtally::tools

namespace hushtally::tools {
bool is_shellcheck_directive(std::string_view) { return false; }
}  // namespace hushtally::tools
