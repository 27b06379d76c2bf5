#include "tools/typescript.h"

#include <algorithm>
#include <utility>

#include "tools/registry.h"
#include "tools/script_text.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using comments::Comment;
using comments::CommentKind;

constexpr std::string_view k_nocheck = "ts-nocheck";
constexpr std::string_view k_check = "ts-check";
constexpr std::string_view k_expect_error = "@ts-expect-error";
constexpr std::string_view k_ignore = "@ts-ignore";

std::string_view trim_start(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = i;
    if (!script::is_whitespace(util::decode_at(text, next))) break;
    i = next;
  }
  return text.substr(i);
}

// Whether `name` is `pragma` once lower-cased as JavaScript lower-cases:
// ASCII letters, and the Kelvin sign, which becomes a 'k'.
bool names_pragma(std::string_view name, std::string_view pragma) {
  std::size_t i = 0;
  for (const char expected : pragma) {
    if (i >= name.size()) return false;
    if (name.substr(i).starts_with("\u212A")) {
      if (expected != 'k') return false;
      i += 3;
    } else if (util::ascii_lower(name[i++]) != expected) {
      return false;
    }
  }
  return i == name.size();
}

// The compiler's file pragmas are line comments `//` or `///`, whitespace,
// '@' and a name running to whitespace or ':'. The rest after `pragma`'s
// name when the body of a line comment is it.
std::optional<std::string_view> match_pragma(std::string_view body,
                                             std::string_view pragma) {
  if (body.starts_with('/')) body.remove_prefix(1);
  body = trim_start(body);
  if (!body.starts_with('@')) return std::nullopt;
  body.remove_prefix(1);
  std::size_t end = 0;
  while (end < body.size()) {
    std::size_t next = end;
    const char32_t c = util::decode_at(body, next);
    if (c == U':' || script::is_whitespace(c)) break;
    end = next;
  }
  if (!names_pragma(body.substr(0, end), pragma)) return std::nullopt;
  return body.substr(end);
}

// The text after @ts-expect-error or @ts-ignore at the start of `text`. No
// boundary is needed after the keyword: "@ts-ignored" is a pragma too.
std::optional<std::string_view> match_next_line_pragma(std::string_view text) {
  if (text.starts_with(k_expect_error))
    return text.substr(k_expect_error.size());
  if (text.starts_with(k_ignore)) return text.substr(k_ignore.size());
  return std::nullopt;
}

// `text` without leading whitespace, then without every leading '/' and '*',
// then without leading whitespace again: " ** @ts-ignore" -> "@ts-ignore".
std::string_view strip_comment_lead(std::string_view text) {
  text = trim_start(text);
  const std::size_t lead = text.find_first_not_of("/*");
  text.remove_prefix(lead == std::string_view::npos ? text.size() : lead);
  return trim_start(text);
}

// The part of a block comment after its last line break.
std::string_view last_line(std::string_view raw) {
  for (std::size_t i = raw.size(); i > 0; --i) {
    const std::size_t length = script::terminator_at(raw, i - 1);
    if (length > 0) return raw.substr(i - 1 + length);
  }
  return raw;
}

// The justification text of a @ts-ignore or @ts-expect-error written in
// `comment`, trailing '*'s dropped ("/* @ts-ignore why **/" gives " why ").
// A line comment is `//` or `///` and whitespace before it; in a block
// comment only its last line counts, so a pragma on a middle line of a
// documentation comment is not one.
std::optional<std::string_view> next_line_pragma(const Comment& comment) {
  std::string_view lead;
  if (comment.kind == CommentKind::line) {
    lead = comment.text;
    if (lead.starts_with('/')) lead.remove_prefix(1);
    lead = trim_start(lead);
  } else {
    lead = last_line(comment.raw);
    if (lead.size() > 1 && lead.ends_with("*/")) lead.remove_suffix(2);
    lead = strip_comment_lead(lead);
  }
  const std::optional<std::string_view> rest = match_next_line_pragma(lead);
  if (!rest) return std::nullopt;
  std::string_view reason = util::trim_end(*rest);
  const std::size_t keep = reason.find_last_not_of('*');
  return reason.substr(0, keep == std::string_view::npos ? 0 : keep + 1);
}

// The line the compiler silences for a pragma that ends at `end`: the
// first after it that is neither blank nor only a `//` comment.
model::SuppressedRange silenced_after(script::Lines& lines, std::size_t end,
                                      std::uint32_t end_line) {
  const std::optional<script::LineStart> next = lines.after(end, end_line);
  if (!next) return next_line(end_line);
  const std::uint32_t line = lines.first_code_line(*next).value_or(next->line);
  return {line, line};
}

}  // namespace

std::optional<std::string_view> match_nocheck(std::string_view text) {
  return match_pragma(text, k_nocheck);
}

bool is_typescript_directive(std::string_view text) {
  return match_nocheck(text).has_value() ||
         match_next_line_pragma(strip_comment_lead(text)).has_value();
}

ScanResult TypescriptScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  script::Lines lines(file.text);
  std::optional<std::size_t> first_token;
  const auto leads = [&](const Comment& comment) {
    if (!first_token) first_token = script::first_token_in(file);
    return script::start_of(file, comment) < *first_token;
  };
  for (const Comment& comment : file.extraction.comments) {
    // Every pragma holds an '@'; most comments do not.
    if (comment.raw.find('@') == std::string_view::npos) continue;
    if (comment.kind == CommentKind::line) {
      const std::optional<std::string_view> nocheck =
          match_nocheck(comment.text);
      if (nocheck && leads(comment)) {
        model::Suppression suppression =
            suppression_from(tool_id("typescript"), file, comment);
        suppression.scope = model::Scope::file;
        suppression.suppressed = whole_file();
        suppression.reason = normalize_reason(*nocheck);
        found.push_back(std::move(suppression));
        continue;
      }
      // The last of @ts-check and @ts-nocheck among them decides.
      if (!nocheck && match_pragma(comment.text, k_check) && leads(comment)) {
        std::erase_if(found, [](const model::Suppression& s) {
          return s.scope == model::Scope::file;
        });
        continue;
      }
    }
    const std::optional<std::string_view> reason = next_line_pragma(comment);
    if (!reason) continue;
    model::Suppression suppression =
        suppression_from(tool_id("typescript"), file, comment);
    suppression.scope = model::Scope::next_line;
    suppression.suppressed =
        silenced_after(lines, script::end_of(file, comment), comment.end_line);
    suppression.reason = normalize_reason(*reason);
    found.push_back(std::move(suppression));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
