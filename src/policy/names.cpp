#include "policy/names.h"

#include <cstdint>

#include "tools/registry.h"
#include "util/gitignore.h"
#include "util/text.h"

namespace hushtally::policy {

std::string listed(std::span<const std::string_view> names,
                   std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      text += i + 1 == names.size() ? " " + std::string(last) + " " : ", ";
    }
    text += util::quote_literal(names[i]);
  }
  return text;
}

std::optional<std::string_view> closest(
    std::string_view typed, std::span<const std::string_view> names) {
  std::optional<std::string_view> best;
  std::size_t distance = 3;  // farther than two edits is no longer a typo
  for (const std::string_view name : names) {
    const std::size_t d = util::edit_distance(typed, name);
    if (d < distance) {
      distance = d;
      best = name;
    }
  }
  return best;
}

std::vector<std::string_view> tool_names() {
  std::vector<std::string_view> names;
  for (const tools::ToolInfo& tool : tools::k_tools) names.push_back(tool.name);
  return names;
}

// The scopes are the values name_of names, from 0 up: the first value it
// does not name gives back a name already seen, and ends them.
std::vector<std::string_view> scope_names() {
  std::vector<std::string_view> names;
  for (unsigned value = 0; value <= UINT8_MAX; ++value) {
    const std::string_view name =
        model::name_of(model::Scope(static_cast<std::uint8_t>(value)));
    for (const std::string_view seen : names) {
      if (seen == name) return names;
    }
    names.push_back(name);
  }
  return names;
}

std::optional<model::Scope> scope_named(std::string_view name) {
  const std::vector<std::string_view> names = scope_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return model::Scope(static_cast<std::uint8_t>(i));
  }
  return std::nullopt;
}

// As with the scopes: the values name_of names, from 0 up.
std::vector<std::string_view> change_names() {
  std::vector<std::string_view> names;
  for (unsigned value = 0; value <= UINT8_MAX; ++value) {
    const std::string_view name =
        model::name_of(model::Change(static_cast<std::uint8_t>(value)));
    for (const std::string_view seen : names) {
      if (seen == name) return names;
    }
    names.push_back(name);
  }
  return names;
}

std::optional<model::Change> change_named(std::string_view name) {
  const std::vector<std::string_view> names = change_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return model::Change(static_cast<std::uint8_t>(i));
  }
  return std::nullopt;
}

std::optional<std::string> pattern_problem(std::string_view text) {
  if (text.find_first_of("\n\r") != std::string_view::npos) {
    return std::string("a pattern is one line");
  }
  if (util::IgnoreList::parse(text).empty()) {
    if (text.front() == '#') {
      return std::string("a leading # makes it a comment; write it as \\#");
    }
    return std::string("git reads it as a pattern that names no path");
  }
  return util::glob_problem(text);
}

}  // namespace hushtally::policy
