#include "diff/coverage.h"

#include <algorithm>

#include "util/text.h"

namespace hushtally::diff {
namespace {

std::uint64_t length_of(const std::optional<LineRange>& range) {
  return range ? std::uint64_t{range->end} - range->start + 1 : 0;
}

// How many of the lines first..last lie in low..high.
std::uint64_t overlap(std::uint64_t first, std::uint64_t last,
                      std::uint64_t low, std::uint64_t high) {
  const std::uint64_t from = std::max(first, low);
  const std::uint64_t to = std::min(last, high);
  return from <= to ? to - from + 1 : 0;
}

}  // namespace

LineMap::LineMap(const std::vector<Hunk>& hunks, std::uint32_t old_line_count)
    : old_count_(old_line_count) {
  // The first line of each version that no run holds yet. Between two
  // hunks the lines are the same on both sides, so a hunk that has only
  // one side starts on the other where that stretch ends.
  std::uint64_t new_next = 1;
  std::uint64_t old_next = 1;
  bool in_order = true;
  for (const Hunk& hunk : hunks) {
    std::uint64_t old_start = hunk.old_lines ? hunk.old_lines->start : 0;
    std::uint64_t new_start = hunk.new_lines ? hunk.new_lines->start : 0;
    if (!hunk.old_lines) old_start = old_next + (new_start - new_next);
    if (!hunk.new_lines) new_start = new_next + (old_start - old_next);
    if (old_start < old_next || new_start < new_next ||
        new_start - new_next != old_start - old_next) {
      in_order = false;
      break;
    }
    const auto shift = static_cast<std::int64_t>(new_next - old_next);
    if (new_start > new_next) {
      runs_.push_back({new_next, new_start - 1, false, shift});
    }
    const std::uint64_t added = length_of(hunk.new_lines);
    if (added > 0) runs_.push_back({new_start, new_start + added - 1, true, 0});
    new_next = new_start + added;
    old_next = old_start + length_of(hunk.old_lines);
  }
  if (in_order && old_next > std::uint64_t{old_count_} + 1) in_order = false;
  if (!in_order) {
    runs_ = {Run{1, util::k_u32_max, true, 0}};
    new_count_ = util::k_u32_max;
    return;
  }
  const std::uint64_t rest = std::uint64_t{old_count_} + 1 - old_next;
  if (rest > 0) {
    runs_.push_back({new_next, new_next + rest - 1, false,
                     static_cast<std::int64_t>(new_next - old_next)});
  }
  new_count_ =
      util::saturate_u32(static_cast<std::size_t>(new_next - 1 + rest));
}

std::optional<std::uint32_t> LineMap::old_line_of(std::uint32_t line) const {
  const auto run =
      std::partition_point(runs_.begin(), runs_.end(),
                           [line](const Run& r) { return r.last < line; });
  if (run == runs_.end() || run->first > line || run->added) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(line) -
                                    run->shift);
}

Gain LineMap::gain(const model::SuppressedRange& now,
                   const model::SuppressedRange& before) const {
  Gain gain;
  const std::uint64_t first = now.start_line;
  const std::uint64_t last =
      std::min(now.end_line.value_or(new_count_), new_count_);
  if (first > last) return gain;
  const std::uint64_t low = before.start_line;
  const std::uint64_t high = before.end_line.value_or(old_count_);
  auto run =
      std::partition_point(runs_.begin(), runs_.end(),
                           [first](const Run& r) { return r.last < first; });
  for (; run != runs_.end() && run->first <= last; ++run) {
    const std::uint64_t from = std::max(first, run->first);
    const std::uint64_t to = std::min(last, run->last);
    const std::uint64_t lines = to - from + 1;
    if (run->added) {
      gain.added += lines;
      continue;
    }
    const auto old_from = static_cast<std::uint64_t>(
        static_cast<std::int64_t>(from) - run->shift);
    gain.moved_in += lines - overlap(old_from, old_from + lines - 1, low, high);
  }
  return gain;
}

std::uint32_t count_lines(std::string_view text) {
  const auto feeds =
      static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
  const bool unended = !text.empty() && text.back() != '\n';
  return util::saturate_u32(
      static_cast<std::size_t>(feeds + (unended ? 1 : 0)));
}

}  // namespace hushtally::diff
