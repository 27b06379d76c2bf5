// What the code-scanning formats (SARIF and GitLab Code Quality) say about
// each suppression: one sentence for a reviewer, and a fingerprint by which
// a service follows the same finding from one run to the next.
#pragma once

#include <string>
#include <vector>

#include "model/suppression.h"

namespace hushtally::report {

// "ruff suppresses E501, F401 with no justification." or
// "mypy suppresses all rules, justified as \"legacy API\"."
std::string finding_message(const model::Suppression& suppression);

// One fingerprint per suppression, in order: the hex digest of the tool, the
// path, the raw text with its whitespace runs collapsed, and the number of
// earlier suppressions in `ignores` that share those three. No line number
// goes in, so a suppression that moves keeps its fingerprint, and the count
// keeps identical directives of one file apart.
std::vector<std::string> fingerprints(
    const std::vector<model::Suppression>& ignores);

}  // namespace hushtally::report
