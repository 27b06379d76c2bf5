/*
 * Looks tools up by linear search of the constant table k_tools, by exact, case-sensitive name or
 * by a filter of ids.
 */
#include "tools/registry.h"

#include <algorithm>

namespace hushtally::tools {

std::optional<model::Tool> tool_named(std::string_view name) {
  for (const ToolInfo& tool : k_tools) {
    if (tool.name == name) return tool.id;
  }
  return std::nullopt;
}

std::vector<const ToolInfo*> select_tools(
    const std::vector<model::Tool>& filter) {
  std::vector<const ToolInfo*> selected;
  selected.reserve(std::size(k_tools));
  for (const ToolInfo& tool : k_tools) {
    // Walking the table, not the filter, fixes the order and drops repeats: {ty, eslint, ty} gives
    // eslint, then ty.
    if (filter.empty() ||
        std::find(filter.begin(), filter.end(), tool.id) != filter.end()) {
      // k_tools has static storage, so these pointers stay valid after the return.
      selected.push_back(&tool);
    }
  }
  return selected;
}

}  // namespace hushtally::tools
