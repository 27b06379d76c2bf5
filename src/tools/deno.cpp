#include "tools/deno.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "tools/registry.h"
#include "tools/script_text.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_ignore = "deno-lint-ignore";
constexpr std::string_view k_ignore_file = "deno-lint-ignore-file";

struct Directive {
  bool file = false;
  std::vector<std::string> rules;
  std::optional<std::string> reason;
};

bool is_separator(char c) {
  return c == ',' || is_space_byte(c);
}

std::optional<Directive> parse(std::string_view text) {
  std::string_view body = util::trim_start(text);
  std::size_t word = 0;
  while (word < body.size() && !is_space_byte(body[word])) {
    ++word;
  }
  Directive directive;
  if (body.substr(0, word) == k_ignore_file) {
    directive.file = true;
  } else if (body.substr(0, word) != k_ignore) {
    return std::nullopt;
  }
  std::string_view rest = body.substr(word);
  if (const std::size_t dashes = rest.find("--");
      dashes != std::string_view::npos) {
    directive.reason = normalize_reason(rest.substr(dashes + 2));
    rest = rest.substr(0, dashes);
  }
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && is_separator(rest[i])) ++i;
    const std::size_t start = i;
    while (i < rest.size() && !is_separator(rest[i])) ++i;
    if (i == start) continue;
    const std::string_view rule = rest.substr(start, i - start);
    if (std::find(directive.rules.begin(), directive.rules.end(), rule) ==
        directive.rules.end()) {
      directive.rules.emplace_back(rule);
    }
  }
  return directive;
}

}  // namespace

bool is_deno_directive(std::string_view text) {
  return parse(text).has_value();
}

ScanResult DenoScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  std::optional<std::size_t> first_token;
  for (const comments::Comment& comment : file.extraction.comments) {
    if (comment.kind != comments::CommentKind::line) continue;
    std::optional<Directive> directive = parse(comment.text);
    if (!directive) continue;
    model::Suppression s = suppression_from(tool_id("deno"), file, comment);
    if (directive->file) {
      if (!first_token) first_token = script::first_token_in(file);
      if (script::start_of(file, comment) >= *first_token) continue;
      s.scope = model::Scope::file;
      s.suppressed = whole_file();
    } else {
      if (directive->rules.empty()) continue;
      s.scope = model::Scope::next_line;
      s.suppressed = next_line(comment.end_line);
    }
    s.rules = std::move(directive->rules);
    s.reason = std::move(directive->reason);
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
