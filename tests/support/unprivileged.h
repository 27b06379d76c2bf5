// Runs code without root's privileges, so that permission tests mean
// something when the suite runs as root (root may read everything).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace hushtally::testing {

// Returns what `body` returns, run in this process for an ordinary user and
// in a child process switched to the user nobody for root. Nothing when that
// switch is not possible here. `body` must not use GoogleTest assertions.
std::optional<std::string> unprivileged(
    const std::function<std::string()>& body);

}  // namespace hushtally::testing
