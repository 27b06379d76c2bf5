// toml++'s own code is compiled here, once.
#define TOML_IMPLEMENTATION
#include "util/toml.h"

#include <utility>

#include "util/text.h"

namespace hushtally::util::toml_text {
namespace {

constexpr char32_t k_plane_15 = 0xF0000;

// The code point that starts at `at` in `text` and its length, when a
// well-formed UTF-8 sequence starts there.
std::optional<std::pair<char32_t, std::size_t>> code_point_at(
    std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80   ? 1
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                                           : 4;
  if (at + length > text.size() ||
      !util::is_valid_utf8(text.substr(at, length))) {
    return std::nullopt;
  }
  std::size_t pos = at;
  const char32_t c = util::decode_at(text, pos);
  return std::pair{c, length};
}

}  // namespace

std::string moved(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t at = 0; at < text.size();) {
    const auto found = code_point_at(text, at);
    // Bytes that are not UTF-8 go as they are, for toml++ to refuse.
    if (!found) {
      out += text[at++];
      continue;
    }
    const auto [c, length] = *found;
    if (c >= 0x80 && c <= 0xFFFF) {
      util::append_utf8(out, k_plane_15 + c);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

std::string restored(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto found = code_point_at(text, at);
    if (!found) {
      out += text[at++];
      continue;
    }
    const auto [c, length] = *found;
    if (c >= k_plane_15 + 0x80 && c <= k_plane_15 + 0xFFFF) {
      util::append_utf8(out, c - k_plane_15);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

std::optional<Place> unmovable(std::string_view text) {
  Place at{1, 1};
  for (std::size_t i = 0; i < text.size();) {
    const auto found = code_point_at(text, i);
    if (!found) return std::nullopt;  // toml++ stops there first
    const auto [c, length] = *found;
    if (c >= k_plane_15 && c < k_plane_15 + 0x10000) return at;
    if (c == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
    i += length;
  }
  return std::nullopt;
}

std::string_view kind_of(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a floating-point number";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::table:
      return "a table";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date-time";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

Result<toml::table, ParseError> parse(std::string_view text) {
  if (const auto at = unmovable(text)) {
    return fail(ParseError{
        *at,
        "not TOML here: a character of the private-use plane 15, which this "
        "reader keeps for itself"});
  }
  toml::parse_result parsed = toml::parse(moved(text));
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    return fail(
        ParseError{{error.source().begin.line, error.source().begin.column},
                   "not TOML: " + restored(error.description())});
  }
  return std::move(parsed).table();
}

}  // namespace hushtally::util::toml_text
