#include "policy/rule_reader.h"

#include <algorithm>
#include <span>

#include "policy/names.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::policy::reading {
namespace {

constexpr KeySpec k_rule_keys[] = {
    {"name", "a string", "name = \"reason-required\""},
    {"message", "a string", "message = \"Say why, and link the ticket.\""},
    {"paths", "an array of gitignore patterns", "paths = [\"src/\"]"},
    {"exclude-paths", "an array of gitignore patterns",
     "exclude-paths = [\"src/generated/\"]"},
    {"tools", "an array of tool names", "tools = [\"eslint\"]"},
    {"categories", "an array of category names", "categories = [\"type\"]"},
    {"rules", "an array of rule names",
     "rules = [\"E501\", \"rust:warnings\"]"},
    {"scopes", "an array of scope names", "scopes = [\"file\", \"block\"]"},
    {"changes", "an array of change kinds", "changes = [\"widened\"]"},
    {"blanket", "a boolean", "blanket = true"},
    {"directives", "an array of directive forms",
     "directives = [\"@ts-ignore\"]"},
    {"require-reason", "true or a table",
     "require-reason = { min-length = 10, pattern = '[A-Z]+-[0-9]+' }"},
    {"deny", "true", "deny = true"},
    {"require-expiry", "true or a table", "require-expiry = { max-days = 90 }"},
    {"max", "an integer", "max = 40"},
    {"per", "\"tool\", \"rule\", \"directory\" or \"file\"",
     "per = \"directory\""},
};

constexpr KeySpec k_reason_keys[] = {
    {"min-length", "an integer", "min-length = 10"},
    {"pattern", "a regular expression", "pattern = '[A-Z]+-[0-9]+|#[0-9]+'"},
};

constexpr KeySpec k_expiry_keys[] = {
    {"max-days", "an integer", "max-days = 90"},
};

bool is_name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '/';
}

// A rule's name is its id in every format (SARIF's ruleId, a GitLab check
// name, a Checkstyle source), so it keeps to what each reads plainly.
util::Result<std::string, ConfigError> read_rule_name(
    const toml::table& table) {
  const KeySpec& spec = spec_of(k_rule_keys, "name");
  const toml::node* node = table.get("name");
  if (node == nullptr) {
    return error_at(table.source(), "a rule has no \"name\"",
                    "give each rule a name its violations are reported "
                    "under: " +
                        std::string(spec.example));
  }
  const toml::key& key = table.find("name")->first;
  auto name = read_string(key, *node, spec, {"a rule", " in a rule"});
  if (!name.ok()) return name;
  const std::string& text = name.value();
  if (!is_name_character(text.front()) || text.front() == '.' ||
      text.front() == '-' || text.front() == '/' ||
      !std::all_of(text.begin(), text.end(), is_name_character)) {
    return error_at(node->source(),
                    "the rule name " + quoted(text) +
                        " holds a character other than a letter, a digit, "
                        "'.', '_', '-' and '/', or does not start with a "
                        "letter or a digit",
                    "a rule's name is its id in every report format; write "
                    "it like \"no-ts-ignore\" or \"python.reason-required\"");
  }
  if (tools::tool_named(text)) {
    return error_at(node->source(),
                    "the rule name " + quoted(text) + " is a tool's",
                    "a rule's violations are reported under its name, where a "
                    "tool's suppressions are under the tool's: name it after "
                    "what it asks, like \"" +
                        text + "-reason-required\"");
  }
  return name;
}

// "rust:warnings" names a rule of one tool; "E501" a rule of any. A colon
// that is part of a name ("clippy::all") or escaped ("a\:b") splits nothing.
util::Result<std::vector<RulePattern>, ConfigError> read_rule_patterns(
    const toml::key& key, const toml::node& node, const Where& where) {
  const KeySpec& spec = spec_of(k_rule_keys, "rules");
  auto items = read_strings(key, node, spec, where);
  if (!items.ok()) return util::fail(std::move(items.error()));
  std::vector<RulePattern> patterns;
  for (auto& [text, region] : items.value()) {
    RulePattern pattern{std::nullopt, text, text};
    std::size_t colon = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\') {
        ++i;
      } else if (text[i] == ':') {
        if (i + 1 < text.size() && text[i + 1] == ':') break;
        colon = i;
        break;
      }
    }
    if (colon != std::string::npos) {
      const std::string prefix = text.substr(0, colon);
      pattern.tool = tools::tool_named(prefix);
      if (!pattern.tool) {
        std::string hint =
            "write a rule of one tool as TOOL:RULE, and a "
            "rule of any tool without the prefix; the tools "
            "are " +
            listed(tool_names());
        if (const auto near = closest(prefix, tool_names())) {
          hint += "; did you mean " + quoted(*near) + "?";
        }
        return error_at(region,
                        quoted(restored(key.str())) + where.suffix + " holds " +
                            quoted(text) + ", whose prefix " + quoted(prefix) +
                            " names no tool",
                        std::move(hint));
      }
      pattern.glob = text.substr(colon + 1);
      if (pattern.glob.empty()) {
        return error_at(region,
                        quoted(restored(key.str())) + where.suffix + " holds " +
                            quoted(text) + ", which names no rule",
                        "to select every suppression of a tool, write tools "
                        "= [" +
                            quoted(prefix) + "] instead");
      }
    }
    if (auto problem = util::glob_problem(pattern.glob)) {
      return error_at(region,
                      quoted(restored(key.str())) + where.suffix + " holds " +
                          quoted(text) + ": " + *problem,
                      "a rule pattern is a name where * matches anything, "
                      "as \"clippy::*\" or \"@typescript-eslint/*\"");
    }
    patterns.push_back(std::move(pattern));
  }
  return patterns;
}

