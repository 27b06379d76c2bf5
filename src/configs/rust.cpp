#include "configs/rust.h"

#include <string>
#include <vector>

#include "configs/toml_settings.h"
#include "util/text.h"

namespace hushtally::configs {
namespace {

using util::toml_text::restored;

constexpr model::Tool k_rust = tools::tool_id("rust");

constexpr std::string_view k_levels[] = {"forbid", "deny", "warn", "allow",
                                         "expect"};

bool is_level(std::string_view text) {
  for (const std::string_view level : k_levels) {
    if (level == text) return true;
  }
  return false;
}

// The name an attribute gives a lint of `tool`'s table.
std::string lint_name(std::string_view tool, std::string_view lint) {
  if (tool == "rust") return std::string(lint);
  return std::string(tool) + "::" + std::string(lint);
}

// One `[lints.TOOL]` table, which the file names `path`.
void read_lint_table(TomlFile& file, std::string_view tool,
                     const toml::table& lints, const std::string& path) {
  constexpr std::string_view k_expected =
      "a level (\"allow\", \"warn\", ...) or a table with `level` and "
      "`priority`";
  for (const auto& [key, node] : lints) {
    const std::string lint = restored(key.str());
    std::string written = append_key(path, lint);
    const toml::node* level = &node;
    if (const toml::table* table = node.as_table()) {
      level = table->get("level");
      if (level == nullptr) {
        file.wrong_type(node, written, "a table with a `level`");
        continue;
      }
      written = append_key(std::move(written), "level");
    }
    const auto* text = level->as_string();
    if (text == nullptr || !is_level(restored(text->get()))) {
      file.wrong_type(*level, written, k_expected);
      continue;
    }
    if (restored(text->get()) != "allow") continue;
    const TomlPlace at = place_of(key.source());
    file.add(k_rust, at, at.line, written + " = \"allow\"").rules = {
        lint_name(tool, lint)};
  }
}

void read_lints(TomlFile& file, const toml::table* lints,
                const std::string& path) {
  if (lints == nullptr) return;
  for (const auto& [key, node] : *lints) {
    const std::string tool = restored(key.str());
    // `workspace = true` takes the workspace's lints, read where they are.
    if (tool == "workspace" && node.is_boolean()) continue;
    const std::string written = append_key(path, tool);
    const toml::table* table = node.as_table();
    if (table == nullptr) {
      file.wrong_type(node, written, "a table of lints and levels");
      continue;
    }
    read_lint_table(file, tool, *table, written);
  }
}

// The flags of one `rustflags` value, each with its place.
void read_rustflags(TomlFile& file, const toml::node& node,
                    const std::string& path) {
  std::vector<TomlFile::Item> flags;
  if (const auto* text = node.as_string()) {
    // A string is split at whitespace; its flags share its place.
    const std::string value = restored(text->get());
    const TomlPlace at = place_of(node.source());
    std::string_view rest = value;
    while (!(rest = util::trim_start(rest)).empty()) {
      std::size_t end = 0;
      while (end < rest.size()) {
        std::size_t next = end;
        if (util::is_whitespace(util::decode_at(rest, next))) break;
        end = next;
      }
      flags.push_back({std::string(rest.substr(0, end)), at});
      rest.remove_prefix(end);
    }
  } else {
    auto items = file.strings(node, path, "an array of flags or a string");
    if (!items) return;
    flags = std::move(*items);
  }
  const std::uint32_t key_line = place_of(node.source()).line;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const std::string& flag = flags[i].text;
    std::optional<std::size_t> value_at;
    std::string value;
    bool cap = false;
    const auto split = [&](std::string_view name, std::string_view joined) {
      if (flag == name && i + 1 < flags.size()) {
        value_at = i + 1;
        value = flags[i + 1].text;
        return true;
      }
      if (!joined.empty() && flag.starts_with(joined) &&
          flag.size() > joined.size()) {
        value_at = i;
        value = flag.substr(joined.size());
        return true;
      }
      return false;
    };
    if (split("-A", "-A") || split("--allow", "--allow=")) {
      cap = false;
    } else if (split("--cap-lints", "--cap-lints=")) {
      cap = true;
    } else {
      continue;
    }
    if (cap && value != "allow") continue;
    const std::string raw =
        path + " = " + util::quote_literal(flag) +
        (*value_at == i ? "" : " " + util::quote_literal(value));
    model::Suppression& s =
        file.add(k_rust, flags[*value_at].place, key_line, raw);
    if (!cap) s.rules = {value};
    if (*value_at != i) ++i;
  }
}

struct TestLint {
  std::string_view setting;
  std::vector<std::string> lints;
};

// The clippy.toml settings that let a lint pass in tests.
const std::vector<TestLint>& test_lints() {
  static const std::vector<TestLint> list = {
      {"allow-dbg-in-tests", {"clippy::dbg_macro"}},
      {"allow-expect-in-tests", {"clippy::expect_used"}},
      {"allow-indexing-slicing-in-tests", {"clippy::indexing_slicing"}},
      {"allow-panic-in-tests", {"clippy::panic"}},
      {"allow-print-in-tests",
       {"clippy::print_stdout", "clippy::print_stderr"}},
      {"allow-unwrap-in-tests", {"clippy::unwrap_used"}},
      {"allow-useless-vec-in-tests", {"clippy::useless_vec"}},
  };
  return list;
}

}  // namespace

