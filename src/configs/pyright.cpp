#include <string>
#include <string_view>
#include <vector>

#include "configs/python.h"
#include "configs/values.h"

namespace hushtally::configs {
namespace {

using util::jsonc::Kind;
using util::jsonc::Member;
using util::jsonc::Value;

constexpr model::Tool k_pyright = tools::tool_id("pyright");

void read_setting(const Member& member, const std::vector<std::string>& files,
                  std::string_view prefix, Recorder& recorder) {
  const Value& value = member.value;
  const std::string raw =
      std::string(prefix) + member.key + " = " + render(value);
  if (member.key.starts_with("report")) {
    if (value.kind != Kind::boolean && value.kind != Kind::string) {
      recorder.problem(value.at, "`" + member.key + "` is " + render(value) +
                                     ", where the tool takes a boolean or "
                                     "\"none\", \"information\", "
                                     "\"warning\" or \"error\"");
    } else if (value.is_false() || value.is_string("none")) {
      recorder.record(k_pyright, member.at, {member.key}, files, raw);
    }
  } else if (member.key == "typeCheckingMode") {
    if (value.is_string("off")) {
      recorder.record(k_pyright, member.at, {}, {}, raw);
    }
  } else if (member.key == "ignore") {
    if (value.kind != Kind::array) {
      recorder.problem(value.at,
                       "`ignore` is " + render(value) +
                           ", where the tool takes an array of paths");
      return;
    }
    for (const Value& path : value.items) {
      if (path.kind == Kind::string) {
        recorder.record(k_pyright, path.at, {}, {path.text},
                        "ignore = " + render(path));
      } else {
        recorder.problem(path.at, "`ignore` holds " + render(path) +
                                      ", where the tool takes a path");
      }
    }
  }
}

// An execution environment may set the rules' levels for the files under
// its root.
void read_environments(const Value& list, Recorder& recorder) {
  if (list.kind != Kind::array) return;
  for (const Value& environment : list.items) {
    const Value* root = environment.get("root");
    if (root == nullptr || root->kind != Kind::string) continue;
    for (const Member& member : environment.members) {
      if (member.key.starts_with("report")) {
        read_setting(member, {root->text}, "executionEnvironments.", recorder);
      }
    }
  }
}

}  // namespace

tools::ScanResult read_pyrightconfig(const ConfigText& file,
                                     const ToolMask& wanted) {
  if (!wanted.contains(k_pyright)) return {};
  // Pyright reads this file as JSON with comments and trailing commas.
  return read_json_file(file, {.comments = true, .trailing_commas = true},
                        [](const Value& root, Recorder& recorder) {
                          for (const Member& member : root.members) {
                            if (member.key == "executionEnvironments") {
                              read_environments(member.value, recorder);
                            } else {
                              read_setting(member, {}, "", recorder);
                            }
                          }
                        });
}

}  // namespace hushtally::configs
