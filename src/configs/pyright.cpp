#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "configs/python.h"
#include "configs/table.h"
#include "configs/toml_settings.h"
#include "configs/values.h"
#include "util/text.h"

namespace hushtally::configs {
namespace {

using util::jsonc::Kind;
using util::jsonc::Member;
using util::jsonc::Value;

constexpr model::Tool k_pyright = tools::tool_id("pyright");
constexpr std::size_t k_max_bases = 32;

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

void read_settings(const std::vector<Member>& members, Recorder& recorder) {
  for (const Member& member : members) {
    if (member.key == "executionEnvironments") {
      read_environments(member.value, recorder);
    } else {
      read_setting(member, {}, "", recorder);
    }
  }
}

// A TOML value as the JSON reader takes it.
Value json_of(const toml::node& node) {
  Value value;
  const TomlPlace at = place_of(node.source());
  value.at = {at.line, at.column};
  if (const auto* flag = node.as_boolean()) {
    value.kind = Kind::boolean;
    value.text = flag->get() ? "true" : "false";
  } else if (const auto* text = node.as_string()) {
    value.kind = Kind::string;
    value.text = util::toml_text::restored(text->get());
  } else if (const auto* list = node.as_array()) {
    value.kind = Kind::array;
    for (const toml::node& item : *list) value.items.push_back(json_of(item));
  } else if (const auto* table = node.as_table()) {
    value.kind = Kind::object;
    for (const auto& [key, item] : *table) {
      const TomlPlace key_at = place_of(key.source());
      value.members.push_back(Member{util::toml_text::restored(key.str()),
                                     {key_at.line, key_at.column},
                                     json_of(item)});
    }
  } else {
    value.kind = Kind::number;
    value.text = util::toml_text::kind_of(node);
  }
  return value;
}

// Whether Pyright reads `path` where it is, so that it reports itself.
bool reads_itself(const std::string& path) {
  const ConfigFileKind* kind = config_kind_of(path);
  return kind != nullptr &&
         (kind->read == read_pyrightconfig || kind->read == read_pyproject);
}

// Reads a chain of bases, nearest first, keeping what each sets that no
// nearer file does.
class Chain {
 public:
  Chain(const ConfigText& file, std::vector<std::string> keys)
      : file_(file),
        root_(absolute_path(file.root.empty() ? std::string_view(".")
                                              : file.root)),
        keys_(std::move(keys)) {
    seen_.push_back(absolute_path(file.native_path));
  }

  // Follows `name`, written in a file of `directory`; false with
  // `problem` set when it cannot.
  bool follow(const std::string& directory, const std::string& name,
              std::string& problem) {
    const std::string path = absolute_path(joined_path(directory, name));
    if (!is_inside(root_, path)) {
      problem =
          "the base is outside the tree, so what it sets could not be "
          "read";
      return false;
    }
    if (std::find(seen_.begin(), seen_.end(), path) != seen_.end()) {
      problem = "a cycle of bases";
      return false;
    }
    if (++bases_ > k_max_bases) {
      problem = "too many bases";
      return false;
    }
    std::string text;
    const OtherFiles::Found found = file_.others->read(path, &text);
    if (found == OtherFiles::Found::missing) {
      problem = "no such file in the tree, so what it sets could not be read";
      return false;
    }
    if (reads_itself(path)) return true;
    std::optional<Value> top;
    if (found == OtherFiles::Found::text && util::is_valid_utf8(text)) {
      top = parsed(path, text);
    }
    if (!top) {
      problem = "the base could not be read";
      return false;
    }
    std::string further;
    for (Member& member : top->members) {
      if (member.key == "extends") {
        if (member.value.kind == Kind::string) further = member.value.text;
        continue;
      }
      if (std::find(keys_.begin(), keys_.end(), member.key) != keys_.end()) {
        continue;
      }
      keys_.push_back(member.key);
      inherited_.push_back(std::move(member));
    }
    if (further.empty()) return true;
    seen_.push_back(path);
    const bool followed = follow(directory_of(path), further, problem);
    seen_.pop_back();
    return followed;
  }

