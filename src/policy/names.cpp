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

namespace {

// The report names of an enumeration's values, from 0 up, as name_of gives
// them: the first value it does not name gives back a name already seen,
// and ends them. A value added to the enumeration and to name_of is here
// with nothing more to do.
template <typename Enum>
std::vector<std::string_view> names_of() {
  std::vector<std::string_view> names;
  for (unsigned value = 0; value <= UINT8_MAX; ++value) {
    const std::string_view name =
        model::name_of(Enum(static_cast<std::uint8_t>(value)));
    for (const std::string_view seen : names) {
      if (seen == name) return names;
    }
    names.push_back(name);
  }
  return names;
}

template <typename Enum>
std::optional<Enum> named(std::string_view name) {
  const std::vector<std::string_view> names = names_of<Enum>();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return Enum(static_cast<std::uint8_t>(i));
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string_view> scope_names() {
  return names_of<model::Scope>();
}

std::optional<model::Scope> scope_named(std::string_view name) {
  return named<model::Scope>(name);
}

std::vector<std::string_view> change_names() {
  return names_of<model::Change>();
}

std::optional<model::Change> change_named(std::string_view name) {
  return named<model::Change>(name);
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
