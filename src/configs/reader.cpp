#include "configs/reader.h"

#include <algorithm>

#include "util/text.h"

namespace hushtally::configs {

model::Suppression config_suppression(model::Tool tool, const ConfigText& file,
                                      std::uint32_t line,
                                      std::uint32_t column) {
  model::Suppression s;
  s.tool = tool;
  s.scope = model::Scope::config;
  s.path = file.path;
  s.line = line;
  s.end_line = line;
  s.column = column;
  s.suppressed = tools::this_line(line);
  return s;
}

model::ScanError config_problem(const ConfigText& file, std::uint32_t line,
                                std::uint32_t column,
                                std::string_view message) {
  std::string text = "line " + std::to_string(line) + ", column " +
                     std::to_string(column) + ": ";
  text += message;
  return model::ScanError{file.path.str(), std::move(text)};
}

Justifications Justifications::from(const comments::Extraction& extraction) {
  Justifications found;
  for (const comments::Comment& comment : extraction.comments) {
    found.add(comment.line, comment.text, comment.own_line);
  }
  return found;
}

void Justifications::add(std::uint32_t line, std::string_view text,
                         bool own_line) {
  Entry entry{line, text, own_line};
  if (entries_.empty() || entries_.back().line < line) {
    entries_.push_back(entry);
    return;
  }
  const auto at = std::lower_bound(
      entries_.begin(), entries_.end(), line,
      [](const Entry& e, std::uint32_t l) { return e.line < l; });
  if (at != entries_.end() && at->line == line) return;  // the first stays
  entries_.insert(at, entry);
}

const Justifications::Entry* Justifications::at(std::uint32_t line) const {
  const auto found = std::lower_bound(
      entries_.begin(), entries_.end(), line,
      [](const Entry& e, std::uint32_t l) { return e.line < l; });
  if (found == entries_.end() || found->line != line) return nullptr;
  return &*found;
}

std::optional<std::string> Justifications::reason_for(
    std::uint32_t line) const {
  if (const Entry* same = at(line); same != nullptr && !same->own_line) {
    return tools::normalize_reason(same->text);
  }
  // The comment lines right above, nearest last, read top down.
  std::uint32_t first = line;
  while (first > 1) {
    const Entry* above = at(first - 1);
    if (above == nullptr || !above->own_line) break;
    --first;
  }
  if (first == line) return std::nullopt;
  std::string joined;
  for (std::uint32_t l = first; l < line; ++l) {
    joined += at(l)->text;
    joined += ' ';
  }
  return tools::normalize_reason(joined);
}

}  // namespace hushtally::configs
