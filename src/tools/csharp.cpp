#include "tools/csharp.h"

#include <charconv>
#include <utility>

#include "tools/annotations.h"
#include "tools/registry.h"
#include "tools/rule_regions.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_code_analysis = "System.Diagnostics.CodeAnalysis";

bool is_word_byte(char c) {
  return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

std::string_view word_at(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && is_word_byte(text[end])) ++end;
  return text.substr(0, end);
}

// `SuppressMessage` and its kin, unqualified or qualified by (the end of)
// their namespace: a look-alike of another namespace is no suppression.
bool is_suppress_message(std::string_view name) {
  const std::string_view simple = simple_name(name);
  if (simple != "SuppressMessage" && simple != "SuppressMessageAttribute" &&
      simple != "UnconditionalSuppressMessage" &&
      simple != "UnconditionalSuppressMessageAttribute") {
    return false;
  }
  if (simple.size() == name.size()) return true;
  const std::string_view qualifier =
      name.substr(0, name.size() - simple.size() - 1);
  if (!k_code_analysis.ends_with(qualifier)) return false;
  const std::size_t at = k_code_analysis.size() - qualifier.size();
  return at == 0 || k_code_analysis[at - 1] == '.';
}

// Just after the string or character literal that opens `list` at `at`
// (`"..."`, `@"..."`, `"""..."""`, `'x'`), the end of `list` when it is not
// closed, or `at` when none opens there.
std::size_t literal_end(std::string_view list, std::size_t at) {
  const char c = list[at];
  if (c == '@' && list.substr(at + 1, 1) == "\"") {
    for (std::size_t k = at + 2; k < list.size(); ++k) {
      if (list[k] != '"') continue;
      if (list.substr(k + 1, 1) != "\"") return k + 1;
      ++k;
    }
    return list.size();
  }
  if (c == '"' && list.substr(at, 3) == "\"\"\"") {
    std::size_t quotes = 0;
    while (at + quotes < list.size() && list[at + quotes] == '"') ++quotes;
    const std::size_t close = list.find(std::string(quotes, '"'), at + quotes);
    return close == std::string_view::npos ? list.size() : close + quotes;
  }
  if (c != '"' && c != '\'') return at;
  for (std::size_t k = at + 1; k < list.size(); ++k) {
    if (list[k] == '\\') {
      ++k;
    } else if (list[k] == c) {
      return k + 1;
    }
  }
  return list.size();
}

// A value annotation_arguments gave as written that is a verbatim string,
// read; any other as it is.
std::string value_of(std::string value) {
  if (value.size() >= 3 && value.starts_with("@\"") && value.ends_with('"')) {
    std::string read;
    for (std::size_t k = 2; k + 1 < value.size(); ++k) {
      read += value[k];
      if (value[k] == '"') ++k;
    }
    return read;
  }
  return value;
}

// What `#pragma warning` asks for: to turn `ids` (none: every warning) off
// or back on.
struct PragmaWarning {
  bool disable = true;
  std::vector<std::string_view> ids;
};

// `warning disable|restore|enable id, id ...` after the word `pragma`.
std::optional<PragmaWarning> parse_pragma_warning(std::string_view text) {
  std::string_view rest = util::trim_start(text);
  if (word_at(rest) != "warning") return std::nullopt;
  rest = util::trim_start(rest.substr(7));
  const std::string_view action = word_at(rest);
  if (action != "disable" && action != "restore" && action != "enable") {
    return std::nullopt;
  }
  PragmaWarning pragma{action == "disable", {}};
  rest.remove_prefix(action.size());
  // Ids are separated by commas; the compiler takes blanks alone too.
  for (;;) {
    rest = util::trim_start(rest);
    if (rest.starts_with(',')) {
      rest.remove_prefix(1);
      continue;
    }
    const std::string_view id = word_at(rest);
    if (id.empty()) break;
    pragma.ids.push_back(id);
    rest.remove_prefix(id.size());
  }
  return pragma;
}

