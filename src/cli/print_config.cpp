// --print-config: the configuration in effect, as the file would set it.
#include <charconv>
#include <functional>
#include <string>
#include <vector>

#include "cli/configuration.h"
#include "policy/judge.h"
#include "report/controls.h"
#include "tools/registry.h"
#include "util/json_writer.h"

namespace hushtally::cli {
namespace {

using policy::Rule;

// `text` in a TOML comment, which holds no control character but tab: each
// other one becomes U+FFFD, so that a message or a path with a line break
// cannot end the comment.
std::string comment_text(std::string_view text) {
  std::string out;
  report::append_controls_replaced(out, text, "\t");
  return out;
}

// `text` as a TOML basic string.
std::string toml_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char digits[8];
      const auto end = std::to_chars(digits, digits + sizeof digits, byte, 16);
      out += "\\u";
      out.append(static_cast<std::size_t>(4 - (end.ptr - digits)), '0');
      out.append(digits, end.ptr);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string toml_array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += toml_string(items[i]);
  }
  return out + "]";
}

std::vector<std::string> tool_texts(const std::vector<model::Tool>& tools) {
  std::vector<std::string> names;
  for (const model::Tool tool : tools) {
    names.emplace_back(tools::name_of(tool));
  }
  return names;
}

// The tools the run reports, by name.
std::string reported_tools(const Cli& cli) {
  std::string text;
  for (const tools::ToolInfo* tool :
       tools::select_tools(tools::Selection{cli.tools, cli.categories})) {
    if (!text.empty()) text += ", ";
    text += tool->name;
  }
  return text;
}

// One setting in effect: its TOML value and where it comes from.
struct Line {
  std::string key;
  std::string value;  // TOML
  std::string from;   // "hushtally.toml:3", "the command line", "default"
  std::vector<std::string> json_values;  // the value for JSON: strings
  enum class Kind : std::uint8_t { list, text, flag, none } kind;
};

std::string place_of(const LoadedConfig& loaded, policy::Position at) {
  return loaded.file->shown + ":" + std::to_string(at.line);
}

std::string gate_of(const Cli& cli) {
  if (cli.fail_if_found && cli.fail_if_violations) return "found, violations";
  if (cli.fail_if_found) return "found";
  if (cli.fail_if_violations) return "violations";
  return "none";
}

std::vector<Line> settings_lines(const Cli& typed, const Cli& cli,
                                 const LoadedConfig& loaded) {
  const policy::Settings& s = loaded.config.settings;
  const bool file = loaded.file.has_value();
  const auto from = [&](bool typed_it, const auto& setting) -> std::string {
    if (typed_it) return "the command line";
    if (file && setting) return place_of(loaded, setting->at);
    return "default";
  };
  std::vector<Line> lines;
  const bool chose = !typed.tools.empty() || !typed.categories.empty();
  const std::vector<std::string> tool_list = tool_texts(cli.tools);
  lines.push_back({"tools", toml_array(tool_list),
                   cli.tools.empty() ? "default" : from(chose, s.tools),
                   tool_list, Line::Kind::list});
  std::vector<std::string> category_list;
  for (const tools::Category category : cli.categories) {
    category_list.emplace_back(tools::name_of(category));
  }
  lines.push_back(
      {"categories", toml_array(category_list),
       cli.categories.empty() ? "default" : from(chose, s.categories),
       category_list, Line::Kind::list});
  std::string exclude_from = "default";
  if (file && s.exclude) exclude_from = place_of(loaded, s.exclude->at);
  if (!typed.exclude.empty()) {
    exclude_from = exclude_from == "default"
                       ? "the command line"
                       : exclude_from + ", then the command line";
  }
  lines.push_back({"exclude", toml_array(cli.exclude), exclude_from,
                   cli.exclude, Line::Kind::list});
  lines.push_back({"hidden",
                   cli.hidden ? "true" : "false",
                   from(typed.hidden, s.hidden),
                   {cli.hidden ? "true" : "false"},
                   Line::Kind::flag});
  lines.push_back(
      {"baseline", cli.baseline ? toml_string(*cli.baseline) : "",
       cli.baseline ? from(typed.baseline.has_value(), s.baseline) : "default",
       cli.baseline ? std::vector<std::string>{*cli.baseline}
                    : std::vector<std::string>{},
       cli.baseline ? Line::Kind::text : Line::Kind::none});
  lines.push_back(
      {"github-repo", cli.github_repo ? toml_string(*cli.github_repo) : "",
       cli.github_repo ? from(typed.github_repo.has_value(), s.github_repo)
                       : "default",
       cli.github_repo ? std::vector<std::string>{*cli.github_repo}
                       : std::vector<std::string>{},
       cli.github_repo ? Line::Kind::text : Line::Kind::none});
  std::string gate_from = "default";
  if (typed.fail_if_found || typed.fail_if_violations) {
    gate_from = "the command line";
  } else if (file && s.gate) {
    gate_from = place_of(loaded, s.gate->at);
  } else if (file) {
    gate_from = "default with a configuration file";
  }
  lines.push_back({"gate",
                   toml_string(gate_of(cli)),
                   gate_from,
                   {gate_of(cli)},
                   Line::Kind::text});
  return lines;
}