  std::vector<Member>& inherited() { return inherited_; }

 private:
  // The Pyright settings of a base: a TOML file's [tool.pyright], else
  // the whole JSON file.
  static std::optional<Value> parsed(const std::string& path,
                                     std::string_view text) {
    if (path.ends_with(".toml")) {
      const ConfigText base{path, model::SharedPath(path), text, {}, nullptr};
      TomlFile toml_file(base);
      if (!toml_file.parsed()) return std::nullopt;
      const toml::table* top =
          toml_file.table_at(nullptr, {"tool", "pyright"}, "tool.pyright");
      if (top != nullptr) return json_of(*top);
      Value none;
      none.kind = Kind::object;
      return none;
    }
    auto document =
        util::jsonc::parse(text, {.comments = true, .trailing_commas = true});
    if (!document.ok() || document.value().root.kind != Kind::object) {
      return std::nullopt;
    }
    return std::move(document.value().root);
  }

  const ConfigText& file_;
  std::string root_;
  std::vector<std::string> keys_;  // set by the file or a nearer base
  std::vector<std::string> seen_;  // the files of the chain being read
  std::size_t bases_ = 0;
  std::vector<Member> inherited_;
};

std::vector<std::string> keys_of(const Value& top) {
  std::vector<std::string> keys;
  for (const Member& member : top.members) keys.push_back(member.key);
  return keys;
}

void read_extends(const ConfigText& file, const Value& top,
                  Recorder& recorder) {
  const Member* extends = nullptr;
  for (const Member& member : top.members) {
    if (member.key == "extends") extends = &member;
  }
  if (extends == nullptr) return;
  if (extends->value.kind != Kind::string) {
    recorder.problem(extends->value.at, "`extends` is " +
                                            render(extends->value) +
                                            ", where the tool takes a path");
    return;
  }
  PyrightInherited inherited =
      pyright_bases(file, extends->value.text, keys_of(top));
  for (const std::string& problem : inherited.problems) {
    recorder.problem(extends->at, problem);
  }
  for (model::Suppression& record : inherited.records) {
    recorder.record(k_pyright, extends->at, std::move(record.rules),
                    std::move(record.files), std::move(record.raw));
  }
}

}  // namespace

PyrightInherited pyright_bases(const ConfigText& file, const std::string& base,
                               std::vector<std::string> keys) {
  PyrightInherited out;
  if (file.others == nullptr) return out;
  Chain chain(file, std::move(keys));
  std::string problem;
  const std::string shown = "extends " + util::quote_literal(base);
  if (!chain.follow(directory_of(file.native_path), base, problem)) {
    out.problems.push_back(shown + ": " + problem);
  }
  // Read as the file's own, then shown as coming through the base.
  Recorder recorder(file, Justifications{});
  read_settings(chain.inherited(), recorder);
  tools::ScanResult found = recorder.take();
  for (model::Suppression& record : found.suppressions) {
    record.raw = shown + ": " + record.raw;
    out.records.push_back(std::move(record));
  }
  for (model::ScanError& error : found.problems) {
    out.problems.push_back("its base " + util::quote_literal(base) +
                           ", at its " + error.message);
  }
  return out;
}

tools::ScanResult read_pyrightconfig(const ConfigText& file,
                                     const ToolMask& wanted) {
  if (!wanted.contains(k_pyright)) return {};
  // Pyright reads this file as JSON with comments and trailing commas.
  return read_json_file(file, {.comments = true, .trailing_commas = true},
                        [&file](const Value& root, Recorder& recorder) {
                          read_settings(root.members, recorder);
                          read_extends(file, root, recorder);
                        });
}

}  // namespace hushtally::configs
