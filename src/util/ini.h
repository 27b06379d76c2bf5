// A reader of INI files as Python's configparser reads them with its
// defaults (what mypy and setuptools use for mypy.ini and setup.cfg):
// `[section]` headers, `key = value` or `key: value` options, full-line
// comments starting with `#` or `;` (no inline comments: a `#` after a
// value is part of it), and continuation lines indented deeper than their
// option. Every piece keeps its line and column, counted in code points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace hushtally::util {

// One physical line's share of a value: the first is what follows the
// delimiter (possibly empty), the rest are continuation lines; each
// trimmed, with the line and column of its first character.
struct IniPiece {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::string_view text;
};

struct IniOption {
  std::string_view key;  // as written, trimmed
  std::string name;      // lower-cased, as configparser compares keys
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::vector<IniPiece> value;
  std::uint32_t end_line = 1;  // of its last continuation line
};

struct IniSection {
  std::string_view name;  // between the brackets, as written
  std::uint32_t line = 1;
  std::uint32_t column = 1;  // of the '['
  std::vector<IniOption> options;
};

// A full-line comment; `text` follows its `#` or `;`.
struct IniComment {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::string_view text;
};

// Views into the text parsed, which must outlive it.
struct IniDocument {
  std::vector<IniSection> sections;  // in file order
  std::vector<IniComment> comments;  // in file order
};

struct IniError {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::string message;
};

// A boolean as configparser's getboolean reads one, in any case: 1, yes,
// true, on and 0, no, false, off; none for anything else.
std::optional<bool> ini_boolean(std::string_view value);

// Fails where configparser raises: an option before any section, a line
// that is neither a header, an option nor a comment, an option with no
// name, and (configparser is strict by default) a section or an option
// given twice. Only '\n' ends a line; one '\r' before it is dropped.
Result<IniDocument, IniError> parse_ini(std::string_view text);

}  // namespace hushtally::util
