#include "tools/typescript.h"

#include <utility>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_nocheck = "@ts-nocheck";
constexpr std::string_view k_expect_error = "@ts-expect-error";
constexpr std::string_view k_ignore = "@ts-ignore";

// `text` without leading whitespace, then without every leading '/' and '*',
// then without leading whitespace again: " ** @ts-ignore" -> "@ts-ignore".
std::string_view strip_comment_lead(std::string_view text) {
  text = util::trim_start(text);
  const std::size_t lead = text.find_first_not_of("/*");
  text.remove_prefix(lead == std::string_view::npos ? text.size() : lead);
  return util::trim_start(text);
}

// The text after @ts-expect-error or @ts-ignore at the start of `text`. No
// boundary is needed after the keyword: "@ts-ignored" is a pragma too.
std::optional<std::string_view> match_next_line_pragma(std::string_view text) {
  if (text.starts_with(k_expect_error))
    return text.substr(k_expect_error.size());
  if (text.starts_with(k_ignore)) return text.substr(k_ignore.size());
  return std::nullopt;
}

// The justification text of a @ts-ignore or @ts-expect-error written in
// `raw`, trailing '*'s dropped ("/* @ts-ignore why **/" gives " why "). Only
// the comment's last line counts, so a pragma on a middle line of a
// documentation comment is not one.
std::optional<std::string_view> next_line_pragma(std::string_view raw) {
  const std::size_t feed = raw.rfind('\n');
  std::string_view last =
      feed == std::string_view::npos ? raw : raw.substr(feed + 1);
  if (last.size() > 1 && last.ends_with("*/")) last.remove_suffix(2);
  const std::optional<std::string_view> rest =
      match_next_line_pragma(strip_comment_lead(last));
  if (!rest) return std::nullopt;
  std::string_view reason = util::trim_end(*rest);
  const std::size_t keep = reason.find_last_not_of('*');
  return reason.substr(0, keep == std::string_view::npos ? 0 : keep + 1);
}

}  // namespace

std::optional<std::string_view> match_nocheck(std::string_view text) {
  if (text.starts_with('/')) text.remove_prefix(1);
  text = util::trim_start(text);
  if (!util::starts_with_ascii_ci(text, k_nocheck)) return std::nullopt;
  const std::string_view rest = text.substr(k_nocheck.size());
  if (!rest.empty() && !util::starts_with_whitespace(rest)) return std::nullopt;
  return rest;
}

bool is_typescript_directive(std::string_view text) {
  return match_nocheck(text).has_value() ||
         match_next_line_pragma(strip_comment_lead(text)).has_value();
}

ScanResult TypescriptScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  for (const comments::Comment& comment : file.extraction.comments) {
    // Every pragma holds an '@'; most comments do not.
    if (comment.raw.find('@') == std::string_view::npos) continue;
    if (comment.kind == comments::CommentKind::line) {
      if (const auto rest = match_nocheck(comment.text)) {
        model::Suppression suppression =
            suppression_from(tool_id("typescript"), file, comment);
        suppression.scope = model::Scope::file;
        suppression.suppressed = whole_file();
        suppression.reason = normalize_reason(*rest);
        found.push_back(std::move(suppression));
        continue;
      }
    }
    const std::optional<std::string_view> reason =
        next_line_pragma(comment.raw);
    if (!reason) continue;
    model::Suppression suppression =
        suppression_from(tool_id("typescript"), file, comment);
    suppression.scope = model::Scope::next_line;
    suppression.suppressed = next_line(comment.end_line);
    suppression.reason = normalize_reason(*reason);
    found.push_back(std::move(suppression));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
