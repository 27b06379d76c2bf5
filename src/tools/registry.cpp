#include "tools/registry.h"

#include <algorithm>

namespace hushtally::tools {
namespace {

template <typename T>
bool holds(const std::vector<T>& list, T item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::optional<model::Tool> tool_named(std::string_view name) {
  for (const ToolInfo& tool : k_tools) {
    if (tool.name == name) return tool.id;
  }
  return std::nullopt;
}

std::vector<const ToolInfo*> select_tools(const Selection& selection,
                                          std::span<const ToolInfo> table) {
  const bool asked = !selection.tools.empty() || !selection.categories.empty();
  std::vector<const ToolInfo*> selected;
  selected.reserve(table.size());
  for (const ToolInfo& tool : table) {
    const bool chosen = asked ? holds(selection.tools, tool.id) ||
                                    holds(selection.categories, tool.category)
                              : runs_by_default(tool);
    if (chosen) selected.push_back(&tool);
  }
  return selected;
}

}  // namespace hushtally::tools
