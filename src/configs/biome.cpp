#include "configs/biome.h"

#include <string>
#include <vector>

#include "configs/eslint.h"
#include "configs/values.h"

namespace hushtally::configs {
namespace {

using util::jsonc::Kind;
using util::jsonc::Member;
using util::jsonc::Value;

constexpr model::Tool k_biome = tools::tool_id("biome");

bool is_off(const Value& level) {
  if (level.kind == Kind::object) {
    const Value* inner = level.get("level");
    return inner != nullptr && inner->is_string("off");
  }
  return level.is_string("off");
}

// Where an object's settings reach, and how its raw texts begin.
struct Reach {
  std::vector<std::string> files;
  std::string prefix;  // "" or "overrides."
};

void read_group(const Member& group, const Reach& reach, Recorder& recorder) {
  const std::string name = "lint/" + group.key;
  const std::string raw = reach.prefix + "linter.rules." + group.key;
  if (is_off(group.value)) {
    recorder.record(k_biome, group.at, {name}, reach.files,
                    raw + " = " + render(group.value));
    return;
  }
  for (const Member& rule : group.value.members) {
    if (rule.key == "recommended") {
      if (rule.value.is_false()) {
        recorder.record(k_biome, rule.at, {name}, reach.files,
                        raw + ".recommended = false");
      }
    } else if (is_off(rule.value)) {
      recorder.record(k_biome, rule.at, {name + "/" + rule.key}, reach.files,
                      raw + "." + rule.key + " = " + render(rule.value));
    }
  }
}

void read_linter(const Value& linter, const Reach& reach, Recorder& recorder) {
  if (const Member* enabled = linter.find("enabled");
      enabled != nullptr && enabled->value.is_false()) {
    recorder.record(k_biome, enabled->at, {}, reach.files,
                    reach.prefix + "linter.enabled = false");
  }
  const Value* rules = linter.get("rules");
  if (rules == nullptr) return;
  for (const Member& member : rules->members) {
    if (member.key == "recommended") {
      if (member.value.is_false()) {
        recorder.record(k_biome, member.at, {}, reach.files,
                        reach.prefix + "linter.rules.recommended = false");
      }
    } else if (member.value.kind == Kind::object ||
               member.value.kind == Kind::string) {
      read_group(member, reach, recorder);
    }
  }
}

// The patterns of `list` that drop files: "!x" and "!!x" of an includes
// list, every pattern of an ignore list.
void read_exclusions(const Value* list, std::string_view raw, bool negated,
                     Recorder& recorder) {
  if (list == nullptr || list->kind != Kind::array) return;
  for (const Value& item : list->items) {
    if (item.kind != Kind::string) continue;
    std::string_view pattern = item.text;
    if (negated) {
      if (!pattern.starts_with('!')) continue;
      pattern.remove_prefix(pattern.starts_with("!!") ? 2 : 1);
    }
    recorder.record(k_biome, item.at, {}, {std::string(pattern)},
                    std::string(raw) + " = " + render(item));
  }
}

void read_overrides(const Value& overrides, Recorder& recorder) {
  for (const Value& override : overrides.items) {
    const Value* linter = override.get("linter");
    if (linter == nullptr) continue;
    Reach reach{{}, "overrides."};
    for (const std::string_view key : {"includes", "include"}) {
      if (const Value* list = override.get(key)) {
        reach.files = patterns_of(*list, recorder, "`includes`");
      }
    }
    if (const Value* ignored = override.get("ignore")) {
      for (std::string& pattern : patterns_of(*ignored, recorder, "`ignore`")) {
        reach.files.push_back("!" + pattern);
      }
    }
    read_linter(*linter, reach, recorder);
  }
}

tools::ScanResult read_biome(const ConfigText& file, const ToolMask& wanted,
                             util::jsonc::Syntax syntax) {
  if (!wanted.contains(k_biome) || in_node_modules(file.native_path)) {
    return {};
  }
  return read_json_file(file, syntax,
                        [](const Value& root, Recorder& recorder) {
                          if (const Value* files = root.get("files")) {
                            read_exclusions(files->get("includes"),
                                            "files.includes", true, recorder);
                            read_exclusions(files->get("ignore"),
                                            "files.ignore", false, recorder);
                          }
                          if (const Value* linter = root.get("linter")) {
                            read_exclusions(linter->get("includes"),
                                            "linter.includes", true, recorder);
                            read_exclusions(linter->get("ignore"),
                                            "linter.ignore", false, recorder);
                            read_linter(*linter, Reach{}, recorder);
                          }
                          if (const Value* overrides = root.get("overrides")) {
                            read_overrides(*overrides, recorder);
                          }
                        });
}

}  // namespace

tools::ScanResult read_biome_json(const ConfigText& file,
                                  const ToolMask& wanted) {
  return read_biome(file, wanted, {});
}

tools::ScanResult read_biome_jsonc(const ConfigText& file,
                                   const ToolMask& wanted) {
  return read_biome(file, wanted, {.comments = true, .trailing_commas = true});
}

}  // namespace hushtally::configs
