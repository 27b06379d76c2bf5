#include "tools/hadolint.h"

#include "comments/dockerfile.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool is_rule_char(char c) {
  return c == 'D' || c == 'L' || c == 'S' || c == 'C' || (c >= '0' && c <= '9');
}

// A cursor over one pragma's text.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Blanks; with `some`, false unless there was one.
  bool blanks(bool some = false) {
    const std::size_t start = i_;
    while (i_ < text_.size() && is_blank(text_[i_])) ++i_;
    return !some || i_ > start;
  }
  bool word(std::string_view w) {
    if (text_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }
  std::string_view rule() {
    const std::size_t start = i_;
    while (i_ < text_.size() && is_rule_char(text_[i_])) ++i_;
    return text_.substr(start, i_ - start);
  }
  bool at(char c) const { return i_ < text_.size() && text_[i_] == c; }
  void skip() { ++i_; }
  bool done() const { return i_ >= text_.size(); }
  std::string_view rest() const { return text_.substr(i_); }

 private:
  std::string_view text_;
  std::size_t i_ = 0;
};

}  // namespace

std::optional<HadolintPragma> parse_hadolint(std::string_view text) {
  Reader r(text);
  r.blanks();
  if (!r.word("hadolint") || !r.blanks(true)) return std::nullopt;
  HadolintPragma pragma;
  if (r.word("global")) {
    pragma.scope = HadolintScope::global;
    if (!r.blanks(true)) return std::nullopt;
  } else if (r.word("stage")) {
    pragma.scope = HadolintScope::stage;
    if (!r.blanks(true)) return std::nullopt;
  }
  if (!r.word("ignore")) return std::nullopt;
  r.blanks();
  if (!r.at('=')) return std::nullopt;
  r.skip();
  r.blanks();
  for (;;) {
    const std::string_view rule = r.rule();
    if (rule.empty()) return std::nullopt;
    pragma.rules.emplace_back(rule);
    r.blanks();
    if (!r.at(',')) break;
    r.skip();
    r.blanks();
  }
  if (r.at('#')) {
    r.skip();
    pragma.reason = normalize_reason(r.rest());
  } else if (!r.done()) {
    return std::nullopt;
  }
  return pragma;
}

bool is_hadolint_directive(std::string_view text) {
  return parse_hadolint(text).has_value();
}

ScanResult HadolintScanner::scan(const SourceFile& file) const {
  ScanResult result;
  std::optional<std::vector<comments::DockerInstruction>> instructions;
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<HadolintPragma> pragma = parse_hadolint(comment.text);
    if (!pragma) continue;
    if (!instructions) {
      instructions = comments::dockerfile_instructions(file.text);
    }
    model::Suppression s = suppression_from(tool_id("hadolint"), file, comment);
    s.rules = std::move(pragma->rules);
    s.reason = std::move(pragma->reason);
    switch (pragma->scope) {
      case HadolintScope::next: {
        // Only an instruction starting right on the next line is ignored.
        s.scope = model::Scope::next_line;
        s.suppressed = next_line(comment.line);
        for (const comments::DockerInstruction& i : *instructions) {
          if (i.line == s.suppressed.start_line)
            s.suppressed.end_line = i.end_line;
        }
        break;
      }
      case HadolintScope::global:
        s.scope = model::Scope::file;
        s.suppressed = whole_file();
        break;
      case HadolintScope::stage: {
        s.scope = model::Scope::block;
        s.suppressed = open_region(comment.line);
        bool in_stage = false;
        for (const comments::DockerInstruction& i : *instructions) {
          if (i.line <= comment.line || !i.from) continue;
          if (in_stage) {
            s.suppressed.end_line = i.line - 1;
            break;
          }
          in_stage = true;
        }
        break;
      }
    }
    result.suppressions.push_back(std::move(s));
  }
  return result;
}

}  // namespace hushtally::tools
