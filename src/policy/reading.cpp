#include "policy/reading.h"

#include <algorithm>

#include "policy/names.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::policy::reading {

std::optional<Position> unmovable(std::string_view text) {
  const auto at = util::toml_text::unmovable(text);
  if (!at) return std::nullopt;
  return Position{at->line, at->column};
}

Position position_of(const toml::source_region& region) {
  return {region.begin.line, region.begin.column};
}

Failed error_at(const toml::source_region& region, std::string message,
                std::string hint) {
  return util::fail(
      ConfigError{position_of(region), std::move(message), std::move(hint)});
}

std::string quoted(std::string_view text) {
  return util::quote_literal(text);
}

std::string_view kind_of(const toml::node& node) {
  return util::toml_text::kind_of(node);
}

const KeySpec& spec_of(std::span<const KeySpec> keys, std::string_view name) {
  for (const KeySpec& key : keys) {
    if (key.name == name) return key;
  }
  return keys.front();
}

Failed unknown_key(const toml::key& key, std::span<const KeySpec> keys,
                   const Where& where) {
  std::vector<std::string_view> names;
  for (const KeySpec& spec : keys) names.push_back(spec.name);
  std::string hint =
      std::string(where.table) + " takes the keys " + listed(names, "and");
  if (const auto near = closest(restored(key.str()), names)) {
    hint += "; did you mean " + quoted(*near) + "?";
  }
  return error_at(
      key.source(),
      "unknown key " + quoted(restored(key.str())) +
          (where.suffix.empty() ? std::string(" at the top of the file")
                                : where.suffix),
      std::move(hint));
}

Failed wrong_type(const toml::key& key, const toml::node& node,
                  const KeySpec& spec, const Where& where) {
  return error_at(node.source(),
                  quoted(restored(key.str())) + where.suffix + " must be " +
                      std::string(spec.kind) + ", not " +
                      std::string(kind_of(node)),
                  "write it as " + std::string(spec.example));
}

util::Result<std::string, ConfigError> read_string(const toml::key& key,
                                                   const toml::node& node,
                                                   const KeySpec& spec,
                                                   const Where& where) {
  const auto* value = node.as_string();
  if (value == nullptr) return wrong_type(key, node, spec, where);
  std::string text = restored(value->get());
  if (util::trim(text).empty()) {
    return error_at(node.source(),
                    quoted(restored(key.str())) + where.suffix + " is empty",
                    "write it as " + std::string(spec.example));
  }
  return text;
}

util::Result<bool, ConfigError> read_bool(const toml::key& key,
                                          const toml::node& node,
                                          const KeySpec& spec,
                                          const Where& where) {
  const auto* value = node.as_boolean();
  if (value == nullptr) return wrong_type(key, node, spec, where);
  return value->get();
}

util::Result<std::uint64_t, ConfigError> read_count(
    const toml::key& key, const toml::node& node, const KeySpec& spec,
    const Where& where, std::int64_t least, std::int64_t most) {
  const auto* value = node.as_integer();
  if (value == nullptr) return wrong_type(key, node, spec, where);
  const std::int64_t number = value->get();
  if (number < least || number > most) {
    return error_at(node.source(),
                    quoted(restored(key.str())) + where.suffix + " is " +
                        std::to_string(number) + ", not in " +
                        std::to_string(least) + "..=" + std::to_string(most),
                    "write it as " + std::string(spec.example));
  }
  return static_cast<std::uint64_t>(number);
}

// An empty array is refused: it would mean nothing was meant.

util::Result<Items, ConfigError> read_strings(const toml::key& key,
                                              const toml::node& node,
                                              const KeySpec& spec,
                                              const Where& where) {
  const auto* array = node.as_array();
  if (array == nullptr) return wrong_type(key, node, spec, where);
  if (array->empty()) {
    return error_at(
        node.source(),
        quoted(restored(key.str())) + where.suffix + " is an empty array",
        "leave the key out to mean every one, or write it as " +
            std::string(spec.example));
  }
  Items items;
  for (const toml::node& element : *array) {
    const auto* text = element.as_string();
    if (text == nullptr) {
      return error_at(element.source(),
                      quoted(restored(key.str())) + where.suffix +
                          " must hold strings, not " +
                          std::string(kind_of(element)),
                      "write it as " + std::string(spec.example));
    }
    std::string item = restored(text->get());
    if (util::trim(item).empty()) {
      return error_at(
          element.source(),
          quoted(restored(key.str())) + where.suffix + " holds an empty name",
          "write it as " + std::string(spec.example));
    }
    items.emplace_back(std::move(item), element.source());
  }
  return items;
}

util::Result<std::vector<model::Tool>, ConfigError> read_tools(
    const toml::key& key, const toml::node& node, const KeySpec& spec,
    const Where& where) {
  auto items = read_strings(key, node, spec, where);
  if (!items.ok()) return util::fail(std::move(items.error()));
  std::vector<model::Tool> tools;
  for (const auto& [name, region] : items.value()) {
    const auto tool = tools::tool_named(name);
    if (!tool) {
      std::string hint = "the tools are " + listed(tool_names());
      if (const auto near = closest(name, tool_names())) {
        hint += "; did you mean " + quoted(*near) + "?";
      }
      return error_at(region,
                      quoted(restored(key.str())) + where.suffix +
                          " names no tool " + quoted(name),
                      std::move(hint));
    }
    tools.push_back(*tool);
  }
  return tools;
}

util::Result<std::vector<tools::Category>, ConfigError> read_categories(
    const toml::key& key, const toml::node& node, const KeySpec& spec,
    const Where& where) {
  auto items = read_strings(key, node, spec, where);
  if (!items.ok()) return util::fail(std::move(items.error()));
  std::vector<std::string_view> names;
  for (const tools::CategoryInfo& category : tools::k_categories) {
    names.push_back(category.name);
  }
  std::vector<tools::Category> categories;
  for (const auto& [name, region] : items.value()) {
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) {
      return error_at(region,
                      quoted(restored(key.str())) + where.suffix +
                          " names no category " + quoted(name),
                      "the categories are " + listed(names));
    }
    categories.push_back(
        tools::k_categories[static_cast<std::size_t>(at - names.begin())].id);
  }
  return categories;
}

// Gitignore patterns, one line each, every one able to match something.
util::Result<std::vector<std::string>, ConfigError> read_patterns(
    const toml::key& key, const toml::node& node, const KeySpec& spec,
    const Where& where) {
  auto items = read_strings(key, node, spec, where);
  if (!items.ok()) return util::fail(std::move(items.error()));
  std::vector<std::string> patterns;
  for (auto& [text, region] : items.value()) {
    if (const auto problem = pattern_problem(text)) {
      return error_at(region,
                      quoted(restored(key.str())) + where.suffix +
                          " holds the pattern " + quoted(text) + ": " +
                          *problem,
                      "patterns are gitignore lines, relative to the "
                      "configuration file's directory: \"src/\", "
                      "\"*.generated.ts\", \"/tools/**/fixtures/\"");
    }
    patterns.push_back(std::move(text));
  }
  return patterns;
}

util::IgnoreList ignore_list(const std::vector<std::string>& patterns) {
  std::string text;
  for (const std::string& pattern : patterns) {
    text += pattern;
    text += '\n';
  }
  return util::IgnoreList::parse(text);
}

}  // namespace hushtally::policy::reading