// The id the compiler compares: a number is the compiler's own warning,
// `CS` and at least four digits.
std::string compared_id(std::string_view id) {
  unsigned number = 0;
  const auto [end, error] =
      std::from_chars(id.data(), id.data() + id.size(), number);
  if (error != std::errc() || end != id.data() + id.size()) {
    return std::string(id);
  }
  std::string digits = std::to_string(number);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return "CS" + digits;
}

}  // namespace

std::vector<CsharpSuppressMessage> csharp_suppress_messages(
    std::string_view section) {
  std::vector<CsharpSuppressMessage> found;
  std::string_view list = util::trim(section);
  bool global = false;
  const std::string_view target = word_at(list);
  const std::string_view after = util::trim_start(list.substr(target.size()));
  if (!target.empty() && after.starts_with(':') && !after.starts_with("::")) {
    global = target == "assembly" || target == "module";
    list = after.substr(1);
  }
  for_each_piece(list, literal_end, [&](std::string_view piece) {
    piece = util::trim(piece);
    if (piece.starts_with("global::")) piece.remove_prefix(8);
    const std::optional<Annotation> attribute = parse_annotation(piece);
    if (!attribute || !attribute->arguments ||
        !is_suppress_message(attribute->name)) {
      return;
    }
    const std::vector<AnnotationArgument> arguments =
        annotation_arguments(*attribute->arguments);
    std::vector<std::string> positional = argument_values(arguments, {""});
    if (positional.size() < 2) return;
    CsharpSuppressMessage message;
    message.category = value_of(std::move(positional[0]));
    message.check_id = value_of(std::move(positional[1]));
    std::string justification;
    for (std::string& part : argument_values(arguments, {"Justification"})) {
      justification += value_of(std::move(part));
      justification += ' ';
    }
    message.justification = normalize_reason(justification);
    message.global = global;
    found.push_back(std::move(message));
  });
  return found;
}

std::vector<CsharpSuppressMessage> csharp_suppress_messages(
    const SourceFile& file, const comments::Attribute& attribute,
    std::string& buffer) {
  if (!attribute.raw.starts_with('[') ||
      attribute.text.find("SuppressMessage") == std::string_view::npos) {
    return {};
  }
  return csharp_suppress_messages(annotation_text(file, attribute, buffer));
}

model::Suppression csharp_message_suppression(
    model::Tool tool, const SourceFile& file,
    const comments::Attribute& section, const CsharpSuppressMessage& message,
    const Declarations& declarations) {
  model::Suppression s =
      annotation_suppression(tool, file, section, declarations, message.global);
  const std::string_view check = message.check_id;
  std::string_view id = util::trim(check.substr(0, check.find(':')));
  if (id.empty()) id = util::trim(check);
  if (!id.empty()) s.rules.emplace_back(id);
  s.reason = message.justification ? message.justification
                                   : annotation_comment_reason(file, section);
  return s;
}

ScanResult CsharpScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  RuleRegions regions;
  std::optional<Declarations> declarations;
  std::string buffer;
  for (const comments::Attribute& attribute : file.extraction.attributes) {
    if (attribute.raw.starts_with('#')) {
      const std::optional<PragmaWarning> pragma =
          parse_pragma_warning(annotation_text(file, attribute, buffer));
      if (!pragma) continue;
      std::vector<std::string> compared;
      for (const std::string_view id : pragma->ids) {
        compared.push_back(compared_id(id));
      }
      if (!pragma->disable) {
        regions.close(found, compared, pragma->ids.empty(), attribute.line);
        continue;
      }
      model::Suppression s =
          suppression_from(tool_id("csharp"), file, attribute);
      s.scope = model::Scope::block;
      s.suppressed = open_region(attribute.line);
      for (const std::string_view id : pragma->ids) s.rules.emplace_back(id);
      s.reason = annotation_comment_reason(file, attribute);
      regions.open(found.size(), std::move(compared), pragma->ids.empty());
      found.push_back(std::move(s));
      continue;
    }
    for (const CsharpSuppressMessage& message :
         csharp_suppress_messages(file, attribute, buffer)) {
      if (message.category == "ReSharper") continue;
      if (!declarations) {
        declarations.emplace(file.text, file.extraction, DeclarationSyntax{});
      }
      found.push_back(csharp_message_suppression(
          tool_id("csharp"), file, attribute, message, *declarations));
    }
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
