#include "configs/python.h"

#include <string>
#include <vector>

#include "configs/toml_settings.h"
#include "util/ini.h"
#include "util/text.h"

namespace hushtally::configs {
namespace {

using tools::tool_id;
using util::toml_text::restored;

constexpr model::Tool k_ruff = tool_id("ruff");
constexpr model::Tool k_mypy = tool_id("mypy");
constexpr model::Tool k_pyright = tool_id("pyright");
constexpr model::Tool k_ty = tool_id("ty");

// mypy's error codes for an import it cannot resolve, which
// ignore_missing_imports silences.
const std::vector<std::string> k_missing_import_codes = {"import-not-found",
                                                         "import-untyped"};

// --- Ruff ---

void read_ruff_codes(TomlFile& file, const toml::node& list,
                     const std::string& path, std::uint32_t key_line,
                     const std::vector<std::string>& files) {
  const auto codes = file.strings(list, path, "an array of rule codes");
  if (!codes) return;
  for (const TomlFile::Item& code : *codes) {
    model::Suppression& s =
        file.add(k_ruff, code.place, key_line,
                 path + " = " + util::quote_literal(code.text));
    if (code.text != "ALL") s.rules = {code.text};
    s.files = files;
  }
}

// Ruff's settings in `table`, which the file names `path`.
void read_ruff_table(TomlFile& file, const toml::table& table,
                     const std::string& path) {
  for (const std::string_view key : {"ignore", "extend-ignore"}) {
    if (const auto entry = entry_of(table, key)) {
      read_ruff_codes(file, *entry->node, append_key(path, key),
                      place_of(entry->key->source()).line, {});
    }
  }
  for (const std::string_view key :
       {"per-file-ignores", "extend-per-file-ignores"}) {
    const auto entry = entry_of(table, key);
    if (!entry) continue;
    const std::string written = append_key(path, key);
    const toml::table* patterns = entry->node->as_table();
    if (patterns == nullptr) {
      file.wrong_type(*entry->node, written,
                      "a table of file patterns and rule codes");
      continue;
    }
    for (const auto& [pattern, codes] : *patterns) {
      read_ruff_codes(file, codes, written, place_of(pattern.source()).line,
                      {restored(pattern.str())});
    }
  }
}

void read_ruff(TomlFile& file, const toml::table* top,
               const std::string& path) {
  if (top == nullptr) return;
  read_ruff_table(file, *top, path);
  const std::string lint_path = append_key(path, "lint");
  if (const toml::table* lint = file.table_at(top, {"lint"}, lint_path)) {
    read_ruff_table(file, *lint, lint_path);
  }
}

// --- mypy ---

// Whether mypy takes `text` for true, as configparser reads booleans.
std::optional<bool> boolean_of(std::string_view text) {
  return util::ini_boolean(util::trim(text));
}

std::optional<bool> toml_boolean(TomlFile& file, const toml::node& node,
                                 const std::string& path) {
  if (const auto* flag = node.as_boolean()) return flag->get();
  if (const auto* text = node.as_string()) {
    if (const auto value = boolean_of(restored(text->get()))) return value;
  }
  file.wrong_type(node, path, "a boolean");
  return std::nullopt;
}

// mypy's settings in one table: [tool.mypy], or an override for `modules`.
void read_mypy_table(TomlFile& file, const toml::table& table,
                     const std::string& path,
                     const std::vector<std::string>& modules) {
  for (const auto& [key, node] : table) {
    const std::string name = restored(key.str());
    const std::string written = append_key(path, name);
    const TomlPlace at = place_of(key.source());
    const std::string raw = written + " = " + toml_value_text(node);
    if (name == "ignore_errors" || name == "ignore_missing_imports") {
      const auto on = toml_boolean(file, node, written);
      if (!on || !*on) continue;
      model::Suppression& s = file.add(k_mypy, at, at.line, raw);
      if (name == "ignore_missing_imports") s.rules = k_missing_import_codes;
      s.files = modules;
    } else if (name == "disable_error_code") {
      const auto codes =
          file.strings(node, written, "an array of error codes", true);
      if (!codes) continue;
      for (const TomlFile::Item& code : *codes) {
        model::Suppression& s =
            file.add(k_mypy, code.place, at.line,
                     written + " = " + util::quote_literal(code.text));
        s.rules = {code.text};
        s.files = modules;
      }
    } else if (name == "follow_imports") {
      const auto* text = node.as_string();
      if (text == nullptr) {
        file.wrong_type(node, written, "a string");
        continue;
      }
      const std::string value = restored(text->get());
      if (value != "skip" && value != "silent") continue;
      file.add(k_mypy, at, at.line, raw).files = modules;
    }
  }
}

void read_mypy(TomlFile& file) {
  const toml::table* top =
      file.table_at(nullptr, {"tool", "mypy"}, "tool.mypy");
  if (top == nullptr) return;
  read_mypy_table(file, *top, "tool.mypy", {});
  const auto overrides = entry_of(*top, "overrides");
  if (!overrides) return;
  const std::string path = "tool.mypy.overrides";
  const toml::array* list = overrides->node->as_array();
  if (list == nullptr) {
    file.wrong_type(*overrides->node, path, "an array of tables");
    return;
  }
  for (const toml::node& element : *list) {
    const toml::table* table = element.as_table();
    if (table == nullptr) {
      file.wrong_type(element, path, "an array of tables");
      continue;
    }
    std::vector<std::string> modules;
    if (const auto module = entry_of(*table, "module")) {
      const auto names =
          file.strings(*module->node, path + ".module",
                       "a module pattern or an array of them", true);
      if (!names) continue;
      for (const TomlFile::Item& name : *names) modules.push_back(name.text);
    }
    // An override without a module applies to none.
    if (modules.empty()) continue;
    read_mypy_table(file, *table, path, modules);
  }
}

// --- Pyright ---

// A `reportX` level; false and "none" switch the rule off for `files`.
void read_pyright_report(TomlFile& file, const std::string& name,
                         const toml::node& node, const std::string& written,
                         TomlPlace at, const std::vector<std::string>& files) {
  const auto* flag = node.as_boolean();
  const auto* text = node.as_string();
  if (flag == nullptr && text == nullptr) {
    file.wrong_type(node, written,
                    "a boolean or \"none\", \"information\", "
                    "\"warning\" or \"error\"");
    return;
  }
  if ((flag != nullptr && !flag->get()) ||
      (text != nullptr && restored(text->get()) == "none")) {
    model::Suppression& record = file.add(
        k_pyright, at, at.line, written + " = " + toml_value_text(node));
    record.rules = {name};
    record.files = files;
  }
}

// An execution environment may set the rules' levels for the files under
// its root.
void read_pyright_environments(TomlFile& file, const toml::node& node,
                               const std::string& written) {
  const toml::array* list = node.as_array();
  if (list == nullptr) return;
  for (const toml::node& element : *list) {
    const toml::table* environment = element.as_table();
    if (environment == nullptr) continue;
    const auto* root = environment->get_as<std::string>("root");
    if (root == nullptr) continue;
    for (const auto& [key, value] : *environment) {
      const std::string name = restored(key.str());
      if (!name.starts_with("report")) continue;
      read_pyright_report(file, name, value, append_key(written, name),
                          place_of(key.source()), {restored(root->get())});
    }
  }
}

void read_pyright_extends(TomlFile& file, const toml::table& top,
                          const toml::node& node, TomlPlace at) {
  const auto* base = node.as_string();
  if (base == nullptr) {
    file.wrong_type(node, "tool.pyright.extends", "a path");
    return;
  }
  std::vector<std::string> keys;
  for (const auto& entry : top) keys.push_back(restored(entry.first.str()));
  PyrightInherited inherited =
      pyright_bases(file.text(), restored(base->get()), std::move(keys));
  for (const std::string& problem : inherited.problems) {
    file.problem(at, problem);
  }
  for (model::Suppression& found : inherited.records) {
    model::Suppression& record =
        file.add(k_pyright, at, at.line, std::move(found.raw));
    record.rules = std::move(found.rules);
    record.files = std::move(found.files);
  }
}

void read_pyright(TomlFile& file) {
  const toml::table* top =
      file.table_at(nullptr, {"tool", "pyright"}, "tool.pyright");
  if (top == nullptr) return;
  for (const auto& [key, node] : *top) {
    const std::string name = restored(key.str());
    const std::string written = append_key("tool.pyright", name);
    const TomlPlace at = place_of(key.source());
    const std::string raw = written + " = " + toml_value_text(node);
    if (name.starts_with("report")) {
      read_pyright_report(file, name, node, written, at, {});
    } else if (name == "executionEnvironments") {
      read_pyright_environments(file, node, written);
    } else if (name == "typeCheckingMode") {
      const auto* text = node.as_string();
      if (text == nullptr) {
        file.wrong_type(node, written, "a string");
      } else if (restored(text->get()) == "off") {
        file.add(k_pyright, at, at.line, raw);
      }
    } else if (name == "extends") {
      read_pyright_extends(file, *top, node, at);
    } else if (name == "ignore") {
      const auto paths = file.strings(node, written, "an array of paths");
      if (!paths) continue;
      for (const TomlFile::Item& path : *paths) {
        file.add(k_pyright, path.place, at.line,
                 written + " = " + util::quote_literal(path.text))
            .files = {path.text};
      }
    }
  }
}

// --- ty ---

void read_ty_rules(TomlFile& file, const toml::node& node,
                   const std::string& path,
                   const std::vector<std::string>& files) {
  const toml::table* rules = node.as_table();
  if (rules == nullptr) {
    file.wrong_type(node, path, "a table of rule levels");
    return;
  }
  for (const auto& [key, level] : *rules) {
    const std::string name = restored(key.str());
    const std::string written = append_key(path, name);
    const auto* text = level.as_string();
    if (text == nullptr) {
      file.wrong_type(level, written, "\"ignore\", \"warn\" or \"error\"");
      continue;
    }
    if (restored(text->get()) != "ignore") continue;
    const TomlPlace at = place_of(key.source());
    model::Suppression& s =
        file.add(k_ty, at, at.line, written + " = \"ignore\"");
    s.rules = {name};
    s.files = files;
  }
}

void read_ty(TomlFile& file, const toml::table* top, const std::string& path) {
  if (top == nullptr) return;
  if (const auto rules = entry_of(*top, "rules")) {
    read_ty_rules(file, *rules->node, append_key(path, "rules"), {});
  }
  const auto overrides = entry_of(*top, "overrides");
  if (!overrides) return;
  const std::string written = append_key(path, "overrides");
  const toml::array* list = overrides->node->as_array();
  if (list == nullptr) {
    file.wrong_type(*overrides->node, written, "an array of tables");
    return;
  }
  for (const toml::node& element : *list) {
    const toml::table* table = element.as_table();
    if (table == nullptr) {
      file.wrong_type(element, written, "an array of tables");
      continue;
    }
    const auto rules = entry_of(*table, "rules");
    if (!rules) continue;
    std::vector<std::string> files;
    bool readable = true;
    for (const std::string_view key : {"include", "exclude"}) {
      const auto patterns = entry_of(*table, key);
      if (!patterns) continue;
      const auto items = file.strings(*patterns->node, append_key(written, key),
                                      "an array of file patterns");
      if (!items) {
        readable = false;
        break;
      }
      for (const TomlFile::Item& item : *items) {
        files.push_back(key == "exclude" ? "!" + item.text : item.text);
      }
    }
    if (readable) {
      read_ty_rules(file, *rules->node, append_key(written, "rules"), files);
    }
  }
}

// --- INI (mypy.ini, setup.cfg) ---

// The module patterns of a [mypy-PATTERN,...] section; none for [mypy].
std::optional<std::vector<std::string>> mypy_section(std::string_view name) {
  if (name == "mypy") return std::vector<std::string>{};
  if (!name.starts_with("mypy-")) return std::nullopt;
  std::vector<std::string> patterns;
  for (std::string_view rest = name.substr(5);;) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = util::trim(rest.substr(0, comma));
    if (!item.empty()) patterns.emplace_back(item);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return patterns;
}

std::string joined_value(const util::IniOption& option) {
  std::string value;
  for (const util::IniPiece& piece : option.value) {
    if (piece.text.empty()) continue;
    if (!value.empty()) value += ' ';
    value += piece.text;
  }
  return value;
}

class IniReader {
 public:
  IniReader(const ConfigText& file, tools::ScanResult& out)
      : file_(file), out_(out) {}

