// Selects and classifies the suppressions a change touched.
#pragma once

#include <vector>

#include "diff/reader.h"
#include "model/suppression.h"
#include "tools/registry.h"

namespace hushtally::diff {

// Keeps the suppressions whose own lines (line through end_line) a hunk of
// their file added or rewrote, in their order.
void retain_touching(std::vector<model::Suppression>& ignores,
                     const DiffMap& diff_map);

// Sets `change` on every suppression: justification-edited when it rewrites
// a directive of the previous version (scanned with the same tool filter)
// that had the same tool, rules, scope and coverage shape but another
// reason; added otherwise.
void classify(std::vector<model::Suppression>& ignores, const DiffMap& diff_map,
              const tools::Selection& selection);

// The pairing behind classify, for one file: which of `current` (its
// suppressions now, in report order) rewrite a directive of `previous` (its
// suppressions before the change, in report order) changing only the
// justification. Directives pair only within the same rewritten hunk, with
// the first unpaired one of the same tool, and each pairs at most once.
std::vector<bool> find_justification_edits(
    const std::vector<const model::Suppression*>& current,
    const std::vector<model::Suppression>& previous,
    const std::vector<Hunk>& hunks);

}  // namespace hushtally::diff
