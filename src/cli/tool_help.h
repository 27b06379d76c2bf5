// The help texts that speak of particular tools, put together from the tool
// table when the program is compiled, so that the help, the manual page
// and the completions name tools only as the table does.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "tools/registry.h"

namespace hushtally::cli {
namespace detail {

// A text as the pieces it is joined from.
struct Pieces {
  std::array<std::string_view, 256> items{};
  std::size_t count = 0;

  constexpr void add(std::string_view piece) { items.at(count++) = piece; }
  constexpr std::size_t size() const {
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += items[i].size();
    return total;
  }
};

template <std::size_t N>
constexpr std::array<char, N> joined(const Pieces& pieces) {
  std::array<char, N> text{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < pieces.count; ++i) {
    for (const char c : pieces.items[i]) text[at++] = c;
  }
  return text;
}

// "`a`", "`a` and `b`", "`a`, `b` and `c`".
template <typename Range, typename Name>
constexpr void add_list(Pieces& pieces, const Range& items, Name name) {
  std::size_t i = 0;
  const std::size_t n = std::size(items);
  for (const auto& item : items) {
    if (i > 0) pieces.add(i + 1 == n ? " and " : ", ");
    pieces.add("`");
    pieces.add(name(item));
    pieces.add("`");
    ++i;
  }
}

constexpr Pieces blanket_help() {
  Pieces pieces;
  pieces.add(
      "A suppression that silences every rule of its tool: it names no rule, "
      "or a name that stands for them all");
  bool first = true;
  for (const tools::ToolInfo& tool : tools::k_tools) {
    if (tool.whole_tool_rules.empty()) continue;
    pieces.add(first ? " (" : ", ");
    add_list(pieces, tool.whole_tool_rules,
             [](const tools::WholeToolRule& rule) { return rule.rule; });
    pieces.add(" for ");
    pieces.add(tool.name);
    first = false;
  }
  if (!first) pieces.add(")");
  return pieces;
}

// The tools a run leaves out unless asked for them.
struct Named {
  std::array<std::string_view, tools::k_tool_count> names{};
  std::size_t count = 0;

  constexpr const std::string_view* begin() const { return names.data(); }
  constexpr const std::string_view* end() const { return names.data() + count; }
  constexpr std::size_t size() const { return count; }
};

constexpr Named off_by_default() {
  Named off;
  for (const tools::ToolInfo& tool : tools::k_tools) {
    if (!tools::runs_by_default(tool)) off.names[off.count++] = tool.name;
  }
  return off;
}

constexpr Pieces tool_option_help() {
  Pieces pieces;
  pieces.add(
      "Only report this tool. Repeat to allow several; with --category, the "
      "tools of both are reported. Without either, every tool is reported");
  constexpr Named off = off_by_default();
  if (off.size() > 0) {
    pieces.add(" but ");
    add_list(pieces, off, [](std::string_view name) { return name; });
    pieces.add(", which only --tool or --category bring in");
  }
  return pieces;
}

inline constexpr auto k_blanket_help_text =
    joined<blanket_help().size()>(blanket_help());
inline constexpr auto k_tool_option_help_text =
    joined<tool_option_help().size()>(tool_option_help());

}  // namespace detail

// The help of `--only blanket`: what counts as blanket, with every name the
// table says stands for a whole tool.
inline constexpr std::string_view k_blanket_help{
    detail::k_blanket_help_text.data(), detail::k_blanket_help_text.size()};

// The help of `--tool`, naming the tools that run only when asked for.
inline constexpr std::string_view k_tool_option_help{
    detail::k_tool_option_help_text.data(),
    detail::k_tool_option_help_text.size()};

}  // namespace hushtally::cli