  void read(const util::IniDocument& document) {
    for (const util::IniComment& comment : document.comments) {
      justifications_.add(comment.line, comment.text, true);
    }
    for (const util::IniSection& section : document.sections) {
      const auto modules = mypy_section(section.name);
      if (!modules) continue;
      for (const util::IniOption& option : section.options) {
        read_option(option, *modules);
      }
    }
    for (model::Suppression& s : out_.suppressions) {
      s.reason = justifications_.reason_for(s.line);
      if (!s.reason) s.reason = justifications_.reason_for(key_line_of(s));
    }
  }

 private:
  std::uint32_t key_line_of(const model::Suppression& s) const {
    return key_lines_[static_cast<std::size_t>(&s - out_.suppressions.data())];
  }

  model::Suppression& add(const util::IniOption& option, std::uint32_t line,
                          std::uint32_t column, std::string raw,
                          const std::vector<std::string>& modules) {
    out_.suppressions.push_back(
        config_suppression(k_mypy, file_, line, column));
    model::Suppression& s = out_.suppressions.back();
    s.raw = std::move(raw);
    s.files = modules;
    key_lines_.push_back(option.line);
    return s;
  }

  void read_option(const util::IniOption& option,
                   const std::vector<std::string>& modules) {
    const std::string value = joined_value(option);
    const std::string raw = option.name + " = " + value;
    if (option.name == "ignore_errors" ||
        option.name == "ignore_missing_imports") {
      const auto on = boolean_of(value);
      if (!on) {
        out_.problems.push_back(config_problem(
            file_, option.value.front().line, option.value.front().column,
            "`" + option.name + "` is " + util::quote_literal(value) +
                ", which mypy does not read as a boolean"));
        return;
      }
      if (!*on) return;
      model::Suppression& s =
          add(option, option.line, option.column, raw, modules);
      if (option.name == "ignore_missing_imports") {
        s.rules = k_missing_import_codes;
      }
    } else if (option.name == "disable_error_code") {
      for (const util::IniPiece& piece : option.value)
        read_codes(option, piece, modules);
    } else if (option.name == "follow_imports") {
      if (value == "skip" || value == "silent") {
        add(option, option.line, option.column, raw, modules);
      }
    }
  }

