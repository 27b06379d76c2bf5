// What the code-host formats say about each suppression: one sentence for a
// reviewer, whether it asks for attention, and a fingerprint by which a
// service follows the same finding from one run to the next.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/suppression.h"

namespace hushtally::report {

// "ruff suppresses E501, F401 with no justification." or
// "mypy suppresses all rules, justified as \"legacy API\".", followed by
// the change_sentence when there is one.
std::string finding_message(const model::Suppression& suppression);

// "1 line", "12 lines".
std::string lines_text(std::uint64_t count);

// What a range silences: "line 4", "lines 4 to 9", "lines 4 to the end of
// the file", "the whole file".
std::string reach_text(const model::SuppressedRange& range);

// What a --diff run found the change did to a directive other than adding
// it: "The change edited its justification.", "The change widened it by 12
// lines: it now silences lines 4 to the end of the file.", "It silences 3
// lines the change added."; empty for an added one and outside --diff.
std::string change_sentence(const model::Suppression& suppression);

// True when the suppression gives a non-empty reason; the host formats show
// the others at a higher level.
bool is_justified(const model::Suppression& suppression);

// What identifies a suppression from one run to the next, whatever line it
// moves to: `path` (the form the caller keys on), the tool, the scope, the
// rules, the raw text with its whitespace runs collapsed (so re-indenting
// a multi-line comment keeps it) and a setting's files. Each field is written
// with its length first, so no two different suppressions share a key.
// Identical directives in one file share it; `occurrence` tells them apart.
std::string suppression_identity(const model::Suppression& suppression,
                                 std::string_view path);

// Sets each suppression's `occurrence`: the number of earlier ones in
// `ignores` with the same identity. Run on the whole scan, before a --diff
// run narrows it, so the numbers are those of a full scan.
void number_occurrences(std::vector<model::Suppression>& ignores);

// 32 lower-case hex digits: the hash of the identity under `path` and the
// occurrence number. No line number goes in.
std::string fingerprint_of(const model::Suppression& suppression,
                           std::string_view path);

// The fingerprint of the violation of policy rule `rule` by `suppression`:
// the suppression's, with the rule's name, so each rule's finding is
// followed on its own.
std::string violation_fingerprint(const model::Suppression& suppression,
                                  std::string_view path, std::string_view rule);

// The violations of each suppression in turn, for a renderer that walks a
// report's suppressions in order (skipping some is fine; going back is
// not).
class ViolationCursor {
 public:
  explicit ViolationCursor(const model::Report& report)
      : violations_(report.violations) {}

  // The violations of the suppression at `index`, in rule order.
  std::span<const model::Violation> of(std::size_t index);

 private:
  std::span<const model::Violation> violations_;
  std::size_t next_ = 0;
};

// The name of the policy rule `violation` breaks.
inline const std::string& rule_of(const model::Report& report,
                                  const model::Violation& violation) {
  return report.policy_rules[violation.rule].name;
}

// "1 policy violation", "2 policy violations".
std::string violation_count(std::size_t count);

}  // namespace hushtally::report