util::Result<std::vector<model::Scope>, ConfigError> read_scopes(
    const toml::key& key, const toml::node& node, const Where& where) {
  auto items = read_strings(key, node, spec_of(k_rule_keys, "scopes"), where);
  if (!items.ok()) return util::fail(std::move(items.error()));
  std::vector<model::Scope> scopes;
  for (const auto& [name, region] : items.value()) {
    const auto scope = scope_named(name);
    if (!scope) {
      return error_at(region,
                      quoted(restored(key.str())) + where.suffix +
                          " names no scope " + quoted(name),
                      "the scopes are " + listed(scope_names()));
    }
    scopes.push_back(*scope);
  }
  return scopes;
}

util::Result<std::vector<model::Change>, ConfigError> read_changes(
    const toml::key& key, const toml::node& node, const Where& where) {
  auto items = read_strings(key, node, spec_of(k_rule_keys, "changes"), where);
  if (!items.ok()) return util::fail(std::move(items.error()));
  std::vector<model::Change> changes;
  for (const auto& [name, region] : items.value()) {
    const auto change = change_named(name);
    if (!change) {
      return error_at(
          region,
          quoted(restored(key.str())) + where.suffix +
              " names no change kind " + quoted(name),
          "the kinds of change --diff tells are " + listed(change_names()));
    }
    changes.push_back(*change);
  }
  return changes;
}

util::Result<std::vector<std::string>, ConfigError> read_directives(
    const toml::key& key, const toml::node& node, const Where& where) {
  auto items =
      read_strings(key, node, spec_of(k_rule_keys, "directives"), where);
  if (!items.ok()) return util::fail(std::move(items.error()));
  std::vector<std::string> forms;
  for (auto& [form, region] : items.value()) {
    if (form.find_first_of("\n\r") != std::string::npos) {
      return error_at(region,
                      quoted(restored(key.str())) + where.suffix +
                          " holds a form of more than one line",
                      "a form is the directive's word as written, such as "
                      "\"@ts-ignore\" or \"eslint-disable\"");
    }
    forms.push_back(util::collapse_whitespace(form));
  }
  return forms;
}

util::Result<Regex, ConfigError> read_regex(const toml::key& key,
                                            const toml::node& node,
                                            const Where& where) {
  auto text = read_string(key, node, spec_of(k_reason_keys, "pattern"), where);
  if (!text.ok()) return util::fail(std::move(text.error()));
  auto regex = Regex::compile(text.value());
  if (!regex.ok()) {
    return error_at(
        node.source(),
        quoted(restored(key.str())) + where.suffix + " is " +
            quoted(text.value()) +
            ", which is not a regular expression: " + regex.error().reason +
            " at character " + std::to_string(regex.error().offset + 1),
        "the syntax is ICU's, as Perl's and Java's: a literal "
        "'[' is \\[, and a TOML literal string ('...') keeps "
        "each backslash as written");
  }
  return std::move(regex.value());
}

// A check written as true, or as a table of what it asks, whose members go
// to read_member(key, value, where), which gives false for a key the table
// does not take.
template <typename ReadMember>
std::optional<ConfigError> read_true_or_table(const toml::key& key,
                                              const toml::node& node,
                                              const Where& where,
                                              const Rule& rule,
                                              std::span<const KeySpec> members,
                                              const ReadMember& read_member) {
  const std::string check(key.str());
  const KeySpec& spec = spec_of(k_rule_keys, check);
  if (const auto* flag = node.as_boolean()) {
    if (flag->get()) return std::nullopt;
    return error_at(
               node.source(), quoted(check) + where.suffix + " is false",
               "a rule that asks nothing is no rule: remove it, or write " +
                   std::string(spec.example))
        .error;
  }
  const auto* table = node.as_table();
  if (table == nullptr) return wrong_type(key, node, spec, where).error;
  const Where inner{spec.name,
                    " in the " + check + " of rule " + quoted(rule.name)};
  for (const auto& [name, value] : *table) {
    auto read = read_member(name, value, inner);
    if (!read.ok()) return std::move(read.error());
    if (!read.value()) return unknown_key(name, members, inner).error;
  }
  return std::nullopt;
}

