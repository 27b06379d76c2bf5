#include "report/findings.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "tools/registry.h"
#include "util/hash.h"
#include "util/text.h"

namespace hushtally::report {
namespace {

// The length prefix keeps field borders distinct: "ab", "c" gives 2:ab1:c, while "a", "bc" gives
// 1:a2:bc.
void append_field(std::string& key, std::string_view field) {
  key += std::to_string(field.size());
  key += ':';
  key += field;
}

}  // namespace

std::string finding_message(const model::Suppression& suppression) {
  std::string text(tools::name_of(suppression.tool));
  text += " suppresses ";
  if (suppression.rules.empty()) {
    text += "all rules";
  } else {
    for (std::size_t i = 0; i < suppression.rules.size(); ++i) {
      if (i > 0) text += ", ";
      text += suppression.rules[i];
    }
  }
  if (!suppression.files.empty()) {
    text += " in ";
    for (std::size_t i = 0; i < suppression.files.size(); ++i) {
      if (i > 0) text += ", ";
      text += suppression.files[i];
    }
  }
  if (suppression.scope == model::Scope::config) {
    text += " by configuration";
  }
  if (is_justified(suppression)) {
    text += ", justified as \"";
    text += *suppression.reason;
    text += "\".";
  } else {
    text += " with no justification.";
  }
  if (const std::string note = change_sentence(suppression); !note.empty()) {
    text += ' ';
    text += note;
  }
  return text;
}

std::string lines_text(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

std::string reach_text(const model::SuppressedRange& range) {
  const std::string start = std::to_string(range.start_line);
  if (!range.end_line) {
    return range.start_line <= 1 ? "the whole file"
                                 : "lines " + start + " to the end of the file";
  }
  if (*range.end_line <= range.start_line) return "line " + start;
  return "lines " + start + " to " + std::to_string(*range.end_line);
}

std::string change_sentence(const model::Suppression& suppression) {
  if (!suppression.change) return {};
  switch (*suppression.change) {
    case model::Change::added:
      return {};
    case model::Change::justification_edited:
      return "The change edited its justification.";
    case model::Change::widened:
      if (suppression.scope == model::Scope::config) {
        return "The change widened the files it covers.";
      }
      return "The change widened it by " +
             lines_text(suppression.newly_silenced) + ": it now silences " +
             reach_text(suppression.suppressed) + ".";
    case model::Change::covers_added_lines:
      return "It silences " + lines_text(suppression.newly_silenced) +
             " the change added.";
  }
  return {};
}

// An empty reason counts as none. A true result also means the reason can be dereferenced, as
// finding_message does.
bool is_justified(const model::Suppression& suppression) {
  return suppression.reason && !suppression.reason->empty();
}

std::string suppression_identity(const model::Suppression& suppression,
                                 std::string_view path) {
  std::string key;
  append_field(key, path);
  append_field(key, tools::name_of(suppression.tool));
  append_field(key, model::name_of(suppression.scope));
  key += std::to_string(suppression.rules.size());
  key += ':';
  for (const std::string& rule : suppression.rules) append_field(key, rule);
  append_field(key, util::collapse_whitespace(suppression.raw));
  // Only a configuration setting names files; other identities stay as
  // they were.
  if (!suppression.files.empty()) {
    key += std::to_string(suppression.files.size());
    key += ':';
    for (const std::string& pattern : suppression.files) {
      append_field(key, pattern);
    }
  }
  return key;
}

void number_occurrences(std::vector<model::Suppression>& ignores) {
  std::unordered_map<std::string, std::uint32_t> seen;
  seen.reserve(ignores.size());
  for (model::Suppression& suppression : ignores) {
    // A new key starts at 0 and the count is stored before it grows, so three equal suppressions
    // get 0, 1 and 2 in list order.
    std::uint32_t& count =
        seen[suppression_identity(suppression, suppression.path)];
    suppression.occurrence = count;
    count = util::saturating_add(count, 1);
  }
}

std::string fingerprint_of(const model::Suppression& suppression,
                           std::string_view path) {
  std::string key = suppression_identity(suppression, path);
  key += '#';
  key += std::to_string(suppression.occurrence);
  return util::xxh3_128_hex(key);
}

std::string violation_fingerprint(const model::Suppression& suppression,
                                  std::string_view path,
                                  std::string_view rule) {
  std::string key = suppression_identity(suppression, path);
  key += '#';
  key += std::to_string(suppression.occurrence);
  key += "#policy:";
  key += rule;
  return util::xxh3_128_hex(key);
}

std::span<const model::Violation> ViolationCursor::of(std::size_t index) {
  // The violations are in suppression order; a cursor that starts late (a
  // slice of the report) finds its place without walking there.
  next_ = static_cast<std::size_t>(
      std::partition_point(
          violations_.begin() + static_cast<std::ptrdiff_t>(next_),
          violations_.end(),
          [index](const model::Violation& v) {
            return v.suppression < index;
          }) -
      violations_.begin());
  std::size_t end = next_;
  while (end < violations_.size() && violations_[end].suppression == index) {
    ++end;
  }
  const auto found = violations_.subspan(next_, end - next_);
  next_ = end;
  return found;
}

std::string violation_count(std::size_t count) {
  return std::to_string(count) +
         (count == 1 ? " policy violation" : " policy violations");
}

}  // namespace hushtally::report