tools::ScanResult read_cargo_manifest(const ConfigText& file,
                                      const ToolMask& wanted) {
  TomlFile toml_file(file);
  if (toml_file.parsed() && wanted.contains(k_rust)) {
    read_lints(toml_file, toml_file.table_at(nullptr, {"lints"}, "lints"),
               "lints");
    read_lints(
        toml_file,
        toml_file.table_at(nullptr, {"workspace", "lints"}, "workspace.lints"),
        "workspace.lints");
  }
  return toml_file.finish();
}

tools::ScanResult read_cargo_config(const ConfigText& file,
                                    const ToolMask& wanted) {
  TomlFile toml_file(file);
  if (!toml_file.parsed() || !wanted.contains(k_rust)) {
    return toml_file.finish();
  }
  if (const toml::table* build =
          toml_file.table_at(nullptr, {"build"}, "build")) {
    if (const toml::node* flags = build->get("rustflags")) {
      read_rustflags(toml_file, *flags, "build.rustflags");
    }
  }
  if (const toml::table* targets =
          toml_file.table_at(nullptr, {"target"}, "target")) {
    for (const auto& [key, node] : *targets) {
      const std::string written = append_key("target", restored(key.str()));
      const toml::table* target = node.as_table();
      if (target == nullptr) {
        toml_file.wrong_type(node, written, "a table");
        continue;
      }
      if (const toml::node* flags = target->get("rustflags")) {
        read_rustflags(toml_file, *flags, append_key(written, "rustflags"));
      }
    }
  }
  return toml_file.finish();
}

tools::ScanResult read_clippy_toml(const ConfigText& file,
                                   const ToolMask& wanted) {
  TomlFile toml_file(file);
  if (!toml_file.parsed() || !wanted.contains(k_rust)) {
    return toml_file.finish();
  }
  for (const auto& [key, node] : toml_file.root()) {
    const std::string name = restored(key.str());
    for (const TestLint& entry : test_lints()) {
      if (entry.setting != name) continue;
      const auto* flag = node.as_boolean();
      if (flag == nullptr) {
        toml_file.wrong_type(node, name, "a boolean");
      } else if (flag->get()) {
        const TomlPlace at = place_of(key.source());
        toml_file.add(k_rust, at, at.line, name + " = true").rules =
            entry.lints;
      }
    }
  }
  return toml_file.finish();
}

}  // namespace hushtally::configs