// require-reason = true, or a table of what the reason must be.
std::optional<ConfigError> read_reason_check(const toml::key& key,
                                             const toml::node& node,
                                             const Where& where, Rule& rule) {
  return read_true_or_table(
      key, node, where, rule, k_reason_keys,
      [&rule](const toml::key& name, const toml::node& value,
              const Where& inner) -> util::Result<bool, ConfigError> {
        if (name.str() == "min-length") {
          auto count =
              read_count(name, value, spec_of(k_reason_keys, "min-length"),
                         inner, 1, UINT32_MAX);
          if (!count.ok()) return util::fail(std::move(count.error()));
          rule.min_length = static_cast<std::uint32_t>(count.value());
          return true;
        }
        if (name.str() != "pattern") return false;
        auto regex = read_regex(name, value, inner);
        if (!regex.ok()) return util::fail(std::move(regex.error()));
        rule.reason_pattern = std::move(regex.value());
        return true;
      });
}

// require-expiry = true, or a table with the most days ahead.
std::optional<ConfigError> read_expiry_check(const toml::key& key,
                                             const toml::node& node,
                                             const Where& where, Rule& rule) {
  return read_true_or_table(
      key, node, where, rule, k_expiry_keys,
      [&rule](const toml::key& name, const toml::node& value,
              const Where& inner) -> util::Result<bool, ConfigError> {
        if (name.str() != "max-days") return false;
        auto days = read_count(name, value, spec_of(k_expiry_keys, "max-days"),
                               inner, 0, 36524);
        if (!days.ok()) return util::fail(std::move(days.error()));
        rule.max_days = static_cast<std::uint32_t>(days.value());
        return true;
      });
}

util::Result<Per, ConfigError> read_per(const toml::key& key,
                                        const toml::node& node,
                                        const Where& where) {
  const KeySpec& spec = spec_of(k_rule_keys, "per");
  auto text = read_string(key, node, spec, where);
  if (!text.ok()) return util::fail(std::move(text.error()));
  for (const Per per : {Per::tool, Per::rule, Per::directory, Per::file}) {
    if (text.value() == name_of(per)) return per;
  }
  return error_at(node.source(),
                  quoted(restored(key.str())) + where.suffix + " is " +
                      quoted(text.value()),
                  "a max rule counts per \"tool\", \"rule\", \"directory\" "
                  "or \"file\", or, without \"per\", all it concerns "
                  "together");
}

// One filter key of a rule; false when `name` is not a filter's.
util::Result<bool, ConfigError> read_filter(const toml::key& key,
                                            const toml::node& node,
                                            const Where& where,
                                            Filters& filters) {
  const std::string_view name = key.str();
  const KeySpec& spec = spec_of(k_rule_keys, name);
  if (name == "paths" || name == "exclude-paths") {
    auto patterns = read_patterns(key, node, spec, where);
    if (!patterns.ok()) return util::fail(std::move(patterns.error()));
    (name == "paths" ? filters.path_list : filters.exclude_list) =
        ignore_list(patterns.value());
    (name == "paths" ? filters.paths : filters.exclude_paths) =
        std::move(patterns.value());
  } else if (name == "tools") {
    auto tools = read_tools(key, node, spec, where);
    if (!tools.ok()) return util::fail(std::move(tools.error()));
    filters.tools = std::move(tools.value());
  } else if (name == "categories") {
    auto categories = read_categories(key, node, spec, where);
    if (!categories.ok()) return util::fail(std::move(categories.error()));
    filters.categories = std::move(categories.value());
  } else if (name == "rules") {
    auto patterns = read_rule_patterns(key, node, where);
    if (!patterns.ok()) return util::fail(std::move(patterns.error()));
    filters.rules = std::move(patterns.value());
  } else if (name == "scopes") {
    auto scopes = read_scopes(key, node, where);
    if (!scopes.ok()) return util::fail(std::move(scopes.error()));
    filters.scopes = std::move(scopes.value());
  } else if (name == "changes") {
    auto changes = read_changes(key, node, where);
    if (!changes.ok()) return util::fail(std::move(changes.error()));
    filters.changes = std::move(changes.value());
  } else if (name == "blanket") {
    auto value = read_bool(key, node, spec, where);
    if (!value.ok()) return util::fail(std::move(value.error()));
    filters.blanket = value.value();
  } else if (name == "directives") {
    auto forms = read_directives(key, node, where);
    if (!forms.ok()) return util::fail(std::move(forms.error()));
    filters.directives = std::move(forms.value());
  } else {
    return false;
  }
  return true;
}

