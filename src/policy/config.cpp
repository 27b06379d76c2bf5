#include "policy/config.h"

#include "policy/reading.h"
#include "policy/rule_reader.h"

namespace hushtally::policy {
namespace {

using reading::error_at;
using reading::KeySpec;
using reading::position_of;
using reading::quoted;
using reading::read_bool;
using reading::read_patterns;
using reading::read_string;
using reading::read_tools;
using reading::restored;
using reading::spec_of;
using reading::Where;

constexpr KeySpec k_top_keys[] = {
    {"tools", "an array of tool names", "tools = [\"eslint\", \"ruff\"]"},
    {"categories", "an array of category names",
     "categories = [\"lint\", \"type\"]"},
    {"exclude", "an array of gitignore patterns",
     "exclude = [\"vendor/\", \"*_pb2.py\"]"},
    {"hidden", "a boolean", "hidden = true"},
    {"baseline", "a file name", "baseline = \".hushtally-baseline.json\""},
    {"github-repo", "an owner/repo name", "github-repo = \"octo/widgets\""},
    {"gate", "\"violations\", \"found\" or \"none\"", "gate = \"violations\""},
    {"rule", "an array of tables", "[[rule]] on a line of its own"},
};

util::Result<Gate, ConfigError> read_gate(const toml::key& key,
                                          const toml::node& node) {
  const KeySpec& spec = spec_of(k_top_keys, "gate");
  auto text = read_string(key, node, spec, {});
  if (!text.ok()) return util::fail(std::move(text.error()));
  for (const Gate gate : {Gate::violations, Gate::found, Gate::none}) {
    if (text.value() == name_of(gate)) return gate;
  }
  return error_at(node.source(), "\"gate\" is " + quoted(text.value()),
                  "the gate is \"violations\" (exit 1 when a rule is broken), "
                  "\"found\" (exit 1 when a suppression is reported) or "
                  "\"none\"");
}
util::Result<Settings, ConfigError> read_settings(const toml::table& root) {
  Settings settings;
  const Where where{"the top of the file", ""};
  for (const auto& [key, node] : root) {
    const std::string_view name = key.str();
    const KeySpec& spec = spec_of(k_top_keys, name);
    const Position at = position_of(key.source());
    if (name == "tools") {
      auto tools = read_tools(key, node, spec, where);
      if (!tools.ok()) return util::fail(std::move(tools.error()));
      settings.tools =
          Setting<std::vector<model::Tool>>{std::move(tools.value()), at};
    } else if (name == "categories") {
      auto categories = reading::read_categories(key, node, spec, where);
      if (!categories.ok()) return util::fail(std::move(categories.error()));
      settings.categories = Setting<std::vector<tools::Category>>{
          std::move(categories.value()), at};
    } else if (name == "exclude") {
      auto patterns = read_patterns(key, node, spec, where);
      if (!patterns.ok()) return util::fail(std::move(patterns.error()));
      settings.exclude =
          Setting<std::vector<std::string>>{std::move(patterns.value()), at};
    } else if (name == "hidden") {
      auto value = read_bool(key, node, spec, where);
      if (!value.ok()) return util::fail(std::move(value.error()));
      settings.hidden = Setting<bool>{value.value(), at};
    } else if (name == "baseline" || name == "github-repo") {
      auto value = read_string(key, node, spec, where);
      if (!value.ok()) return util::fail(std::move(value.error()));
      (name == "baseline" ? settings.baseline : settings.github_repo) =
          Setting<std::string>{std::move(value.value()), at};
    } else if (name == "gate") {
      auto gate = read_gate(key, node);
      if (!gate.ok()) return util::fail(std::move(gate.error()));
      settings.gate = Setting<Gate>{gate.value(), at};
    } else if (name != "rule") {
      return reading::unknown_key(key, k_top_keys, where);
    }
  }
  return settings;
}

}  // namespace

util::Result<Config, ConfigError> parse_config(std::string_view text) {
  constexpr std::string_view k_syntax_hint =
      "the syntax is TOML's (https://toml.io); the line and column are where "
      "reading stopped";
  if (const auto at = reading::unmovable(text)) {
    return util::fail(ConfigError{
        *at,
        "not TOML here: a character of the private-use plane 15, which this "
        "reader keeps for itself",
        "leave it out: a configuration cannot hold characters of plane 15"});
  }
  toml::parse_result parsed = toml::parse(reading::moved(text));
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    return error_at(error.source(),
                    "not TOML: " + reading::restored(error.description()),
                    std::string(k_syntax_hint));
  }
  const toml::table& root = parsed.table();
  auto settings = read_settings(root);
  if (!settings.ok()) return util::fail(std::move(settings.error()));
  auto rules = reading::read_rules(root);
  if (!rules.ok()) return util::fail(std::move(rules.error()));
  return Config{std::move(settings.value()), std::move(rules.value())};
}

std::string_view name_of(Gate gate) {
  switch (gate) {
    case Gate::violations:
      return "violations";
    case Gate::found:
      return "found";
    case Gate::none:
      return "none";
  }
  return "violations";
}

std::string_view name_of(Check check) {
  switch (check) {
    case Check::require_reason:
      return "require-reason";
    case Check::deny:
      return "deny";
    case Check::require_expiry:
      return "require-expiry";
    case Check::max:
      return "max";
  }
  return "deny";
}

std::string_view name_of(Per per) {
  switch (per) {
    case Per::all:
      return "all";
    case Per::tool:
      return "tool";
    case Per::rule:
      return "rule";
    case Per::directory:
      return "directory";
    case Per::file:
      return "file";
  }
  return "all";
}

}  // namespace hushtally::policy