#include "tools/shellcheck.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "tools/registry.h"
#include "tools/shell_commands.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

// Bytes up to the first whitespace character of `text`.
std::size_t word_length(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    if (util::is_whitespace(util::decode_at(text, next))) break;
    pos = next;
  }
  return pos;
}

// Adds the codes of one disable= list to `rules`; true when it says `all`.
bool add_codes(std::string_view list, std::vector<std::string>& rules) {
  bool all = false;
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view code = list.substr(0, comma);
    if (code == "all") {
      all = true;
    } else if (!code.empty()) {
      // Empty pieces are dropped: "SC2086,,SC2034" adds two codes. Codes beside `all` are added
      // too, and the caller clears them.
      rules.emplace_back(code);
    }
    if (comma == k_none) return all;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

std::optional<ShellcheckDirective> parse_shellcheck(std::string_view text) {
  constexpr std::string_view keyword = "shellcheck";
  std::string_view rest = util::trim_start(text);
  if (rest.substr(0, keyword.size()) != keyword) return std::nullopt;
  rest.remove_prefix(keyword.size());
  if (!util::starts_with_whitespace(rest)) return std::nullopt;

  ShellcheckDirective directive;
  bool all = false;
  std::optional<std::string_view> justification;
  for (;;) {
    rest = util::trim_start(rest);
    if (rest.empty()) break;
    // A '#' starts the justification only at the start of a word; inside one, as in
    // "disable=SC2086#x", it stays part of the code.
    if (rest[0] == '#') {
      justification = rest.substr(1);
      break;
    }
    const std::string_view word = rest.substr(0, word_length(rest));
    rest.remove_prefix(word.size());
    const std::size_t equals = word.find('=');
    // One bare word rejects the whole directive, even after codes were collected: "disable=SC2086
    // because" gives nothing.
    if (equals == k_none) return std::nullopt;
    if (word.substr(0, equals) == "disable") {
      all = add_codes(word.substr(equals + 1), directive.rules) || all;
    }
  }
  // An empty list means every rule, so `all` clears the codes, while a directive that named
  // nothing, such as "disable=", must be absent or it would suppress everything.
  if (all) {
    directive.rules.clear();
  } else if (directive.rules.empty()) {
    return std::nullopt;
  }
  if (justification) directive.reason = normalize_reason(*justification);
  return directive;
}

bool is_shellcheck_directive(std::string_view text) {
  return parse_shellcheck(text).has_value();
}

ScanResult ShellcheckScanner::scan(const SourceFile& file) const {
  const std::vector<comments::Comment>& all = file.extraction.comments;
  std::vector<model::Suppression> found;
  // Found on the first directive only: most scripts have none.
  bool located = false;
  std::optional<std::uint32_t> first_code;
  std::vector<std::size_t> before_commands;  // the next-line ones, in `found`
  std::vector<std::uint32_t> lines;          // and their lines
  for (const comments::Comment& comment : all) {
    if (!comment.own_line || comment.raw.empty() || comment.raw[0] != '#') {
      continue;
    }
    std::optional<ShellcheckDirective> directive =
        parse_shellcheck(comment.raw.substr(1));
    if (!directive) continue;
    if (!located) {
      first_code = first_code_line(file.text);
      located = true;
    }
    model::Suppression s =
        suppression_from(tool_id("shellcheck"), file, comment);
    s.rules = std::move(directive->rules);
    s.reason = std::move(directive->reason);
    if (!first_code || comment.line < *first_code) {
      s.scope = model::Scope::file;
      s.suppressed = whole_file();
    } else {
      s.scope = model::Scope::next_line;
      s.suppressed = next_line(comment.line);
      before_commands.push_back(found.size());
      lines.push_back(comment.line);
    }
    found.push_back(std::move(s));
  }
  // The whole command after each, as ShellCheck attaches the directive.
  const auto commands =
      commands_after(file.text, file.extraction.breaks, lines);
  for (std::size_t k = 0; k < commands.size(); ++k) {
    if (commands[k]) found[before_commands[k]].suppressed = *commands[k];
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
