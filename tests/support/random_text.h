// Random texts made of given pieces, for tests that hold a fast reader
// against a literal reading of its rules.
#pragma once

#include <random>
#include <span>
#include <string>
#include <string_view>

namespace hushtally::testing {

// Up to `pieces` pieces drawn from `from`, joined.
std::string random_pieces(std::mt19937& random, int pieces,
                          std::span<const std::string_view> from);

}  // namespace hushtally::testing
