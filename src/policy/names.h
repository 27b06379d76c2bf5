// The names a configuration file writes (tools, scopes, patterns) read as
// the rest of the program knows them, and the lists and guesses its error
// hints give. Every list comes from the tables it names: a tool or a scope
// added there is known here with nothing more to do.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/suppression.h"

namespace hushtally::policy {

// "\"a\"", "\"a\" or \"b\"", "\"a\", \"b\" or \"c\"": a hint's list, each
// name quoted, `last` before the final one ("or", "and").
std::string listed(std::span<const std::string_view> names,
                   std::string_view last = "or");

// The name of `names` one or two edits from `typed`, if there is one.
std::optional<std::string_view> closest(
    std::string_view typed, std::span<const std::string_view> names);

// The tools' report names, in table order.
std::vector<std::string_view> tool_names();

// The scopes' report names, in enumeration order, and the scope of one.
std::vector<std::string_view> scope_names();
std::optional<model::Scope> scope_named(std::string_view name);

// How a --diff run judged a suppression: the report names of the changes,
// in enumeration order, and the change of one.
std::vector<std::string_view> change_names();
std::optional<model::Change> change_named(std::string_view name);

// Why the gitignore line `text` can match no path ("git reads it as a
// pattern that names no path"), if it cannot.
std::optional<std::string> pattern_problem(std::string_view text);

}  // namespace hushtally::policy
