#include "diff/classify.h"

#include <algorithm>
#include <array>
#include <map>

#include "scan/pipeline.h"
#include "util/text.h"

namespace hushtally::diff {
namespace {

// A suppression's extent is the lines its own comment or attribute
// occupies, not the lines it silences.
bool overlaps(const model::Suppression& s, const LineRange& range) {
  return s.line <= range.end && range.start <= s.end_line;
}

using SidePick = std::optional<LineRange> Hunk::*;

// One side of a file's hunks, sorted by start, so that the hunks an extent
// overlaps are found by a binary search instead of a look at every hunk.
// git prints disjoint hunks in order; anything else is searched whole.
class SideIndex {
 public:
  // Indexes the `side` of every hunk that has it, or, with
  // `rewrites_only`, of every hunk that has both sides.
  SideIndex(const std::vector<Hunk>& hunks, SidePick side, bool rewrites_only) {
    for (std::size_t i = 0; i < hunks.size(); ++i) {
      const Hunk& hunk = hunks[i];
      if (!(hunk.*side)) continue;
      if (rewrites_only && (!hunk.old_lines || !hunk.new_lines)) continue;
      entries_.push_back({*(hunk.*side), i});
    }
    const auto by_start = [](const Entry& a, const Entry& b) {
      return a.range.start < b.range.start;
    };
    if (!std::is_sorted(entries_.begin(), entries_.end(), by_start)) {
      std::stable_sort(entries_.begin(), entries_.end(), by_start);
    }
    for (std::size_t i = 1; i < entries_.size(); ++i) {
      disjoint_ =
          disjoint_ && entries_[i - 1].range.end < entries_[i].range.start;
    }
  }

  // Calls `visit` with the index of every indexed hunk whose range
  // overlaps the extent of `s`.
  template <typename Visit>
  void for_each_overlapping(const model::Suppression& s, Visit visit) const {
    auto at = entries_.begin();
    if (disjoint_) {
      // Disjoint and sorted by start, so sorted by end too.
      at = std::partition_point(
          entries_.begin(), entries_.end(),
          [&s](const Entry& e) { return e.range.end < s.line; });
    }
    for (; at != entries_.end() && at->range.start <= s.end_line; ++at) {
      if (overlaps(s, at->range)) visit(at->hunk);
    }
  }

  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    LineRange range;
    std::size_t hunk = 0;
  };
  std::vector<Entry> entries_;
  bool disjoint_ = true;
};

// For each hunk, the positions (in list order) of the items whose extent
// overlaps that side of it, held in one array.
class Buckets {
 public:
  template <typename Item, typename Get>
  Buckets(std::size_t hunk_count, const std::vector<Item>& items, Get get,
          const SideIndex& index)
      : starts_(hunk_count + 1, 0) {
    for (const Item& item : items) {
      index.for_each_overlapping(get(item),
                                 [this](std::size_t h) { ++starts_[h + 1]; });
    }
    for (std::size_t h = 0; h < hunk_count; ++h) starts_[h + 1] += starts_[h];
    members_.resize(starts_.back());
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
      index.for_each_overlapping(
          get(items[i]), [&](std::size_t h) { members_[next[h]++] = i; });
    }
  }

  const std::size_t* begin(std::size_t hunk) const {
    return members_.data() + starts_[hunk];
  }
  const std::size_t* end(std::size_t hunk) const {
    return members_.data() + starts_[hunk + 1];
  }

 private:
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> members_;
};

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

