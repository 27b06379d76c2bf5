#include "tools/revive.h"

#include <cstddef>
#include <unordered_map>
#include <utility>

#include "tools/go_syntax.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

// RE2's \s.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string_view skip_spaces(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && is_space(text[at])) ++at;
  return text.substr(at);
}

bool take(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// The reason part of the pattern, `\s*(?: (.+))?$`: blanks, and after a
// space among them, anything.
bool reads_reason(std::string_view rest, ReviveDirective& directive) {
  std::size_t blanks = 0;
  while (blanks < rest.size() && is_space(rest[blanks])) ++blanks;
  if (blanks == rest.size()) return true;
  if (rest.substr(0, blanks).find(' ') == std::string_view::npos) return false;
  directive.reason = normalize_reason(rest);
  return true;
}

// The disable regions still open, by the rules they keep off: an enable
// that names rules closes those of its rules' regions whose rules are all
// enabled again, one without rules every region. Each rule of a region is
// handled once, however many directives the file holds.
class OpenRegions {
 public:
  void open(std::size_t suppression, const std::vector<std::string>& rules) {
    const std::size_t index = regions_.size();
    regions_.push_back({suppression, rules.size()});
    open_.push_back(index);
    for (const std::string& rule : rules) by_rule_[rule].push_back(index);
  }

  // Calls `close` with the suppression of each region the enable of
  // `rules` (every rule when empty) ends.
  template <typename Close>
  void enable(const std::vector<std::string>& rules, Close close) {
    if (rules.empty()) {
      for (const std::size_t index : open_) end(index, close);
      open_.clear();
      by_rule_.clear();
      return;
    }
    for (const std::string& rule : rules) {
      const auto found = by_rule_.find(rule);
      if (found == by_rule_.end()) continue;
      for (const std::size_t index : found->second) {
        Region& region = regions_[index];
        if (!region.closed && --region.rules_off == 0) end(index, close);
      }
      by_rule_.erase(found);
    }
  }

 private:
  struct Region {
    std::size_t suppression = 0;
    std::size_t rules_off = 0;  // none for a region of every rule, which
                                // only an enable of every rule ends
    bool closed = false;
  };

  template <typename Close>
  void end(std::size_t index, Close close) {
    Region& region = regions_[index];
    if (region.closed) return;
    region.closed = true;
    close(region.suppression);
  }

  std::vector<Region> regions_;
  std::vector<std::size_t> open_;  // every region opened since the last
                                   // enable of every rule
  std::unordered_map<std::string, std::vector<std::size_t>> by_rule_;
};

}  // namespace

std::optional<ReviveDirective> parse_revive(std::string_view raw) {
  std::string_view text = raw;
  if (!take(text, "//")) return std::nullopt;
  text = skip_spaces(text);
  if (!take(text, "revive:")) return std::nullopt;
  ReviveDirective directive;
  if (take(text, "enable")) {
    directive.enable = true;
  } else if (!take(text, "disable")) {
    return std::nullopt;
  }
  if (take(text, "-next-line")) {
    directive.reach = ReviveDirective::Reach::next_line;
  } else if (take(text, "-line")) {
    directive.reach = ReviveDirective::Reach::line;
  }
  if (text.size() > 1 && text[0] == ':' && !is_space(text[1])) {
    std::size_t end = 1;
    while (end < text.size() && !is_space(text[end])) ++end;
    std::string_view list = text.substr(1, end - 1);
    text.remove_prefix(end);
    for (;;) {
      const std::size_t comma = list.find(',');
      const std::string_view rule = list.substr(0, comma);
      if (!rule.empty()) directive.rules.emplace_back(rule);
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  if (!reads_reason(text, directive)) return std::nullopt;
  return directive;
}

bool is_revive_directive(std::string_view text) {
  std::string raw = "//";
  raw += text;
  return parse_revive(raw).has_value();
}

ScanResult ReviveScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  OpenRegions open;
  std::optional<GoSyntax> syntax;
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<ReviveDirective> directive = parse_revive(comment.raw);
    if (!directive) continue;
    if (!syntax) syntax.emplace(file);
    const std::uint32_t line = syntax->group_of(comment).end_line;
    if (directive->enable) {
      if (directive->reach == ReviveDirective::Reach::region) {
        open.enable(directive->rules, [&](std::size_t suppression) {
          found[suppression].suppressed.end_line = line;
        });
      }
      continue;
    }
    model::Suppression s = suppression_from(tool_id("revive"), file, comment);
    s.rules = directive->rules;
    s.reason = std::move(directive->reason);
    switch (directive->reach) {
      case ReviveDirective::Reach::region:
        // From the directive's own line: revive starts the region at the
        // end of the comment group, and the lines between are comments.
        s.scope = model::Scope::block;
        s.suppressed = open_region(s.line);
        open.open(found.size(), directive->rules);
        break;
      case ReviveDirective::Reach::line:
        s.scope = model::Scope::line;
        s.suppressed = this_line(line);
        break;
      case ReviveDirective::Reach::next_line:
        s.scope = model::Scope::next_line;
        s.suppressed = next_line(line);
        break;
    }
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
