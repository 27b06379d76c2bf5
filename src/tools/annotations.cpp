#include "tools/annotations.h"

#include <algorithm>
#include <span>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

bool is_identifier(std::string_view text) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '_' || text[pos] == '$') {
      ++pos;
    } else if (!util::is_alphanumeric(util::decode_at(text, pos))) {
      return false;
    }
  }
  return true;
}

// Just after the string or character literal that opens `text` at `at`
// (`"..."`, `"""..."""`, `'x'`), or k_none when it is not closed.
std::size_t literal_end(std::string_view text, std::size_t at) {
  if (text.substr(at, 3) == "\"\"\"") {
    const std::size_t close = text.find("\"\"\"", at + 3);
    if (close == k_none) return k_none;
    std::size_t end = close + 3;
    while (end < text.size() && text[end] == '"') ++end;
    return end;
  }
  const char quote = text[at];
  for (std::size_t k = at + 1; k < text.size(); ++k) {
    if (text[k] == '\\') {
      ++k;
    } else if (text[k] == quote) {
      return k + 1;
    }
  }
  return k_none;
}

// Just after the string or character literal that starts at `at`, the end
// of `list` when it does not close, or `at` when none starts there.
std::size_t piece_literal_end(std::string_view list, std::size_t at) {
  if (list[at] != '"' && list[at] != '\'') return at;
  const std::size_t end = literal_end(list, at);
  return end == k_none ? list.size() : end;
}

// The value of a string literal's body with its escapes read, as far as
// names need them.
std::string unescape(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  for (std::size_t k = 0; k < body.size(); ++k) {
    if (body[k] != '\\' || k + 1 == body.size()) {
      out += body[k];
      continue;
    }
    const char escaped = body[++k];
    switch (escaped) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '"':
      case '\'':
      case '\\':
        out += escaped;
        break;
      default:
        out += '\\';
        out += escaped;
        break;
    }
  }
  return out;
}

// The value of the string literal that is the whole of `literal`, its
// escapes read; a text block or raw string gives its text trimmed. Absent
// when `literal` is not one literal.
std::optional<std::string> literal_value(std::string_view literal) {
  if (literal.empty() || literal[0] != '"' ||
      literal_end(literal, 0) != literal.size()) {
    return std::nullopt;
  }
  if (literal.starts_with("\"\"\"")) {
    return std::string(
        util::trim(literal.substr(3, literal.find("\"\"\"", 3) - 3)));
  }
  return unescape(literal.substr(1, literal.size() - 2));
}

// The value of `element` when it is string literals joined by `+`.
std::optional<std::string> concatenation_value(std::string_view element) {
  std::string value;
  std::size_t k = 0;
  for (;;) {
    k = element.find_first_not_of(" \t\r\n", k);
    if (k == k_none || element[k] != '"') return std::nullopt;
    const std::size_t end = literal_end(element, k);
    if (end == k_none) return std::nullopt;
    const std::optional<std::string> part =
        literal_value(element.substr(k, end - k));
    if (!part) return std::nullopt;
    value += *part;
    k = element.find_first_not_of(" \t\r\n", end);
    if (k == k_none) return value;
    if (element[k] != '+') return std::nullopt;
    ++k;
  }
}

// The one value `element` gives: the text of its string literals, or the
// element as written; none when that is empty.
std::optional<std::string> element_value(std::string_view element) {
  element = util::trim(element);
  if (element.empty()) return std::nullopt;
  if (std::optional<std::string> value = concatenation_value(element)) {
    if (util::trim(*value).empty()) return std::nullopt;
    return value;
  }
  return util::collapse_whitespace(element);
}

// The elements of an array value (`{...}`, `[...]`, `arrayOf(...)`), or
// absent for a single value.
std::optional<std::string_view> array_elements(std::string_view value) {
  if (value.size() >= 2 && ((value.front() == '{' && value.back() == '}') ||
                            (value.front() == '[' && value.back() == ']'))) {
    return value.substr(1, value.size() - 2);
  }
  constexpr std::string_view k_array_of = "arrayOf";
  if (value.starts_with(k_array_of) && value.back() == ')') {
    const std::string_view rest = util::trim_start(value.substr(7));
    if (rest.starts_with('(')) return rest.substr(1, rest.size() - 2);
  }
  return std::nullopt;
}

std::size_t offset_in(const SourceFile& file, std::string_view view) {
  return static_cast<std::size_t>(view.data() - file.text.data());
}

// The comments that lie inside `annotation`.
std::span<const comments::Comment> comments_inside(
    const SourceFile& file, const comments::Attribute& annotation) {
  const std::vector<comments::Comment>& all = file.extraction.comments;
  const std::size_t start = offset_in(file, annotation.raw);
  const std::size_t end = start + annotation.raw.size();
  const auto first =
      std::lower_bound(all.begin(), all.end(), start,
                       [&file](const comments::Comment& c, std::size_t at) {
                         return offset_in(file, c.raw) < at;
                       });
  auto last = first;
  while (last != all.end() && offset_in(file, last->raw) < end) ++last;
  return {first, last};
}

