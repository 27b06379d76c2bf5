#include "tools/markdownlint.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/raw_text.h"
#include "tools/regions.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

// In the order markdownlint's expression tries them: a shorter one that
// the longer ones start with first, taken when a blank or `-->` follows.
constexpr std::string_view k_actions[] = {
    "disable",       "enable",      "capture",      "restore",
    "disable-file",  "enable-file", "disable-line", "disable-next-line",
    "configure-file"};

// markdownlint's rule aliases, each with its code, as markdownlint 0.42
// names them: an enable of either name ends a region of the other.
struct Alias {
  std::string_view alias;
  std::string_view code;
};
constexpr Alias k_aliases[] = {
    {"heading-increment", "MD001"},
    {"heading-style", "MD003"},
    {"ul-style", "MD004"},
    {"list-indent", "MD005"},
    {"ul-indent", "MD007"},
    {"no-trailing-spaces", "MD009"},
    {"no-hard-tabs", "MD010"},
    {"no-reversed-links", "MD011"},
    {"no-multiple-blanks", "MD012"},
    {"line-length", "MD013"},
    {"commands-show-output", "MD014"},
    {"no-missing-space-atx", "MD018"},
    {"no-multiple-space-atx", "MD019"},
    {"no-missing-space-closed-atx", "MD020"},
    {"no-multiple-space-closed-atx", "MD021"},
    {"blanks-around-headings", "MD022"},
    {"heading-start-left", "MD023"},
    {"no-duplicate-heading", "MD024"},
    {"single-title", "MD025"},
    {"single-h1", "MD025"},
    {"no-trailing-punctuation", "MD026"},
    {"no-multiple-space-blockquote", "MD027"},
    {"no-blanks-blockquote", "MD028"},
    {"ol-prefix", "MD029"},
    {"list-marker-space", "MD030"},
    {"blanks-around-fences", "MD031"},
    {"blanks-around-lists", "MD032"},
    {"no-inline-html", "MD033"},
    {"no-bare-urls", "MD034"},
    {"hr-style", "MD035"},
    {"no-emphasis-as-heading", "MD036"},
    {"no-space-in-emphasis", "MD037"},
    {"no-space-in-code", "MD038"},
    {"no-space-in-links", "MD039"},
    {"fenced-code-language", "MD040"},
    {"first-line-heading", "MD041"},
    {"first-line-h1", "MD041"},
    {"no-empty-links", "MD042"},
    {"required-headings", "MD043"},
    {"proper-names", "MD044"},
    {"no-alt-text", "MD045"},
    {"code-block-style", "MD046"},
    {"single-trailing-newline", "MD047"},
    {"code-fence-style", "MD048"},
    {"emphasis-style", "MD049"},
    {"strong-style", "MD050"},
    {"link-fragments", "MD051"},
    {"reference-links-images", "MD052"},
    {"link-image-reference-definitions", "MD053"},
    {"link-image-style", "MD054"},
    {"table-pipe-style", "MD055"},
    {"table-column-count", "MD056"},
    {"blanks-around-tables", "MD058"},
    {"descriptive-link-text", "MD059"},
    {"table-column-style", "MD060"},
};

