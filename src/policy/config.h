// The configuration file, hushtally.toml: the defaults a repository sets
// for its runs, and its policy, the named rules every reported suppression
// must satisfy. Read with toml++; every key, type and value is checked, and
// what is wrong comes back with its line and column and a hint, never
// ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/suppression.h"
#include "policy/regex.h"
#include "tools/registry.h"
#include "util/gitignore.h"
#include "util/result.h"

namespace hushtally::policy {

// Where something is written in the file, 1-based; 0:0 for the whole file.
struct Position {
  std::uint32_t line = 0;
  std::uint32_t column = 0;

  friend bool operator==(const Position&, const Position&) = default;
};

struct ConfigError {
  Position position;
  std::string message;  // "unknown key \"pats\" in rule \"no-blanket\""
  std::string hint;     // what to write instead
};

// A value and where the file sets it.
template <typename T>
struct Setting {
  T value;
  Position at;
};

// What makes a run exit 1, when the command line does not say: a broken
// rule (the default), any reported suppression, or nothing.
enum class Gate : std::uint8_t { violations, found, none };

std::string_view name_of(Gate gate);

// The command-line defaults the file sets; each is absent when it does not.
struct Settings {
  std::optional<Setting<std::vector<model::Tool>>> tools;
  std::optional<Setting<std::vector<tools::Category>>> categories;
  std::optional<Setting<std::vector<std::string>>> exclude;
  std::optional<Setting<bool>> hidden;
  // As written: relative to the file's directory.
  std::optional<Setting<std::string>> baseline;
  std::optional<Setting<std::string>> github_repo;  // not checked here
  std::optional<Setting<Gate>> gate;
};

// A rule name a rule filter selects by: `tool:name` or any tool's `name`,
// each a glob where `*` matches anything.
struct RulePattern {
  std::optional<model::Tool> tool;
  std::string glob;
  std::string text;  // as written
};

// Which suppressions a rule concerns; every filter given must hold, and an
// empty one holds for all.
struct Filters {
  std::vector<std::string> paths;  // as written, gitignore syntax
  std::vector<std::string> exclude_paths;
  util::IgnoreList path_list;
  util::IgnoreList exclude_list;
  std::vector<model::Tool> tools;
  std::vector<tools::Category> categories;
  std::vector<RulePattern> rules;
  std::vector<model::Scope> scopes;
  // What a --diff run found the change did to it; outside --diff none
  // holds.
  std::vector<model::Change> changes;
  std::optional<bool> blanket;
  std::vector<std::string> directives;  // forms, as "@ts-ignore"
};

// What a rule asks of the suppressions it concerns.
enum class Check : std::uint8_t { require_reason, deny, require_expiry, max };

// What a max rule counts separately.
enum class Per : std::uint8_t { all, tool, rule, directory, file };

std::string_view name_of(Check check);
std::string_view name_of(Per per);

struct Rule {
  std::string name;
  std::optional<std::string> message;  // the team's own words: why
  Position at;                         // its [[rule]] header
  Filters filters;
  Check check = Check::deny;
  std::uint32_t min_length = 0;  // require-reason: 0 for any visible reason
  std::optional<Regex> reason_pattern;
  std::optional<std::uint32_t> max_days;  // require-expiry
  std::uint64_t max = 0;                  // max
  Per per = Per::all;
};

struct Config {
  Settings settings;
  std::vector<Rule> rules;
};

// The configuration `text` holds, or the first thing wrong with it.
util::Result<Config, ConfigError> parse_config(std::string_view text);

// The names the file may be called, in the order they are looked for.
inline constexpr std::string_view k_config_names[] = {"hushtally.toml",
                                                      ".hushtally.toml"};

}  // namespace hushtally::policy