// The keys of a rule as the file would write them, in the file's order.
std::vector<std::pair<std::string, std::string>> rule_keys(const Rule& rule) {
  std::vector<std::pair<std::string, std::string>> keys;
  keys.emplace_back("name", toml_string(rule.name));
  if (rule.message) keys.emplace_back("message", toml_string(*rule.message));
  const policy::Filters& f = rule.filters;
  if (!f.paths.empty()) keys.emplace_back("paths", toml_array(f.paths));
  if (!f.exclude_paths.empty()) {
    keys.emplace_back("exclude-paths", toml_array(f.exclude_paths));
  }
  if (!f.tools.empty())
    keys.emplace_back("tools", toml_array(tool_texts(f.tools)));
  if (!f.rules.empty()) {
    std::vector<std::string> texts;
    for (const policy::RulePattern& pattern : f.rules) {
      texts.push_back(pattern.text);
    }
    keys.emplace_back("rules", toml_array(texts));
  }
  if (!f.scopes.empty()) {
    std::vector<std::string> texts;
    for (const model::Scope scope : f.scopes) {
      texts.emplace_back(model::name_of(scope));
    }
    keys.emplace_back("scopes", toml_array(texts));
  }
  if (!f.changes.empty()) {
    std::vector<std::string> texts;
    for (const model::Change change : f.changes) {
      texts.emplace_back(model::name_of(change));
    }
    keys.emplace_back("changes", toml_array(texts));
  }
  if (f.blanket) keys.emplace_back("blanket", *f.blanket ? "true" : "false");
  if (!f.directives.empty()) {
    keys.emplace_back("directives", toml_array(f.directives));
  }
  switch (rule.check) {
    case policy::Check::require_reason: {
      std::string value = "true";
      if (rule.min_length > 0 || rule.reason_pattern) {
        std::vector<std::string> parts;
        if (rule.min_length > 0) {
          parts.push_back("min-length = " + std::to_string(rule.min_length));
        }
        if (rule.reason_pattern) {
          parts.push_back("pattern = " +
                          toml_string(rule.reason_pattern->pattern()));
        }
        value = "{ " + parts.front() +
                (parts.size() > 1 ? ", " + parts.back() : "") + " }";
      }
      keys.emplace_back("require-reason", value);
      break;
    }
    case policy::Check::deny:
      keys.emplace_back("deny", "true");
      break;
    case policy::Check::require_expiry:
      keys.emplace_back(
          "require-expiry",
          rule.max_days
              ? "{ max-days = " + std::to_string(*rule.max_days) + " }"
              : "true");
      break;
    case policy::Check::max:
      keys.emplace_back("max", std::to_string(rule.max));
      if (rule.per != policy::Per::all) {
        keys.emplace_back("per", toml_string(policy::name_of(rule.per)));
      }
      break;
  }
  return keys;
}

