#include "tools/resharper.h"

#include <algorithm>
#include <utility>

#include "tools/csharp.h"
#include "tools/registry.h"
#include "tools/rule_regions.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_marker = "ReSharper";
constexpr std::string_view k_every = "All";

bool is_name_byte(char c) {
  return c == '_' || c == '.' || (c >= '0' && c <= '9') ||
         (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The word at the start of `text` and the text after it.
std::string_view take_word(std::string_view& text, bool (*in_word)(char)) {
  std::size_t end = 0;
  while (end < text.size() && in_word(text[end])) ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool names_every(const std::vector<std::string>& names) {
  return std::find(names.begin(), names.end(), k_every) != names.end();
}

bool before(const model::Suppression& a, const model::Suppression& b) {
  return a.line < b.line || (a.line == b.line && a.column < b.column);
}

}  // namespace

std::optional<ResharperComment> parse_resharper(std::string_view text) {
  std::string_view rest = util::trim_start(text);
  if (!rest.starts_with(k_marker)) return std::nullopt;
  rest.remove_prefix(k_marker.size());
  if (!util::starts_with_whitespace(rest)) return std::nullopt;
  rest = util::trim_start(rest);
  const std::string_view verb = take_word(rest, is_letter);
  ResharperComment comment;
  if (verb == "disable") {
    comment.kind = ResharperKind::disable;
    std::string_view after = util::trim_start(rest);
    if (take_word(after, is_letter) == "once" &&
        util::starts_with_whitespace(after)) {
      comment.kind = ResharperKind::disable_once;
      rest = after;
    }
  } else if (verb == "restore" || verb == "enable") {
    comment.kind = ResharperKind::restore;
  } else {
    return std::nullopt;
  }
  // Names separated by commas; the first word not after one ends the list.
  for (bool more = true; more;) {
    rest = util::trim_start(rest);
    const std::string_view name = take_word(rest, is_name_byte);
    if (name.empty()) break;
    comment.names.emplace_back(name);
    const std::string_view after = util::trim_start(rest);
    more = after.starts_with(',');
    if (more) rest = after.substr(1);
  }
  if (comment.names.empty()) return std::nullopt;
  rest = util::trim_start(rest);
  while (!rest.empty() && (rest.front() == '-' || rest.front() == ':')) {
    rest = util::trim_start(rest.substr(1));
  }
  comment.reason = normalize_reason(rest);
  return comment;
}

bool is_resharper_directive(std::string_view text) {
  return parse_resharper(text).has_value();
}

ScanResult ResharperScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  RuleRegions regions;
  for (const comments::Comment& comment : file.extraction.comments) {
    if (comment.kind != comments::CommentKind::line) continue;
    std::optional<ResharperComment> directive = parse_resharper(comment.text);
    if (!directive) continue;
    const bool every = names_every(directive->names);
    if (directive->kind == ResharperKind::restore) {
      regions.close(found, directive->names, every, comment.line);
      continue;
    }
    model::Suppression s =
        suppression_from(tool_id("resharper"), file, comment);
    if (directive->kind == ResharperKind::disable_once) {
      s.scope = model::Scope::next_line;
      s.suppressed = next_line(comment.end_line);
    } else {
      s.scope = model::Scope::block;
      s.suppressed = open_region(comment.line);
      regions.open(found.size(), directive->names, every);
    }
    s.rules = std::move(directive->names);
    s.reason = std::move(directive->reason);
    found.push_back(std::move(s));
  }
  // The attribute form, placed among the comments in text order.
  const std::size_t from_comments = found.size();
  std::optional<Declarations> declarations;
  std::string buffer;
  for (const comments::Attribute& attribute : file.extraction.attributes) {
    for (const CsharpSuppressMessage& message :
         csharp_suppress_messages(file, attribute, buffer)) {
      if (message.category != "ReSharper") continue;
      if (!declarations) {
        declarations.emplace(file.text, file.extraction, DeclarationSyntax{});
      }
      found.push_back(csharp_message_suppression(
          tool_id("resharper"), file, attribute, message, *declarations));
    }
  }
  std::inplace_merge(found.begin(),
                     found.begin() + static_cast<std::ptrdiff_t>(from_comments),
                     found.end(), before);
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
