#include "util/ini.h"

#include <optional>
#include <set>
#include <utility>

#include "util/text.h"

namespace hushtally::util {
namespace {

std::uint32_t column_at(std::string_view line, std::size_t offset) {
  return saturating_add(count_code_points(line.substr(0, offset)), 1);
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

IniError error_at(std::uint32_t line, std::uint32_t column,
                  std::string message) {
  return IniError{line, column, std::move(message)};
}

class Reader {
 public:
  Result<IniDocument, IniError> run(std::string_view text) {
    std::uint32_t number = 0;
    while (!text.empty() || number == 0) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      number = saturating_add(number, 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (auto error = take(line, number)) return fail(std::move(*error));
      if (text.empty()) break;
    }
    return std::move(document_);
  }

 private:
  std::optional<IniError> take(std::string_view line, std::uint32_t number) {
    const std::size_t indent = leading_whitespace(line);
    const std::string_view value = trim(line);
    if (value.empty()) return std::nullopt;
    if (value.front() == '#' || value.front() == ';') {
      document_.comments.push_back(
          {number, column_at(line, indent + 1), value.substr(1)});
      return std::nullopt;
    }
    IniOption* option = current_option();
    if (option != nullptr && indent > indent_) {
      option->value.push_back({number, column_at(line, indent), value});
      option->end_line = number;
      return std::nullopt;
    }
    indent_ = indent;
    const std::uint32_t column = column_at(line, indent);
    if (value.front() == '[') {
      const std::size_t close = value.rfind(']');
      if (close != std::string_view::npos && close > 1) {
        return open_section(value.substr(1, close - 1), number, column);
      }
    }
    if (document_.sections.empty()) {
      return error_at(number, column,
                      "an option before the first [section] header");
    }
    return add_option(line, indent, value, number, column);
  }

  std::optional<IniError> open_section(std::string_view name,
                                       std::uint32_t number,
                                       std::uint32_t column) {
    if (!section_names_.insert(std::string(name)).second) {
      return error_at(number, column,
                      "section " + quote_literal(name) + " appears twice");
    }
    document_.sections.push_back({name, number, column, {}});
    in_option_ = false;
    return std::nullopt;
  }

  std::optional<IniError> add_option(std::string_view line, std::size_t indent,
                                     std::string_view value,
                                     std::uint32_t number,
                                     std::uint32_t column) {
    const std::size_t delimiter = value.find_first_of("=:");
    if (delimiter == std::string_view::npos) {
      return error_at(number, column,
                      "neither a [section] header, an option (key = value) "
                      "nor a comment");
    }
    const std::string_view key = trim_end(value.substr(0, delimiter));
    if (key.empty()) return error_at(number, column, "an option with no name");
    IniSection& section = document_.sections.back();
    std::string name = lowered(key);
    for (const IniOption& seen : section.options) {
      if (seen.name == name) {
        return error_at(number, column,
                        "option " + quote_literal(key) + " appears twice in [" +
                            std::string(section.name) + "]");
      }
    }
    const std::string_view after = value.substr(delimiter + 1);
    const std::string_view rest = trim(after);
    // Where the value starts in the line: after the indentation, the key,
    // the delimiter and the blanks that follow it.
    const std::size_t offset =
        indent + delimiter + 1 + leading_whitespace(after);
    IniOption option{key, std::move(name), number, column, {}, number};
    option.value.push_back({number, column_at(line, offset), rest});
    section.options.push_back(std::move(option));
    in_option_ = true;
    return std::nullopt;
  }

  IniOption* current_option() {
    if (!in_option_ || document_.sections.empty()) return nullptr;
    IniSection& section = document_.sections.back();
    return section.options.empty() ? nullptr : &section.options.back();
  }

  IniDocument document_;
  std::set<std::string> section_names_;
  std::size_t indent_ = 0;
  bool in_option_ = false;
};

}  // namespace

std::optional<bool> ini_boolean(std::string_view value) {
  const std::string lower = lowered(value);
  if (lower == "1" || lower == "yes" || lower == "true" || lower == "on") {
    return true;
  }
  if (lower == "0" || lower == "no" || lower == "false" || lower == "off") {
    return false;
  }
  return std::nullopt;
}

Result<IniDocument, IniError> parse_ini(std::string_view text) {
  return Reader().run(text);
}

}  // namespace hushtally::util