std::string source_comment(const Cli& typed, const LoadedConfig& loaded) {
  if (typed.no_config) return "# No configuration file: --no-config.\n";
  if (!loaded.file) {
    return "# No configuration file: no hushtally.toml or .hushtally.toml in "
           "the current directory or above it in the work tree" +
           std::string(typed.diff ? " (as the base revision has them)" : "") +
           ".\n";
  }
  std::string text =
      "# The configuration in " + comment_text(loaded.file->shown);
  switch (loaded.file->source) {
    case ConfigFile::Source::disk:
      break;
    case ConfigFile::Source::base:
      text += ", as the base revision of the change has it";
      break;
    case ConfigFile::Source::head:
      text += ", as the change leaves it";
      break;
  }
  return text + ".\n";
}

std::string toml_text(const Cli& typed, const Cli& cli,
                      const LoadedConfig& loaded) {
  std::string out = source_comment(typed, loaded);
  if (loaded.change_note) {
    out += "# " + comment_text(*loaded.change_note) + "\n";
  }
  out += '\n';
  out += "# The tools reported: " + reported_tools(cli) + ".\n";
  // A setting with no value is a comment, so the listing reads back as a
  // configuration file.
  for (const Line& line : settings_lines(typed, cli, loaded)) {
    if (line.kind == Line::Kind::none ||
        (line.kind == Line::Kind::list && line.json_values.empty())) {
      out += "# " + line.key + ": none";
      out += line.key == "tools" ? " (every tool)  # " : "  # ";
      out += comment_text(line.from) + "\n";
    } else if (line.key == "gate" && cli.fail_if_found &&
               cli.fail_if_violations) {
      out +=
          "# gate: found and violations  # " + comment_text(line.from) + "\n";
    } else {
      out += line.key + " = " + line.value + "  # " + comment_text(line.from) +
             "\n";
    }
  }
  for (const Rule& rule : loaded.config.rules) {
    out += "\n[[rule]]  # " + comment_text(place_of(loaded, rule.at)) + "\n";
    for (const auto& [key, value] : rule_keys(rule)) {
      out += key + " = " + value + "\n";
    }
    out += "# " + comment_text(policy::summary_of(rule)) + "\n";
  }
  return out;
}

void json_text(util::JsonWriter& json, const Cli& typed, const Cli& cli,
               const LoadedConfig& loaded) {
  json.begin_object();
  json.key("file");
  if (loaded.file) {
    json.string(loaded.file->shown);
  } else {
    json.null();
  }
  json.key("revision");
  if (loaded.file && loaded.file->revision) {
    json.string(*loaded.file->revision);
  } else {
    json.null();
  }
  json.key("change");
  if (loaded.change_note) {
    json.string(*loaded.change_note);
  } else {
    json.null();
  }
  json.key("settings");
  json.begin_object();
  for (const Line& line : settings_lines(typed, cli, loaded)) {
    json.key(line.key);
    json.begin_object();
    json.key("value");
    switch (line.kind) {
      case Line::Kind::list:
        json.begin_array();
        for (const std::string& item : line.json_values) json.string(item);
        json.end_array();
        break;
      case Line::Kind::text:
        json.string(line.json_values.front());
        break;
      case Line::Kind::flag:
        json.boolean(line.json_values.front() == "true");
        break;
      case Line::Kind::none:
        json.null();
        break;
    }
    json.key("from");
    json.string(line.from);
    json.end_object();
  }
  json.end_object();
  json.key("rules");
  json.begin_array();
  for (const Rule& rule : loaded.config.rules) {
    json.begin_object();
    json.key("name");
    json.string(rule.name);
    json.key("check");
    json.string(policy::name_of(rule.check));
    json.key("summary");
    json.string(policy::summary_of(rule));
    json.key("line");
    json.number(rule.at.line);
    json.key("toml");
    json.begin_object();
    for (const auto& [key, value] : rule_keys(rule)) {
      json.key(key);
      json.string(value);
    }
    json.end_object();
    json.end_object();
  }
  json.end_array();
  json.end_object();
}

}  // namespace

std::error_code print_config(const Cli& typed, const Cli& applied,
                             const LoadedConfig& loaded, util::Writer& out) {
  if (typed.format == Format::json) {
    util::JsonWriter json(out);
    json_text(json, typed, applied, loaded);
    return json.finish();
  }
  if (auto error = out.write(toml_text(typed, applied, loaded))) return error;
  return out.flush();
}

}  // namespace hushtally::cli