// Whether `text`, a comment's, begins a directive of a tool that reads the
// file's language.
bool begins_directive(const SourceFile& file, std::string_view text) {
  for (const ToolInfo& tool : k_tools) {
    if (tool.starts_directive != nullptr &&
        tool.languages.contains(file.language) &&
        tool.starts_directive(util::trim_start(text))) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<Annotation> parse_annotation(std::string_view text) {
  std::size_t name_end = 0;
  while (name_end < text.size() && text[name_end] != '(' &&
         !util::is_whitespace(static_cast<unsigned char>(text[name_end]))) {
    ++name_end;
  }
  Annotation annotation;
  std::string_view name = text.substr(0, name_end);
  if (const std::size_t colon = name.find(':'); colon != k_none) {
    annotation.target = name.substr(0, colon);
    name.remove_prefix(colon + 1);
  }
  if (name.empty()) return std::nullopt;
  annotation.name = name;
  const std::string_view rest = util::trim(text.substr(name_end));
  if (rest.empty()) return annotation;
  if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') {
    return std::nullopt;
  }
  annotation.arguments = rest.substr(1, rest.size() - 2);
  return annotation;
}

std::string_view simple_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == k_none ? name : name.substr(dot + 1);
}

std::vector<AnnotationArgument> annotation_arguments(
    std::string_view arguments) {
  std::vector<AnnotationArgument> found;
  for_each_piece(arguments, piece_literal_end,
                 [&found](std::string_view piece) {
                   piece = util::trim(piece);
                   if (piece.empty()) return;
                   AnnotationArgument argument;
                   const std::size_t equals = piece.find('=');
                   if (equals != k_none && piece.substr(equals, 2) != "==" &&
                       is_identifier(util::trim(piece.substr(0, equals)))) {
                     argument.name = util::trim(piece.substr(0, equals));
                     piece = util::trim(piece.substr(equals + 1));
                   }
                   const auto add = [&argument](std::string_view element) {
                     if (auto value = element_value(element)) {
                       argument.values.push_back(std::move(*value));
                     }
                   };
                   if (const auto elements = array_elements(piece)) {
                     for_each_piece(*elements, piece_literal_end, add);
                   } else {
                     add(piece);
                   }
                   found.push_back(std::move(argument));
                 });
  return found;
}

std::vector<std::string> argument_values(
    const std::vector<AnnotationArgument>& arguments,
    std::initializer_list<std::string_view> names) {
  std::vector<std::string> values;
  for (const AnnotationArgument& argument : arguments) {
    if (std::find(names.begin(), names.end(), argument.name) != names.end()) {
      values.insert(values.end(), argument.values.begin(),
                    argument.values.end());
    }
  }
  return values;
}

std::optional<std::string> annotation_comment_reason(
    const SourceFile& file, const comments::Attribute& annotation) {
  std::string words;
  const std::span<const comments::Comment> inside =
      comments_inside(file, annotation);
  for (const comments::Comment& comment : inside) {
    words += comment.text;
    words += ' ';
  }
  if (inside.empty()) {
    const std::vector<comments::Comment>& all = file.extraction.comments;
    const std::size_t end =
        offset_in(file, annotation.raw) + annotation.raw.size();
    auto next =
        std::lower_bound(all.begin(), all.end(), end,
                         [&file](const comments::Comment& c, std::size_t at) {
                           return offset_in(file, c.raw) < at;
                         });
    for (; next != all.end() && next->line == annotation.end_line; ++next) {
      if (begins_directive(file, next->text)) break;
      words += next->text;
      words += ' ';
    }
  }
  return normalize_reason(words);
}

std::string_view annotation_text(const SourceFile& file,
                                 const comments::Attribute& annotation,
                                 std::string& buffer) {
  const std::span<const comments::Comment> inside =
      comments_inside(file, annotation);
  if (inside.empty()) return annotation.text;
  const char* const text_begin = annotation.text.data();
  const char* const text_end = text_begin + annotation.text.size();
  buffer.clear();
  const char* copied = text_begin;
  for (const comments::Comment& comment : inside) {
    const char* const from = comment.raw.data();
    buffer.append(copied, from);
    buffer += ' ';
    copied = std::min(from + comment.raw.size(), text_end);
  }
  buffer.append(copied, text_end);
  return buffer;
}

model::Suppression annotation_suppression(model::Tool tool,
                                          const SourceFile& file,
                                          const comments::Attribute& annotation,
                                          const Declarations& declarations,
                                          bool whole_file_scope) {
  model::Suppression s = suppression_from(tool, file, annotation);
  if (whole_file_scope) {
    s.scope = model::Scope::file;
    s.suppressed = whole_file();
  } else {
    s.scope = model::Scope::next_line;
    s.suppressed = {annotation.line, declarations.end_of(annotation)};
  }
  return s;
}

}  // namespace hushtally::tools