// Whether the files of `now` are all among those of `before`: each pattern
// written there, or below one that ends in `**` (a glob's every file
// under it) or `.*` (a mypy pattern's every module under it). No files
// is every file.
bool covers(const std::vector<std::string>& before,
            const std::vector<std::string>& now) {
  if (before.empty()) return true;
  if (now.empty()) return false;
  for (const std::string& pattern : now) {
    bool found = false;
    for (const std::string& wider : before) {
      std::string_view prefix = wider;
      if (prefix.ends_with("**")) {
        prefix.remove_suffix(2);
      } else if (prefix.ends_with(".*")) {
        prefix.remove_suffix(1);
      } else if (pattern != wider) {
        continue;
      }
      if (pattern == wider || std::string_view(pattern).starts_with(prefix)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

bool same_setting(const model::Suppression& a, const model::Suppression& b) {
  return a.tool == b.tool && a.rules == b.rules &&
         util::collapse_whitespace(a.raw) == util::collapse_whitespace(b.raw);
}

}  // namespace

std::vector<std::optional<Judged>> judge_settings(
    const std::vector<const model::Suppression*>& current,
    const std::vector<model::Suppression>& previous) {
  std::vector<std::optional<Judged>> judged(current.size());
  std::vector<bool> decided(current.size(), false);
  std::vector<bool> taken(previous.size(), false);
  // Settings that stay as they were, files and all, pair first; what is
  // left pairs with the same setting for other files.
  for (const bool exact : {true, false}) {
    for (std::size_t k = 0; k < current.size(); ++k) {
      if (decided[k]) continue;
      const model::Suppression& now = *current[k];
      for (std::size_t i = 0; i < previous.size(); ++i) {
        const model::Suppression& before = previous[i];
        if (taken[i] || before.scope != model::Scope::config ||
            !same_setting(now, before) ||
            (exact && before.files != now.files)) {
          continue;
        }
        taken[i] = true;
        decided[k] = true;
        if (!covers(before.files, now.files)) {
          judged[k] = Judged{model::Change::widened, 0};
        } else if (now.files == before.files && now.reason != before.reason) {
          judged[k] = Judged{model::Change::justification_edited, 0};
        }
        break;
      }
    }
  }
  for (std::size_t k = 0; k < current.size(); ++k) {
    if (!decided[k]) judged[k] = Judged{model::Change::added, 0};
  }
  return judged;
}

std::vector<bool> find_touching(const std::vector<model::Suppression>& ignores,
                                const DiffMap& diff_map) {
  // Each file's hunks are indexed once, when its first suppression comes.
  std::map<std::string_view, std::optional<SideIndex>> indexes;
  std::vector<bool> touched(ignores.size(), false);
  for (std::size_t i = 0; i < ignores.size(); ++i) {
    const model::Suppression& s = ignores[i];
    auto [slot, fresh] = indexes.try_emplace(s.path.view());
    if (fresh) {
      const auto entry = diff_map.find(s.path);
      if (entry != diff_map.end()) {
        slot->second.emplace(entry->second.hunks, &Hunk::new_lines, false);
      }
    }
    if (!slot->second) continue;
    slot->second->for_each_overlapping(
        s, [&touched, i](std::size_t) { touched[i] = true; });
  }
  return touched;
}

std::vector<bool> find_justification_edits(
    const std::vector<const model::Suppression*>& current,
    const std::vector<model::Suppression>& previous,
    const std::vector<Hunk>& hunks) {
  std::vector<bool> edited(current.size(), false);
  // Only a rewritten region has a before and an after to compare.
  const SideIndex new_side(hunks, &Hunk::new_lines, true);
  const SideIndex old_side(hunks, &Hunk::old_lines, true);
  if (new_side.empty() || current.empty() || previous.empty()) return edited;
  const Buckets now_in(
      hunks.size(), current,
      [](const model::Suppression* s) -> const model::Suppression& {
        return *s;
      },
      new_side);
  const Buckets before_in(
      hunks.size(), previous,
      [](const model::Suppression& s) -> const model::Suppression& {
        return s;
      },
      old_side);
  std::vector<bool> current_paired(current.size(), false);
  std::vector<bool> previous_paired(previous.size(), false);
  for (std::size_t h = 0; h < hunks.size(); ++h) {
    // The first unpaired previous directive of each tool only moves
    // forward: each is offered once, in order.
    std::array<const std::size_t*, tools::k_tool_count> next;
    next.fill(before_in.begin(h));
    for (const std::size_t* i = now_in.begin(h); i != now_in.end(h); ++i) {
      if (current_paired[*i]) continue;
      const model::Suppression& now = *current[*i];
      const std::size_t* j = next[now.tool.row()];
      while (j != before_in.end(h) &&
             (previous_paired[*j] || previous[*j].tool != now.tool)) {
        ++j;
      }
      next[now.tool.row()] = j;
      if (j == before_in.end(h)) continue;
      current_paired[*i] = true;
      previous_paired[*j] = true;
      edited[*i] = is_justification_edit(now, previous[*j]);
    }
  }
  return edited;
}

std::vector<std::optional<Judged>> judge_untouched(
    const std::vector<const model::Suppression*>& untouched,
    const std::vector<model::Suppression>& previous, const LineMap& lines,
    CoveredLines covered) {
  std::vector<std::optional<Judged>> judged(untouched.size());
  std::vector<std::size_t> by_line(previous.size());
  for (std::size_t i = 0; i < by_line.size(); ++i) by_line[i] = i;
  std::stable_sort(by_line.begin(), by_line.end(),
                   [&previous](std::size_t a, std::size_t b) {
                     return previous[a].line < previous[b].line;
                   });
  std::vector<bool> paired(previous.size(), false);
  for (std::size_t k = 0; k < untouched.size(); ++k) {
    const model::Suppression& now = *untouched[k];
    const model::Suppression* pair = nullptr;
    if (const auto old_line = lines.old_line_of(now.line)) {
      auto at = std::partition_point(
          by_line.begin(), by_line.end(),
          [&](std::size_t i) { return previous[i].line < *old_line; });
      for (; at != by_line.end() && previous[*at].line == *old_line; ++at) {
        const model::Suppression& before = previous[*at];
        if (paired[*at] || before.tool != now.tool ||
            before.column != now.column || before.rules != now.rules ||
            before.raw != now.raw) {
          continue;
        }
        paired[*at] = true;
        pair = &before;
        break;
      }
    }
    if (pair == nullptr) {
      judged[k] = Judged{model::Change::added, 0};
      continue;
    }
    const Gain gain = lines.gain(now.suppressed, pair->suppressed);
    if (gain.moved_in > 0) {
      judged[k] = Judged{model::Change::widened,
                         util::saturate_u32(static_cast<std::size_t>(
                             gain.added + gain.moved_in))};
    } else if (gain.added > 0 && covered == CoveredLines::report) {
      judged[k] =
          Judged{model::Change::covers_added_lines,
                 util::saturate_u32(static_cast<std::size_t>(gain.added))};
    }
  }
  return judged;
}

void classify(std::vector<model::Suppression>& ignores, const DiffMap& diff_map,
              const tools::Selection& selection, CoveredLines covered) {
  const std::vector<bool> touched = find_touching(ignores, diff_map);
  std::map<std::string_view, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < ignores.size(); ++i) {
    groups[ignores[i].path.view()].push_back(i);
  }
  std::vector<std::optional<Judged>> judged(ignores.size());
  for (const auto& [path, members] : groups) {
    const auto entry = diff_map.find(path);
    if (entry == diff_map.end()) continue;
    const FileDiff& diff = entry->second;
    std::vector<std::size_t> now_touched;
    std::vector<std::size_t> left_alone;
    std::vector<std::size_t> settings;
    for (const std::size_t i : members) {
      // A setting is judged by what it switches off, wherever it moved.
      if (ignores[i].scope == model::Scope::config) {
        settings.push_back(i);
        judged[i] = Judged{model::Change::added, 0};
        continue;
      }
      (touched[i] ? now_touched : left_alone).push_back(i);
      if (touched[i]) judged[i] = Judged{model::Change::added, 0};
    }
    // Without the previous version nothing says what a directive the
    // change left alone was before.
    if (!diff.old) continue;
    const tools::SourceFile file =
        scan::make_source_file(diff.old->path, diff.old->text);
    // Its bases are read from the same revision, never from the disk.
    const model::Report before =
        scan::scan_source(file, selection, diff.old_files.get());
    const auto pointers = [&ignores](const std::vector<std::size_t>& list) {
      std::vector<const model::Suppression*> out;
      out.reserve(list.size());
      for (const std::size_t i : list) out.push_back(&ignores[i]);
      return out;
    };
    if (!settings.empty()) {
      const auto verdicts = judge_settings(pointers(settings), before.ignores);
      for (std::size_t k = 0; k < settings.size(); ++k) {
        judged[settings[k]] = verdicts[k];
      }
    }
    const std::vector<bool> edits = find_justification_edits(
        pointers(now_touched), before.ignores, diff.hunks);
    for (std::size_t k = 0; k < now_touched.size(); ++k) {
      if (edits[k])
        judged[now_touched[k]]->change = model::Change::justification_edited;
    }
    if (left_alone.empty()) continue;
    const LineMap lines(diff.hunks, count_lines(diff.old->text));
    const std::vector<std::optional<Judged>> verdicts =
        judge_untouched(pointers(left_alone), before.ignores, lines, covered);
    for (std::size_t k = 0; k < left_alone.size(); ++k) {
      judged[left_alone[k]] = verdicts[k];
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < ignores.size(); ++i) {
    if (!judged[i]) continue;
    ignores[i].change = judged[i]->change;
    ignores[i].newly_silenced = judged[i]->newly_silenced;
    if (kept != i) ignores[kept] = std::move(ignores[i]);
    ++kept;
  }
  ignores.erase(ignores.begin() + static_cast<std::ptrdiff_t>(kept),
                ignores.end());
}

}  // namespace hushtally::diff
