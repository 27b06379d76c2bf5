#include "util/yaml_values.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "util/text.h"

namespace hushtally::util {
namespace {

constexpr std::uint32_t k_max_depth = jsonc::k_max_depth;

// Places from yaml-cpp's marks, whose columns count bytes: the byte offset
// is turned into a line and a column in code points.
class Places {
 public:
  explicit Places(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') starts_.push_back(i + 1);
    }
  }

  jsonc::Place of(const YAML::Mark& mark) const {
    if (mark.is_null() || mark.pos < 0) return {};
    return at(static_cast<std::size_t>(mark.pos));
  }

  jsonc::Place at(std::size_t byte) const {
    const std::size_t pos = std::min(byte, text_.size());
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), pos);
    const std::size_t start = *(after - 1);
    return jsonc::Place{
        saturate_u32(static_cast<std::size_t>(after - starts_.begin())),
        saturating_add(count_code_points(text_.substr(start, pos - start)), 1)};
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

bool is_one_of(std::string_view s, std::initializer_list<std::string_view> l) {
  return std::find(l.begin(), l.end(), s) != l.end();
}

bool all_in(std::string_view s, std::string_view digits) {
  return !s.empty() && s.find_first_not_of(digits) == std::string_view::npos;
}

bool is_int(std::string_view s) {
  if (s.starts_with("0x")) return all_in(s.substr(2), "0123456789abcdefABCDEF");
  if (s.starts_with("0o")) return all_in(s.substr(2), "01234567");
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  return all_in(s, "0123456789");
}

bool is_float(std::string_view s) {
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  if (is_one_of(s, {".inf", ".Inf", ".INF", ".nan", ".NaN", ".NAN"})) {
    return true;
  }
  bool digit = false;
  bool dot = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !dot) {
      dot = true;
    } else if ((c == 'e' || c == 'E') && digit) {
      std::string_view exp = s.substr(i + 1);
      if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) {
        exp.remove_prefix(1);
      }
      return !exp.empty() && std::all_of(exp.begin(), exp.end(), [](char e) {
        return e >= '0' && e <= '9';
      });
    } else {
      return false;
    }
  }
  return digit;
}

void scalar(const YAML::Node& node, jsonc::Value& out) {
  const std::string& text = node.Scalar();
  out.text = text;
  // A quoted scalar is tagged "!", a plain one "?".
  if (node.Tag() != "?") {
    out.kind = jsonc::Kind::string;
  } else if (is_one_of(text, {"", "~", "null", "Null", "NULL"})) {
    out.kind = jsonc::Kind::null;
    out.text.clear();
  } else if (is_one_of(text, {"true", "True", "TRUE"})) {
    out.kind = jsonc::Kind::boolean;
    out.text = "true";
  } else if (is_one_of(text, {"false", "False", "FALSE"})) {
    out.kind = jsonc::Kind::boolean;
    out.text = "false";
  } else if (is_int(text) || is_float(text)) {
    out.kind = jsonc::Kind::number;
  } else {
    out.kind = jsonc::Kind::string;
  }
}

void convert(const YAML::Node& node, const Places& places, jsonc::Value& out,
             std::uint32_t depth) {
  out.at = places.of(node.Mark());
  if (depth >= k_max_depth) return;  // left null: deeper than any setting
  switch (node.Type()) {
    case YAML::NodeType::Undefined:
    case YAML::NodeType::Null:
      out.kind = jsonc::Kind::null;
      return;
    case YAML::NodeType::Scalar:
      scalar(node, out);
      return;
    case YAML::NodeType::Sequence:
      out.kind = jsonc::Kind::array;
      for (const YAML::Node& item : node) {
        convert(item, places, out.items.emplace_back(), depth + 1);
      }
      return;
    case YAML::NodeType::Map:
      out.kind = jsonc::Kind::object;
      for (const auto& entry : node) {
        jsonc::Member& member = out.members.emplace_back();
        // A key that is not a scalar ({a: 1}: 2) names no setting.
        if (entry.first.IsScalar()) member.key = entry.first.Scalar();
        member.at = places.of(entry.first.Mark());
        convert(entry.second, places, member.value, depth + 1);
      }
      return;
  }
}

}  // namespace

Result<jsonc::Value, jsonc::Error> parse_yaml(std::string_view text) {
  const Places places(text);
  // YAML allows no NUL, and yaml-cpp would take leading NULs for UTF-16 or
  // UTF-32 and read, and place, something else than the file holds.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    return fail(jsonc::Error{places.at(nul), "a NUL character"});
  }
  // yaml-cpp reports what is not YAML by throwing; nothing else here does.
  try {
    const YAML::Node node = YAML::Load(std::string(text));
    jsonc::Value root;
    convert(node, places, root, 0);
    return root;
  } catch (const YAML::Exception& error) {
    // Its messages may quote a byte of the text alone.
    return fail(jsonc::Error{places.of(error.mark), lossy_utf8(error.msg)});
  } catch (const std::exception& error) {
    return fail(jsonc::Error{{}, lossy_utf8(error.what())});
  }
}

}  // namespace hushtally::util
