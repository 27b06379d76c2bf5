// toml++, compiled once (toml.cpp) and used without exceptions, with the
// one way this program hands it a text: toml++ 3.3.0 asks whether a
// character is whitespace through a table that reaches
// __builtin_unreachable for many code points below U+FFFF ("é" among
// them), wherever it looks at one outside a string (and, looking ahead for
// a value's kind, inside one too). So it is handed the text with every code
// point from U+0080 to U+FFFF moved to plane 15 (U+F0000 on), which its
// table answers: a code point stays one code point, and lines and columns
// stay where they are. What it gives back (keys, strings, messages) is
// moved back with `restored`. TOML takes no whitespace beyond space and
// tab, so nothing is lost. A character already in plane 15 would be taken
// for a moved one: `unmovable` finds the first, to be refused (one a
// string's escape makes, "\U000F00E9", comes back moved, as "é").
#pragma once

#define TOML_HEADER_ONLY 0
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace hushtally::util::toml_text {

// A place in the text, 1-based, columns in code points.
struct Place {
  std::uint32_t line = 1;
  std::uint32_t column = 1;

  friend bool operator==(const Place&, const Place&) = default;
};

std::string moved(std::string_view text);
std::string restored(std::string_view text);
std::optional<Place> unmovable(std::string_view text);

// What a value is, for messages: "a string", "an integer", ...
std::string_view kind_of(const toml::node& node);

struct ParseError {
  Place place;
  std::string message;  // "not TOML: ..." with toml++'s description
};

// The table `text` holds, parsed as above; a character of plane 15 is
// refused where it stands.
Result<toml::table, ParseError> parse(std::string_view text);

}  // namespace hushtally::util::toml_text