// The code a rule name stands for (`line-length` is MD013), or the name,
// upper-cased as markdownlint compares them.
std::string canonical_rule(std::string_view name) {
  for (const Alias& entry : k_aliases) {
    if (name.size() == entry.alias.size() &&
        util::starts_with_ascii_ci(name, entry.alias)) {
      return std::string(entry.code);
    }
  }
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool same_rule(std::string_view a, std::string_view b) {
  return canonical_rule(a) == canonical_rule(b);
}

bool is_js_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

struct Directive {
  std::string_view action;  // as k_actions writes it
  std::size_t start = 0;    // of `<!--` in the line
  std::size_t end = 0;      // just after the `-->`
  std::string_view parameter;
};

// The action after `markdownlint-` at `at`, if one of them is followed by
// a blank or `-->`.
std::string_view action_at(std::string_view line, std::size_t at) {
  for (const std::string_view action : k_actions) {
    if (!marker_at(line, at, action, MarkerCase::ignored)) continue;
    const std::size_t after = at + action.size();
    if (after < line.size() &&
        (is_js_space(line[after]) || line.substr(after, 3) == "-->")) {
      return action;
    }
  }
  return {};
}

// The directives of one line, in order.
std::vector<Directive> directives_on(std::string_view line) {
  std::vector<Directive> found;
  std::size_t from = 0;
  for (;;) {
    const std::size_t open = line.find("<!--", from);
    if (open == std::string_view::npos) return found;
    std::size_t p = open + 4;
    while (p < line.size() && is_js_space(line[p])) ++p;
    std::string_view action;
    if (marker_at(line, p, "markdownlint-", MarkerCase::ignored)) {
      action = action_at(line, p + 13);
    }
    if (action.empty()) {
      from = open + 1;
      continue;
    }
    const std::size_t start = p + 13 + action.size();
    const std::size_t close = line.find("-->", start);
    if (close == std::string_view::npos) return found;
    found.push_back(
        {action, open, close + 3, line.substr(start, close - start)});
    // The expression goes on after the blank or `-->` that followed.
    from = start + 1;
  }
}

std::vector<std::string> rule_words(std::string_view parameter) {
  std::vector<std::string> rules;
  std::size_t i = 0;
  while (i < parameter.size()) {
    while (i < parameter.size() && is_js_space(parameter[i])) ++i;
    const std::size_t start = i;
    while (i < parameter.size() && !is_js_space(parameter[i])) ++i;
    if (i > start) rules.emplace_back(parameter.substr(start, i - start));
  }
  return rules;
}

// The rules a configure-file's JSON turns off: each `"NAME": false`.
std::vector<std::string> rules_set_false(std::string_view json) {
  std::vector<std::string> rules;
  for (std::size_t quote = json.find('"'); quote != std::string_view::npos;) {
    const std::size_t close = json.find('"', quote + 1);
    if (close == std::string_view::npos) break;
    std::string_view rest = util::trim_start(json.substr(close + 1));
    if (rest.starts_with(':') &&
        util::trim_start(rest.substr(1)).starts_with("false")) {
      rules.emplace_back(json.substr(quote + 1, close - quote - 1));
    }
    quote = json.find('"', close + 1);
  }
  return rules;
}

// The configure-file comments of the whole text, which markdownlint reads
// as one line: the comment, and the text up to its `-->`, may span lines.
void configure_file_comments(const SourceFile& file,
                             std::vector<model::Suppression>& found) {
  const std::string_view text = file.text;
  constexpr std::string_view k_word = "markdownlint-configure-file";
  for (std::size_t at = find_marker(text, k_word, MarkerCase::ignored);
       at != std::string_view::npos;
       at = find_marker(text, k_word, MarkerCase::ignored, at + 1)) {
    std::size_t open = at;
    while (open > 0 && is_js_space(text[open - 1])) --open;
    if (open < 4 || text.substr(open - 4, 4) != "<!--") continue;
    open -= 4;
    const std::size_t start = at + k_word.size();
    if (start >= text.size() ||
        !(is_js_space(text[start]) || text.substr(start, 3) == "-->")) {
      continue;
    }
    const std::size_t close = text.find("-->", start);
    if (close == std::string_view::npos) break;
    std::vector<std::string> rules =
        rules_set_false(text.substr(start, close - start));
    if (rules.empty()) continue;
    const std::size_t line_start =
        text.rfind('\n', open) == std::string_view::npos
            ? 0
            : text.rfind('\n', open) + 1;
    const auto number = util::saturating_add(
        1, util::saturate_u32(static_cast<std::size_t>(std::count(
               text.begin(), text.begin() + static_cast<std::ptrdiff_t>(open),
               '\n'))));
    RawLine line{text.substr(line_start), number, line_start};
    model::Suppression s = raw_suppression(tool_id("markdownlint"), file, line,
                                           open - line_start, close + 3 - open);
    s.end_line = util::saturating_add(
        number, util::saturate_u32(static_cast<std::size_t>(
                    std::count(s.raw.begin(), s.raw.end(), '\n'))));
    s.scope = model::Scope::file;
    s.suppressed = whole_file();
    s.rules = std::move(rules);
    found.push_back(std::move(s));
  }
}

}  // namespace

ScanResult MarkdownlintScanner::scan(const SourceFile& file) const {
  ScanResult result;
  auto& found = result.suppressions;
  OpenRegions open;
  std::size_t captured = 0;  // the regions open at the last capture
  MarkedLines lines = marked_lines(file, tool_id("markdownlint"));
  RawLine line;
  while (lines.next(line)) {
    for (const Directive& d : directives_on(line.text)) {
      std::vector<std::string> rules = rule_words(d.parameter);
      model::Suppression s = raw_suppression(tool_id("markdownlint"), file,
                                             line, d.start, d.end - d.start);
      if (d.action == "enable") {
        open.close(found, rules, line.number, same_rule);
        continue;
      }
      if (d.action == "capture") {
        captured = open.size();
        continue;
      }
      if (d.action == "restore") {
        open.close_after(found, captured, line.number);
        continue;
      }
      if (d.action == "enable-file" || d.action == "configure-file") continue;
      s.rules = std::move(rules);
      if (d.action == "disable") {
        open.open(found, std::move(s));
        continue;
      }
      if (d.action == "disable-file") {
        s.scope = model::Scope::file;
        s.suppressed = whole_file();
      } else if (d.action == "disable-line") {
        s.scope = model::Scope::line;
        s.suppressed = this_line(line.number);
      } else {
        s.scope = model::Scope::next_line;
        s.suppressed = next_line(line.number);
      }
      found.push_back(std::move(s));
    }
  }
  if (!file.extraction.passed_over) {
    configure_file_comments(file, found);
    std::stable_sort(
        found.begin(), found.end(),
        [](const model::Suppression& a, const model::Suppression& b) {
          return a.line < b.line || (a.line == b.line && a.column < b.column);
        });
  }
  return result;
}

}  // namespace hushtally::tools
