// The policy's verdicts: which reported suppressions break which rule, and
// why. Each suppression is looked at once, each rule's globs and patterns
// were compiled when the file was read, and a path's verdicts are kept
// while the (sorted) report stays on it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/suppression.h"
#include "policy/config.h"
#include "util/date.h"

namespace hushtally::policy {

// Turns the report's path texts into paths below the configuration file's
// directory, which the rules' patterns are written from.
class PathFrame {
 public:
  // The run's directory and the file's, both absolute.
  PathFrame(std::string cwd, std::string config_dir);

  // `path` (absolute, or relative to the run's directory) below the file's
  // directory, '/'-separated, taken lexically; nothing when it is not below.
  std::optional<std::string> below_config(std::string_view path) const;

 private:
  // A relative path with no empty, "." or ".." name.
  static bool is_plain(std::string_view path);

  std::string cwd_;
  std::vector<std::string> config_names_;
  std::optional<std::string> cwd_below_;  // when the run's directory is
};

// Each max rule's counts of the whole scan, by group: what the rule is
// judged against when the report shows only part of it (a --diff change,
// the suppressions a baseline does not hold).
struct Tallies {
  // One map per rule, in rule order; empty for the rules that count nothing.
  std::vector<std::unordered_map<std::string, std::uint64_t>> groups;
};

// Whether any rule counts.
bool counts_anything(std::span<const Rule> rules);

// The groups of every max rule in `suppressions`.
Tallies tally(std::span<const Rule> rules,
              std::span<const model::Suppression> suppressions,
              const PathFrame& frame);

// One sentence on what `rule` asks: its message when it has one.
std::string summary_of(const Rule& rule);

// Judges the report's suppressions by `rules` on `today` and fills its
// `policy_rules` (when there are rules) and `violations`. A max rule counts
// each group in `whole`, the suppressions it holds beyond the report's
// first: of a group over its limit, the report's suppressions past the
// limit break the rule, so those the run does not report are never blamed
// and the new ones are.
void judge(std::span<const Rule> rules, model::Report& report,
           const Tallies& whole, const PathFrame& frame, util::CivilDate today);

}  // namespace hushtally::policy
