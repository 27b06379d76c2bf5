// Selects and classifies the suppressions a change touched, and those whose
// reach it changed without touching them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "diff/coverage.h"
#include "diff/reader.h"
#include "model/suppression.h"
#include "tools/registry.h"

namespace hushtally::diff {

// Whether --diff-covered asks for the directives that cover added lines.
enum class CoveredLines : std::uint8_t { skip, report };

// For each of `ignores`, whether a hunk of its file added or rewrote one of
// its own lines (line through end_line).
std::vector<bool> find_touching(const std::vector<model::Suppression>& ignores,
                                const DiffMap& diff_map);

// Keeps what the change did, in order, and sets `change` on each kept. A
// directive the change touched is justification-edited when it rewrites a
// directive of the previous version (scanned with the same tool filter)
// that had the same tool, rules, scope and coverage shape but another
// reason, and added otherwise. One it left alone is judged by
// judge_untouched against the previous version; without one, it is
// dropped.
void classify(std::vector<model::Suppression>& ignores, const DiffMap& diff_map,
              const tools::Selection& selection,
              CoveredLines covered = CoveredLines::skip);

// The pairing behind classify, for one file: which of `current` (its
// suppressions now, in report order) rewrite a directive of `previous` (its
// suppressions before the change, in report order) changing only the
// justification. Directives pair only within the same rewritten hunk, with
// the first unpaired one of the same tool, and each pairs at most once.
std::vector<bool> find_justification_edits(
    const std::vector<const model::Suppression*>& current,
    const std::vector<model::Suppression>& previous,
    const std::vector<Hunk>& hunks);

struct Judged {
  model::Change change = model::Change::added;
  std::uint32_t newly_silenced = 0;
};

// What the change did to directives of one file it left alone: each of
// `untouched` (suppressions now, their own lines unchanged) is paired with
// the first unpaired one of `previous` at its old place with the same tool,
// column, rules and text. Without one it is added: the change made a
// directive of text that was none (closing a comment above it, say). With
// one, it is widened when it now silences lines that were there before
// outside what its pair silenced (a region's end removed or moved, the line
// under it deleted), covers-added-lines with CoveredLines::report when it
// silences lines the change added, and nothing otherwise.
std::vector<std::optional<Judged>> judge_untouched(
    const std::vector<const model::Suppression*>& untouched,
    const std::vector<model::Suppression>& previous, const LineMap& lines,
    CoveredLines covered);

// What the change did to the configuration settings of one file (scope
// config), judged by what they switch off rather than by line: each of
// `current` pairs with the first unpaired setting of `previous` (its
// suppressions before the change) of the same tool, rules and raw text,
// one for the same files first. Without one it is added; with one for
// files that do not cover its own it is widened; with one for the same
// files and another reason, justification-edited; otherwise the change
// did nothing to it (none).
std::vector<std::optional<Judged>> judge_settings(
    const std::vector<const model::Suppression*>& current,
    const std::vector<model::Suppression>& previous);

}  // namespace hushtally::diff
