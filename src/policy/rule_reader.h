// The [[rule]] tables of the configuration file: each rule's name, filters
// and one check, every value checked as it is read.
#pragma once

#include <vector>

#include "policy/config.h"
#include "policy/reading.h"
#include "util/result.h"

namespace hushtally::policy::reading {

// The rules of the file, in its order; the first thing wrong with one.
util::Result<std::vector<Rule>, ConfigError> read_rules(
    const toml::table& root);

}  // namespace hushtally::policy::reading
