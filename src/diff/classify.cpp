#include "diff/classify.h"

#include <algorithm>
#include <map>

#include "scan/language.h"
#include "scan/pipeline.h"

namespace hushtally::diff {
namespace {

// A suppression's extent is the lines its own comment or attribute
// occupies, not the lines it silences.
bool overlaps(const model::Suppression& s, const LineRange& range) {
  return s.line <= range.end && range.start <= s.end_line;
}

bool same_shape(const model::SuppressedRange& a,
                const model::SuppressedRange& b) {
  if (a.end_line.has_value() != b.end_line.has_value()) return false;
  if (!a.end_line) return true;
  const auto span = [](const model::SuppressedRange& r) {
    return *r.end_line > r.start_line ? *r.end_line - r.start_line : 0u;
  };
  return span(a) == span(b);
}

// Same directive, only its justification rewritten.
bool is_justification_edit(const model::Suppression& now,
                           const model::Suppression& before) {
  return now.rules == before.rules && now.scope == before.scope &&
         same_shape(now.suppressed, before.suppressed) &&
         now.reason != before.reason;
}

}  // namespace

void retain_touching(std::vector<model::Suppression>& ignores,
                     const DiffMap& diff_map) {
  const auto touched = [&](const model::Suppression& s) {
    const auto entry = diff_map.find(s.path);
    if (entry == diff_map.end()) return false;
    return std::any_of(entry->second.hunks.begin(), entry->second.hunks.end(),
                       [&](const Hunk& hunk) {
                         return hunk.new_lines && overlaps(s, *hunk.new_lines);
                       });
  };
  ignores.erase(
      std::remove_if(ignores.begin(), ignores.end(),
                     [&](const model::Suppression& s) { return !touched(s); }),
      ignores.end());
}

std::vector<bool> find_justification_edits(
    const std::vector<const model::Suppression*>& current,
    const std::vector<model::Suppression>& previous,
    const std::vector<Hunk>& hunks) {
  std::vector<bool> edited(current.size(), false);
  std::vector<bool> current_paired(current.size(), false);
  std::vector<bool> previous_paired(previous.size(), false);
  for (const Hunk& hunk : hunks) {
    // Only a rewritten region has a before and an after to compare.
    if (!hunk.old_lines || !hunk.new_lines) continue;
    for (std::size_t i = 0; i < current.size(); ++i) {
      if (current_paired[i] || !overlaps(*current[i], *hunk.new_lines)) {
        continue;
      }
      for (std::size_t j = 0; j < previous.size(); ++j) {
        if (previous_paired[j] || previous[j].tool != current[i]->tool ||
            !overlaps(previous[j], *hunk.old_lines)) {
          continue;
        }
        current_paired[i] = true;
        previous_paired[j] = true;
        edited[i] = is_justification_edit(*current[i], previous[j]);
        break;
      }
    }
  }
  return edited;
}

void classify(std::vector<model::Suppression>& ignores, const DiffMap& diff_map,
              const std::vector<model::Tool>& tools) {
  std::map<std::string_view, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < ignores.size(); ++i) {
    groups[ignores[i].path].push_back(i);
  }
  std::vector<bool> edited(ignores.size(), false);
  for (const auto& [path, members] : groups) {
    const auto entry = diff_map.find(path);
    if (entry == diff_map.end() || !entry->second.old) continue;
    const OldFile& old = *entry->second.old;
    // A file renamed from a name no tool reads had no directives before.
    if (scan::language_of(old.path, old.text) == model::Language::other) {
      continue;
    }
    const tools::SourceFile file = scan::make_source_file(old.path, old.text);
    const model::Report before = scan::scan_source(file, tools);
    std::vector<const model::Suppression*> current;
    current.reserve(members.size());
    for (const std::size_t i : members) current.push_back(&ignores[i]);
    const std::vector<bool> marks =
        find_justification_edits(current, before.ignores, entry->second.hunks);
    for (std::size_t k = 0; k < members.size(); ++k) {
      edited[members[k]] = marks[k];
    }
  }
  for (std::size_t i = 0; i < ignores.size(); ++i) {
    ignores[i].change =
        edited[i] ? model::Change::justification_edited : model::Change::added;
  }
}

}  // namespace hushtally::diff
