// The value checks of --github-sha and --github-repo. The command line
// applies them as it reads the options; the markdown report applies them
// again before it builds links.
#pragma once

#include <string>
#include <string_view>

#include "util/result.h"

namespace hushtally::report {

// 7 to 64 ASCII hex digits, either case; the value comes back unchanged.
// Otherwise the error is "expected a commit sha of 7 to 64 hex digits, got "
// and the value quoted.
util::Result<std::string, std::string> validate_commit_sha(
    std::string_view text);

// OWNER/REPO: both parts non-empty, not "..", only ASCII letters, digits,
// '-', '.' and '_'. Otherwise "expected owner/repo, got " and the value
// quoted.
util::Result<std::string, std::string> validate_owner_repo(
    std::string_view text);

}  // namespace hushtally::report
