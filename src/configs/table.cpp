#include "configs/table.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace hushtally::configs {
namespace {

bool name_matches(std::string_view name, std::string_view pattern) {
  const std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) return name == pattern;
  const std::string_view head = pattern.substr(0, star);
  const std::string_view tail = pattern.substr(star + 1);
  return name.size() >= head.size() + tail.size() && name.starts_with(head) &&
         name.ends_with(tail);
}

}  // namespace

const ConfigFileKind* config_kind_of(std::string_view native_path) {
  const std::size_t slash = native_path.rfind('/');
  const std::string_view name = slash == std::string_view::npos
                                    ? native_path
                                    : native_path.substr(slash + 1);
  if (name.empty()) return nullptr;
  std::string_view directory;
  if (slash != std::string_view::npos) {
    const std::string_view above = native_path.substr(0, slash);
    const std::size_t before = above.rfind('/');
    directory =
        before == std::string_view::npos ? above : above.substr(before + 1);
  }
  for (const ConfigFileKind& kind : k_config_files) {
    if (!kind.directory.empty() && kind.directory != directory) continue;
    if (name_matches(name, kind.name)) return &kind;
  }
  return nullptr;
}

std::span<const util::KeptHidden> kept_hidden() {
  static const std::vector<util::KeptHidden> kept = [] {
    std::vector<util::KeptHidden> list;
    for (const ConfigFileKind& kind : k_config_files) {
      if (kind.directory.starts_with('.')) {
        list.push_back({kind.directory, kind.name});
      } else if (kind.name.starts_with('.')) {
        list.push_back({{}, kind.name});
      }
    }
    return list;
  }();
  return kept;
}

ToolMask tools_reading(const ConfigFileKind& kind, std::string_view native_path,
                       const ToolMask& wanted) {
  const std::size_t slash = native_path.rfind('/');
  const std::string directory(slash == std::string_view::npos
                                  ? std::string_view()
                                  : native_path.substr(0, slash + 1));
  return tools_reading(kind, wanted, [&directory](std::string_view winner) {
    const std::string sibling = directory + std::string(winner);
    return ::access(sibling.c_str(), F_OK) == 0;
  });
}

ToolMask tools_reading(const ConfigFileKind& kind, const ToolMask& wanted,
                       const std::function<bool(std::string_view)>& beside) {
  ToolMask mask;
  for (const ConfigTool& entry : kind.tools) {
    if (!wanted.contains(entry.tool)) continue;
    if (std::none_of(entry.yields_to.begin(), entry.yields_to.end(), beside)) {
      mask.add(entry.tool);
    }
  }
  return mask;
}

bool is_winning_name(std::string_view name) {
  for (const ConfigFileKind& kind : k_config_files) {
    for (const ConfigTool& entry : kind.tools) {
      for (const std::string_view winner : entry.yields_to) {
        if (winner == name) return true;
      }
    }
  }
  return false;
}

ToolMask mask_of(const std::vector<const tools::ToolInfo*>& tools) {
  ToolMask mask;
  for (const tools::ToolInfo* tool : tools) mask.add(tool->id);
  return mask;
}

}  // namespace hushtally::configs
