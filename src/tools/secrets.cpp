#include "tools/secrets.h"

#include <optional>
#include <span>

#include "tools/raw_text.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

// The words after a marker as a reason: separators before them and a
// comment's closer after them do not count.
std::optional<std::string> reason_after(std::string_view rest) {
  rest = strip_comment_closer(rest);
  rest = util::trim_start(rest);
  while (!rest.empty() && (rest.front() == '-' || rest.front() == ':')) {
    rest = util::trim_start(rest.substr(1));
  }
  // What a raw line holds after the marker may be only the rest of the
  // code: a string's closing quote, a bracket. A reason has a word.
  bool word = false;
  for (std::size_t at = 0; at < rest.size() && !word;) {
    word = util::is_alphanumeric(util::decode_at(rest, at));
  }
  if (!word) return std::nullopt;
  return normalize_reason(rest);
}

// One suppression of `tool` on each line holding `marker`, at its first.
ScanResult exact_marker_lines(const SourceFile& file, model::Tool tool,
                              std::string_view marker) {
  ScanResult result;
  MarkedLines lines = marked_lines(file, tool);
  RawLine line;
  while (lines.next(line)) {
    const std::size_t at = line.text.find(marker);
    if (at == std::string_view::npos) continue;
    model::Suppression s =
        raw_suppression(tool, file, line, at, std::string_view::npos);
    s.scope = model::Scope::line;
    s.suppressed = this_line(line.number);
    s.reason = reason_after(line.text.substr(at + marker.size()));
    result.suppressions.push_back(std::move(s));
  }
  return result;
}

bool is_pragma_blank(char c) {
  return c == ' ' || c == '\t';
}

struct Opener {
  std::string_view text;
  std::string_view closer;  // at the line's end, blanks after it
};

constexpr Opener k_openers[] = {{"<!--", "-->"}, {"/*", "*/"}, {"//", ""},
                                {"--", ""},      {"#", ""},    {"'", ""}};

// Whether `opener` ends at `end` (blanks skipped back from there), setting
// `start` to where it begins. After `<!--` `#`s and blanks may stand, as
// detect-secrets' expression allows.
bool opener_before(std::string_view line, std::size_t end, const Opener& opener,
                   std::size_t& start) {
  std::size_t q = end;
  while (q > 0 && is_pragma_blank(line[q - 1])) --q;
  if (opener.text == "<!--") {
    while (q > 0 && (is_pragma_blank(line[q - 1]) || line[q - 1] == '#')) --q;
  }
  if (q < opener.text.size() ||
      line.substr(q - opener.text.size(), opener.text.size()) != opener.text) {
    return false;
  }
  start = q - opener.text.size();
  return true;
}

// After `pragma:` at `at`: ` ?`, the list word, and `words` (each after a
// space or `-`); the end of the match, or npos.
std::size_t pragma_end(std::string_view line, std::size_t at, bool nextline) {
  std::size_t p = at + 7;
  if (p < line.size() && line[p] == ' ') ++p;
  const std::string_view list = line.substr(p, 9);
  if (list != "allowlist" && (nextline || list != "whitelist")) {
    return std::string_view::npos;
  }
  p += 9;
  constexpr std::string_view k_nextline[] = {"nextline", "secret"};
  const std::span<const std::string_view> words =
      nextline ? std::span<const std::string_view>(k_nextline)
               : std::span<const std::string_view>(k_nextline).subspan(1);
  for (const std::string_view word : words) {
    if (p >= line.size() || (line[p] != ' ' && line[p] != '-') ||
        line.substr(p + 1, word.size()) != word) {
      return std::string_view::npos;
    }
    p += 1 + word.size();
  }
  return p;
}

bool closes_line(std::string_view line, std::size_t from,
                 std::string_view closer) {
  return closer.empty() ||
         (util::trim_end(line.substr(from)).ends_with(closer));
}

// The directive whose `pragma:` stands at `at`, added to `result` if the
// line holds one there.
bool found_on(const RawLine& line, std::size_t at, bool hash_only,
              const SourceFile& file, ScanResult& result) {
  for (const Opener& opener : k_openers) {
    std::size_t start = 0;
    if ((hash_only && opener.text != "#") ||
        !opener_before(line.text, at, opener, start)) {
      continue;
    }
    // The next-line form stands alone on its line, only spaces between
    // the opener and `pragma:`; the other form anywhere.
    const std::string_view between = line.text.substr(
        start + opener.text.size(), at - start - opener.text.size());
    const bool alone =
        line.text.substr(0, start).find_first_not_of(" \t") ==
            std::string_view::npos &&
        (opener.text == "<!--" || between.find('\t') == std::string_view::npos);
    std::size_t end = pragma_end(line.text, at, true);
    const bool nextline = alone && end != std::string_view::npos &&
                          closes_line(line.text, end, opener.closer);
    if (!nextline) end = pragma_end(line.text, at, false);
    if (end == std::string_view::npos ||
        !closes_line(line.text, end, opener.closer)) {
      continue;
    }
    model::Suppression s = raw_suppression(tool_id("detect-secrets"), file,
                                           line, start, std::string_view::npos);
    s.scope = nextline ? model::Scope::next_line : model::Scope::line;
    s.suppressed = nextline ? next_line(line.number) : this_line(line.number);
    s.reason = reason_after(line.text.substr(end));
    result.suppressions.push_back(std::move(s));
    return true;
  }
  return false;
}

}  // namespace

ScanResult GitleaksScanner::scan(const SourceFile& file) const {
  return exact_marker_lines(file, tool_id("gitleaks"), "gitleaks:allow");
}

ScanResult TrufflehogScanner::scan(const SourceFile& file) const {
  return exact_marker_lines(file, tool_id("trufflehog"), "trufflehog:ignore");
}

ScanResult DetectSecretsScanner::scan(const SourceFile& file) const {
  ScanResult result;
  const bool hash_only = file.language == model::Language::yaml;
  MarkedLines lines = marked_lines(file, tool_id("detect-secrets"));
  RawLine line;
  while (lines.next(line)) {
    for (std::size_t at = line.text.find("pragma:");
         at != std::string_view::npos &&
         !found_on(line, at, hash_only, file, result);
         at = line.text.find("pragma:", at + 1)) {
    }
  }
  return result;
}

}  // namespace hushtally::tools
