// Rule names that silence a whole tool although they read like one rule.
// A suppression naming one of them is as blanket as one that names no rule
// at all, and `--only blanket` reports it as such.
#pragma once

#include <string_view>

#include "model/suppression.h"

namespace hushtally::tools {

struct WholeToolRule {
  model::Tool tool;
  std::string_view rule;  // exactly as a directive writes it
  std::string_view silences;
};

// The README's list under "Audits and policies" follows this table.
inline constexpr WholeToolRule k_whole_tool_rules[] = {
    {model::Tool::rust, "warnings",
     "every lint that would warn, clippy's included"},
    {model::Tool::rust, "clippy::all",
     "every clippy lint that is on by default"},
    {model::Tool::biome, "lint", "every lint rule"},
};

// Whether `rule`, named in a directive of `tool`, silences the whole tool.
constexpr bool silences_whole_tool(model::Tool tool, std::string_view rule) {
  for (const WholeToolRule& entry : k_whole_tool_rules) {
    if (entry.tool == tool && entry.rule == rule) return true;
  }
  return false;
}

}  // namespace hushtally::tools
