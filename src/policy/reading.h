// What the readers of the configuration file share: toml++, used without
// exceptions, and the readers of one value, which check its type and say
// where it is wrong and what to write instead.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "policy/config.h"
#include "util/gitignore.h"
#include "util/result.h"
#include "util/toml.h"

namespace hushtally::policy::reading {

using Failed = util::Failure<ConfigError>;

// One key a table may hold: its name, what its value is, and a line that
// sets it, for the hints.
struct KeySpec {
  std::string_view name;
  std::string_view kind;
  std::string_view example;
};

// The entry of `name` in `keys`; the first when there is none.
const KeySpec& spec_of(std::span<const KeySpec> keys, std::string_view name);

// What a key belongs to, for messages: the top of the file, a rule, or a
// rule's check table.
struct Where {
  std::string_view table;  // "the top of the file", "a rule", ...
  std::string suffix;      // "" at the top; " in rule \"x\"" in a rule
};

// toml++ is handed a text and gives back its strings as util/toml.h says.
using util::toml_text::moved;
using util::toml_text::restored;
std::optional<Position> unmovable(std::string_view text);

Position position_of(const toml::source_region& region);
Failed error_at(const toml::source_region& region, std::string message,
                std::string hint);
std::string quoted(std::string_view text);
// "a string", "an integer", ...
std::string_view kind_of(const toml::node& node);

// `key` is none of `keys`: the error, with the keys and a guess.
Failed unknown_key(const toml::key& key, std::span<const KeySpec> keys,
                   const Where& where);
Failed wrong_type(const toml::key& key, const toml::node& node,
                  const KeySpec& spec, const Where& where);

// A string that shows something.
util::Result<std::string, ConfigError> read_string(const toml::key& key,
                                                   const toml::node& node,
                                                   const KeySpec& spec,
                                                   const Where& where);
util::Result<bool, ConfigError> read_bool(const toml::key& key,
                                          const toml::node& node,
                                          const KeySpec& spec,
                                          const Where& where);
// An integer from `least` to `most`.
util::Result<std::uint64_t, ConfigError> read_count(
    const toml::key& key, const toml::node& node, const KeySpec& spec,
    const Where& where, std::int64_t least, std::int64_t most);

// The strings of a non-empty array, each with where it is written.
using Items = std::vector<std::pair<std::string, toml::source_region>>;
util::Result<Items, ConfigError> read_strings(const toml::key& key,
                                              const toml::node& node,
                                              const KeySpec& spec,
                                              const Where& where);
// Tool names, each one the tool table has.
util::Result<std::vector<model::Tool>, ConfigError> read_tools(
    const toml::key& key, const toml::node& node, const KeySpec& spec,
    const Where& where);
// Category names, each one the table of categories has.
util::Result<std::vector<tools::Category>, ConfigError> read_categories(
    const toml::key& key, const toml::node& node, const KeySpec& spec,
    const Where& where);
// Gitignore lines, each able to match a path.
util::Result<std::vector<std::string>, ConfigError> read_patterns(
    const toml::key& key, const toml::node& node, const KeySpec& spec,
    const Where& where);
util::IgnoreList ignore_list(const std::vector<std::string>& patterns);

}  // namespace hushtally::policy::reading