  // The comma-separated codes of one line of a disable_error_code value.
  void read_codes(const util::IniOption& option, const util::IniPiece& piece,
                  const std::vector<std::string>& modules) {
    std::size_t at = 0;
    while (at <= piece.text.size()) {
      const std::size_t comma = piece.text.find(',', at);
      const std::size_t end =
          comma == std::string_view::npos ? piece.text.size() : comma;
      const std::string_view item = piece.text.substr(at, end - at);
      const std::string_view code = util::trim(item);
      if (!code.empty()) {
        const std::size_t offset = at + util::leading_whitespace(item);
        const std::uint32_t column = util::saturating_add(
            piece.column,
            util::count_code_points(piece.text.substr(0, offset)));
        add(option, piece.line, column, option.name + " = " + std::string(code),
            modules)
            .rules = {std::string(code)};
      }
      if (comma == std::string_view::npos) break;
      at = comma + 1;
    }
  }

  const ConfigText& file_;
  tools::ScanResult& out_;
  Justifications justifications_;
  std::vector<std::uint32_t> key_lines_;
};

tools::ScanResult read_ini(const ConfigText& file, const ToolMask& wanted) {
  tools::ScanResult out;
  if (!wanted.contains(k_mypy)) return out;
  const auto document = util::parse_ini(file.text);
  if (!document.ok()) {
    const util::IniError& error = document.error();
    out.problems.push_back(config_problem(file, error.line, error.column,
                                          "not INI: " + error.message));
    return out;
  }
  IniReader(file, out).read(document.value());
  return out;
}

}  // namespace

tools::ScanResult read_pyproject(const ConfigText& file,
                                 const ToolMask& wanted) {
  TomlFile toml_file(file);
  if (!toml_file.parsed()) return toml_file.finish();
  if (wanted.contains(k_ruff)) {
    read_ruff(toml_file,
              toml_file.table_at(nullptr, {"tool", "ruff"}, "tool.ruff"),
              "tool.ruff");
  }
  if (wanted.contains(k_mypy)) read_mypy(toml_file);
  if (wanted.contains(k_pyright)) read_pyright(toml_file);
  if (wanted.contains(k_ty)) {
    read_ty(toml_file, toml_file.table_at(nullptr, {"tool", "ty"}, "tool.ty"),
            "tool.ty");
  }
  return toml_file.finish();
}

tools::ScanResult read_ruff_toml(const ConfigText& file,
                                 const ToolMask& wanted) {
  TomlFile toml_file(file);
  if (toml_file.parsed() && wanted.contains(k_ruff)) {
    read_ruff(toml_file, &toml_file.root(), "");
  }
  return toml_file.finish();
}

tools::ScanResult read_ty_toml(const ConfigText& file, const ToolMask& wanted) {
  TomlFile toml_file(file);
  if (toml_file.parsed() && wanted.contains(k_ty)) {
    read_ty(toml_file, &toml_file.root(), "");
  }
  return toml_file.finish();
}

tools::ScanResult read_mypy_ini(const ConfigText& file,
                                const ToolMask& wanted) {
  return read_ini(file, wanted);
}

}  // namespace hushtally::configs