bool is_check(std::string_view name) {
  return name == "require-reason" || name == "deny" ||
         name == "require-expiry" || name == "max";
}

// The check key of a rule, into `rule`.
std::optional<ConfigError> read_check(const toml::key& key,
                                      const toml::node& node,
                                      const Where& where, Rule& rule) {
  const std::string_view name = key.str();
  if (name == "require-reason") {
    rule.check = Check::require_reason;
    return read_reason_check(key, node, where, rule);
  }
  if (name == "require-expiry") {
    rule.check = Check::require_expiry;
    return read_expiry_check(key, node, where, rule);
  }
  if (name == "deny") {
    rule.check = Check::deny;
    auto value = read_bool(key, node, spec_of(k_rule_keys, "deny"), where);
    if (!value.ok()) return std::move(value.error());
    if (value.value()) return std::nullopt;
    return error_at(node.source(), "\"deny\"" + where.suffix + " is false",
                    "a rule that asks nothing is no rule: remove it, or "
                    "write deny = true")
        .error;
  }
  rule.check = Check::max;
  auto count =
      read_count(key, node, spec_of(k_rule_keys, "max"), where, 0, INT64_MAX);
  if (!count.ok()) return std::move(count.error());
  rule.max = count.value();
  return std::nullopt;
}

util::Result<Rule, ConfigError> read_rule(const toml::table& table) {
  auto name = read_rule_name(table);
  if (!name.ok()) return util::fail(std::move(name.error()));
  Rule rule;
  rule.name = std::move(name.value());
  rule.at = position_of(table.source());
  const Where where{"a rule", " in rule " + quoted(rule.name)};
  const toml::key* check = nullptr;
  const toml::key* per = nullptr;
  for (const auto& [key, node] : table) {
    const std::string_view key_name = key.str();
    if (key_name == "name") continue;
    if (key_name == "message") {
      auto message =
          read_string(key, node, spec_of(k_rule_keys, "message"), where);
      if (!message.ok()) return util::fail(std::move(message.error()));
      rule.message = std::move(message.value());
      continue;
    }
    if (key_name == "per") {
      auto value = read_per(key, node, where);
      if (!value.ok()) return util::fail(std::move(value.error()));
      rule.per = value.value();
      per = &key;
      continue;
    }
    if (is_check(key_name)) {
      if (check != nullptr) {
        return error_at(key.source(),
                        "rule " + quoted(rule.name) + " has both " +
                            quoted(check->str()) + " and " + quoted(key_name),
                        "a rule checks one thing: make a rule of each, with "
                        "the same filters");
      }
      check = &key;
      if (auto error = read_check(key, node, where, rule)) {
        return util::fail(std::move(*error));
      }
      continue;
    }
    auto filter = read_filter(key, node, where, rule.filters);
    if (!filter.ok()) return util::fail(std::move(filter.error()));
    if (!filter.value()) return unknown_key(key, k_rule_keys, where);
  }
  if (check == nullptr) {
    return error_at(table.source(),
                    "rule " + quoted(rule.name) + " checks nothing",
                    "give it one of \"require-reason\", \"deny\", "
                    "\"require-expiry\" and \"max\"");
  }
  if (per != nullptr && rule.check != Check::max) {
    return error_at(per->source(),
                    "\"per\" in rule " + quoted(rule.name) +
                        " goes with \"max\", which the rule does not have",
                    "remove \"per\", or make the rule a max rule");
  }
  return rule;
}

}  // namespace

util::Result<std::vector<Rule>, ConfigError> read_rules(
    const toml::table& root) {
  std::vector<Rule> rules;
  const auto found = root.find("rule");
  if (found == root.end()) return rules;
  const toml::node& node = found->second;
  const auto* array = node.as_array();
  if (array == nullptr || !array->is_array_of_tables()) {
    return error_at(node.source(),
                    "\"rule\" must be an array of tables, not " +
                        std::string(array == nullptr ? kind_of(node)
                                                     : "an array of values"),
                    "write each rule under a [[rule]] line of its own");
  }
  for (const toml::node& element : *array) {
    auto rule = read_rule(*element.as_table());
    if (!rule.ok()) return util::fail(std::move(rule.error()));
    for (const Rule& earlier : rules) {
      if (earlier.name == rule.value().name) {
        return error_at(element.source(),
                        "two rules are named " + quoted(earlier.name) +
                            " (the first at line " +
                            std::to_string(earlier.at.line) + ")",
                        "a rule's name is its id in every report: give each "
                        "its own");
      }
    }
    rules.push_back(std::move(rule.value()));
  }
  return rules;
}

}  // namespace hushtally::policy::reading
