#include "tools/trivy.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "comments/dockerfile.h"
#include "tools/blocks.h"
#include "tools/raw_text.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_prefixes[] = {"trivy:", "tfsec:"};

// One ignore found on a line.
struct Rule {
  std::size_t word = 0;    // the word's offset in the line
  std::size_t length = 0;  // of the word
  std::string id;
  bool starts_line = false;
};

// The ID of an ignore word after its prefix (`ignore:ID...`), if it is one.
std::optional<std::string> ignored_id(std::string_view sections) {
  if (!sections.starts_with("ignore:")) return std::nullopt;
  sections.remove_prefix(7);
  // A `[...]` filter may hold a `:`; the ID ends at the first colon after
  // it.
  const std::size_t bracket = sections.find('[');
  const std::size_t from =
      bracket == std::string_view::npos ? 0 : sections.find(']', bracket);
  const std::size_t colon =
      sections.find(':', from == std::string_view::npos ? 0 : from);
  const std::string_view id = sections.substr(0, colon);
  if (id.empty()) return std::nullopt;
  return std::string(id);
}

// The ignores of `prefix` on `line`: the line trimmed and split at single
// spaces, as Trivy splits it, each word's leading `#`, `/` and `*` dropped.
std::vector<Rule> rules_on(std::string_view line, std::string_view prefix) {
  std::vector<Rule> rules;
  const std::size_t begin = util::leading_whitespace(line);
  const std::string_view trimmed = util::trim(line);
  bool first = true;
  for (std::size_t start = 0; start <= trimmed.size();) {
    std::size_t end = trimmed.find(' ', start);
    if (end == std::string_view::npos) end = trimmed.size();
    std::string_view word = trimmed.substr(start, end - start);
    const std::size_t markers =
        std::min(word.find_first_not_of("#/*"), word.size());
    word.remove_prefix(markers);
    if (word.starts_with(prefix)) {
      if (std::optional<std::string> id =
              ignored_id(word.substr(prefix.size()))) {
        rules.push_back(
            {begin + start + markers, word.size(), std::move(*id), first});
      }
    }
    // Comment markers alone (`#`, `//`) keep the next word first.
    if (!word.empty()) first = false;
    start = end + 1;
  }
  return rules;
}

struct Found {
  std::uint32_t line = 1;
  Rule rule;
  std::string_view prefix;
};

// What a finding starting on `line` covers beyond it: the blocks opening
// there.
std::optional<std::uint32_t> block_end(const SourceFile& file,
                                       const std::optional<BraceBlocks>& braces,
                                       std::uint32_t line) {
  switch (file.language) {
    case model::Language::hcl: {
      const auto block = braces->opening_on(line);
      if (!block) return line;
      return block->end_line;
    }
    case model::Language::yaml:
      return indented_block(file.text, line).end_line;
    case model::Language::dockerfile:
      for (const comments::DockerInstruction& instruction :
           comments::dockerfile_instructions(file.text)) {
        if (instruction.line == line) return instruction.end_line;
      }
      return line;
    default:
      return line;
  }
}

ScanResult scan_ignores(const SourceFile& file, model::Tool tool,
                        std::string_view prefix) {
  // Trivy reads both prefixes in one pass, and a run of own-line ignores
  // moves as one whichever tool each names.
  std::vector<Found> all;
  for (const std::string_view each : k_prefixes) {
    MarkedLines lines = marked_lines(
        file, each == "trivy:" ? tool_id("trivy") : tool_id("tfsec"));
    RawLine line;
    while (lines.next(line)) {
      for (Rule& rule : rules_on(line.text, each)) {
        all.push_back({line.number, std::move(rule), each});
      }
    }
  }
  std::sort(all.begin(), all.end(), [](const Found& a, const Found& b) {
    return a.line < b.line || (a.line == b.line && a.rule.word < b.rule.word);
  });
  const auto starts_a_line = [&](std::uint32_t line) {
    return std::any_of(all.begin(), all.end(), [&](const Found& f) {
      return f.line == line && f.rule.starts_line;
    });
  };
  std::optional<BraceBlocks> braces;
  if (file.language == model::Language::hcl) {
    braces.emplace(file.extraction.puncts);
  }
  ScanResult result;
  for (const Found& found : all) {
    if (found.prefix != prefix) continue;
    const RawLine line = raw_line(file.text, found.line);
    model::Suppression s =
        raw_suppression(tool, file, line, found.rule.word, found.rule.length);
    if (found.rule.id != "*") s.rules.push_back(found.rule.id);
    if (found.rule.starts_line) {
      std::uint32_t target = util::saturating_add(found.line, 1);
      while (target != util::k_u32_max && starts_a_line(target)) ++target;
      s.scope = model::Scope::next_line;
      s.suppressed = {target, block_end(file, braces, target)};
    } else {
      const std::uint32_t next = util::saturating_add(found.line, 1);
      const std::optional<std::uint32_t> own =
          block_end(file, braces, found.line);
      const std::optional<std::uint32_t> after = block_end(file, braces, next);
      s.scope = model::Scope::line;
      s.suppressed = {found.line, own && after
                                      ? std::optional(std::max(*own, *after))
                                      : std::nullopt};
    }
    result.suppressions.push_back(std::move(s));
  }
  return result;
}

}  // namespace

ScanResult TrivyScanner::scan(const SourceFile& file) const {
  return scan_ignores(file, tool_id("trivy"), "trivy:");
}

ScanResult TfsecScanner::scan(const SourceFile& file) const {
  return scan_ignores(file, tool_id("tfsec"), "tfsec:");
}

}  // namespace hushtally::tools
