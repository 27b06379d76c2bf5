#include "policy/judge.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "scan/expiry.h"
#include "scan/filter.h"
#include "scan/paths.h"
#include "tools/registry.h"
#include "util/gitignore.h"
#include "util/text.h"

namespace hushtally::policy {
namespace {

using model::Suppression;

bool is_form_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool same_ascii_ci(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (util::ascii_lower(a[i]) != util::ascii_lower(b[i])) return false;
  }
  return true;
}

// Whether `text` holds `form` where neither runs on into a longer word:
// "eslint-disable" is not in "eslint-disable-next-line". ASCII letters
// compare in either case, as some tools read them ("# NOQA").
bool holds_form(std::string_view text, std::string_view form) {
  for (std::size_t i = 0; i + form.size() <= text.size(); ++i) {
    if (!same_ascii_ci(form, text.substr(i, form.size()))) continue;
    const std::size_t end = i + form.size();
    const bool starts = i == 0 || !is_form_character(text[i - 1]) ||
                        !is_form_character(form.front());
    const bool ends = end == text.size() || !is_form_character(text[end]) ||
                      !is_form_character(form.back());
    if (starts && ends) return true;
  }
  return false;
}

// The directive as written, before its justification, whose words a
// justification could otherwise supply ("@ts-expect-error: not a
// @ts-ignore"), with whitespace runs as one space.
std::string directive_text(const Suppression& s) {
  std::string_view raw = s.raw;
  if (s.reason && !s.reason->empty()) {
    const std::size_t at = raw.rfind(*s.reason);
    if (at != std::string_view::npos) raw = raw.substr(0, at);
  }
  return util::collapse_whitespace(raw);
}

// Whether gitignore patterns select `relative` (below the file's
// directory): they match it, or a directory it is in. The directories of
// the last path asked about are kept with their verdicts, and a sorted
// report's next path shares most of them, so each directory is matched
// about once.
class Selection {
 public:
  explicit Selection(const util::IgnoreList& list) : list_(&list) {}

  bool selects(std::string_view relative) {
    const std::size_t slash = relative.rfind('/');
    if (slash != std::string_view::npos &&
        selects_directory(relative.substr(0, slash))) {
      return true;
    }
    return list_->match(relative, false) == util::IgnoreMatch::ignore;
  }

 private:
  // One directory of the kept path: where its name ends in `kept_`, and
  // whether it or a directory it is in is selected.
  struct Level {
    std::size_t end;
    bool selected;
  };

  bool selects_directory(std::string_view directory) {
    // The levels `directory` shares with the kept path stay.
    std::size_t shared = 0;
    while (shared < levels_.size()) {
      const std::size_t end = levels_[shared].end;
      if (end > directory.size() ||
          (end < directory.size() && directory[end] != '/') ||
          std::string_view(kept_).substr(0, end) != directory.substr(0, end)) {
        break;
      }
      ++shared;
    }
    levels_.resize(shared);
    std::size_t end = shared == 0 ? 0 : levels_.back().end;
    kept_.assign(directory);
    while (end < directory.size()) {
      const std::size_t start = end == 0 ? 0 : end + 1;
      end = std::min(directory.find('/', start), directory.size());
      const bool selected = (!levels_.empty() && levels_.back().selected) ||
                            list_->match(directory.substr(0, end), true) ==
                                util::IgnoreMatch::ignore;
      levels_.push_back({end, selected});
    }
    return !levels_.empty() && levels_.back().selected;
  }

  const util::IgnoreList* list_;
  std::string kept_;
  std::vector<Level> levels_;
};

// What the rules read of one path, kept while the report stays on it; each
// rule's path filters are asked only when its other filters hold.
class PathFacts {
 public:
  PathFacts(std::span<const Rule> rules, const PathFrame& frame)
      : rules_(rules), frame_(frame), verdicts_(rules.size(), k_unknown) {
    for (const Rule& rule : rules) {
      paths_.emplace_back(rule.filters.path_list);
      excludes_.emplace_back(rule.filters.exclude_list);
    }
  }

  // Moves to `path`; the verdicts of the previous one are dropped.
  void move_to(std::string_view path) {
    if (filled_ && path_ == path) return;
    filled_ = true;
    path_.assign(path);
    relative_ = frame_.below_config(path);
    std::fill(verdicts_.begin(), verdicts_.end(), k_unknown);
  }

  const std::string& path() const { return path_; }
  const std::optional<std::string>& relative() const { return relative_; }

  // Whether rule `index`'s paths and exclude-paths hold for the path. A
  // file outside the directory is under none of its paths, and outside
  // every exclude-paths too.
  bool in_paths(std::size_t index) {
    if (verdicts_[index] != k_unknown) return verdicts_[index] == k_yes;
    const Filters& filters = rules_[index].filters;
    bool held = true;
    if (!filters.paths.empty()) {
      held = relative_ && paths_[index].selects(*relative_);
    }
    if (held && relative_ && !filters.exclude_paths.empty()) {
      held = !excludes_[index].selects(*relative_);
    }
    verdicts_[index] = held ? k_yes : k_no;
    return held;
  }

 private:
  static constexpr char k_unknown = 0;
  static constexpr char k_yes = 1;
  static constexpr char k_no = 2;
  std::span<const Rule> rules_;
  const PathFrame& frame_;
  std::vector<Selection> paths_;
  std::vector<Selection> excludes_;
  std::string path_;
  std::optional<std::string> relative_;
  std::vector<char> verdicts_;
  bool filled_ = false;
};

// One suppression as the filters read it; the directive text is made only
// when a rule asks for it.
struct Seen {
  const Suppression& s;
  PathFacts& path;
  bool blanket;
  std::optional<std::string> directive = std::nullopt;

  const std::string& directive_of() {
    if (!directive) directive = directive_text(s);
    return *directive;
  }
};

bool rule_patterns_hold(const Filters& filters, const Seen& seen) {
  for (const RulePattern& pattern : filters.rules) {
    if (pattern.tool && *pattern.tool != seen.s.tool) continue;
    // Naming no rule silences each rule of its tool, this one too, when
    // the pattern is of that tool.
    if (seen.blanket && (pattern.tool || !filters.tools.empty())) return true;
    for (const std::string& rule : seen.s.rules) {
      if (util::wildmatch(pattern.glob, rule, util::WildMode::basename)) {
        return true;
      }
    }
  }
  return false;
}

// For each tool, the rules whose tool and category filters admit it, in
// rule order: a suppression is held to those alone.
std::vector<std::vector<std::size_t>> rules_by_tool(
    std::span<const Rule> rules) {
  std::vector<std::vector<std::size_t>> by_tool(tools::k_tool_count);
  for (const tools::ToolInfo& tool : tools::k_tools) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const Filters& filters = rules[i].filters;
      const bool named = filters.tools.empty() ||
                         std::find(filters.tools.begin(), filters.tools.end(),
                                   tool.id) != filters.tools.end();
      const bool of_category =
          filters.categories.empty() ||
          std::find(filters.categories.begin(), filters.categories.end(),
                    tool.category) != filters.categories.end();
      if (named && of_category) by_tool[tool.id.row()].push_back(i);
    }
  }
  return by_tool;
}

// The filters but for the tool and category ones, which rules_by_tool has
// applied.
bool filters_hold(const Rule& rule, std::size_t index, Seen& seen) {
  const Filters& filters = rule.filters;
  const Suppression& s = seen.s;
  if (!filters.scopes.empty() &&
      std::find(filters.scopes.begin(), filters.scopes.end(), s.scope) ==
          filters.scopes.end()) {
    return false;
  }
  if (!filters.changes.empty() &&
      (!s.change || std::find(filters.changes.begin(), filters.changes.end(),
                              *s.change) == filters.changes.end())) {
    return false;
  }
  if (filters.blanket && *filters.blanket != seen.blanket) return false;
  if (!filters.rules.empty() && !rule_patterns_hold(filters, seen)) {
    return false;
  }
  if (!filters.directives.empty()) {
    const std::string& text = seen.directive_of();
    if (std::none_of(
            filters.directives.begin(), filters.directives.end(),
            [&](const std::string& form) { return holds_form(text, form); })) {
      return false;
    }
  }
  // Last, as the dearest: gitignore matching, once per file and rule.
  return seen.path.in_paths(index);
}

std::string number(std::uint64_t value) {
  return std::to_string(value);
}

// Why `s` breaks a rule that checks it alone, appended to `why`; false when
// it does not break it.
bool verdict(const Rule& rule, const Suppression& s, util::CivilDate today,
             std::string& why) {
  switch (rule.check) {
    case Check::require_reason: {
      if (scan::is_of_kind(s, scan::Kind::unjustified, today)) {
        why += "No reason is given.";
        return true;
      }
      const std::uint32_t length = util::count_code_points(*s.reason);
      if (length < rule.min_length) {
        why += "The reason has " + number(length) +
               (length == 1 ? " character" : " characters") +
               "; the rule asks for at least " + number(rule.min_length) + ".";
        return true;
      }
      if (rule.reason_pattern) {
        const std::optional<bool> found =
            rule.reason_pattern->search(*s.reason);
        if (!found || !*found) {
          why += found ? "The reason does not match "
                       : "The reason could not be matched in time against ";
          why += rule.reason_pattern->pattern();
          why += '.';
          return true;
        }
      }
      return false;
    }
    case Check::deny:
      why += "The policy does not allow this suppression.";
      return true;
    case Check::require_expiry: {
      const auto date = s.reason ? scan::expiry_of(*s.reason) : std::nullopt;
      if (!date) {
        why +=
            "No expiry date is given (until YYYY-MM-DD or expires "
            "YYYY-MM-DD in the reason).";
        return true;
      }
      const std::int64_t ahead =
          util::day_number(*date) - util::day_number(today);
      if (ahead < 0) {
        why += "The expiry date " + util::format_date(*date) + " has passed.";
        return true;
      }
      if (rule.max_days && ahead > *rule.max_days) {
        why += "The expiry date " + util::format_date(*date) + " is " +
               number(static_cast<std::uint64_t>(ahead)) +
               " days ahead; the rule allows at most " +
               number(*rule.max_days) + ".";
        return true;
      }
      return false;
    }
    case Check::max:
      break;
  }
  return false;
}

// The team's words after the program's, when the rule has them.
void append_message(const Rule& rule, std::string& why) {
  if (!rule.message) return;
  why += ' ';
  why += *rule.message;
}

std::string subject_of(const Filters& filters, bool plural);

// The keys of the groups a max rule counts `s` in, into `keys`: one, or one
// per rule it names.
void group_keys(const Rule& rule, const Suppression& s, const PathFacts& path,
                std::vector<std::string>& keys) {
  keys.clear();
  const std::string_view tool = tools::name_of(s.tool);
  switch (rule.per) {
    case Per::all:
      keys.emplace_back();
      return;
    case Per::tool:
      keys.emplace_back(tool);
      return;
    case Per::rule: {
      const std::size_t count = std::max<std::size_t>(s.rules.size(), 1);
      for (std::size_t i = 0; i < count; ++i) {
        std::string key(tool);
        key += '\n';
        key += s.rules.empty() ? std::string_view("*")
                               : std::string_view(s.rules[i]);
        keys.push_back(std::move(key));
      }
      return;
    }
    case Per::directory:
    case Per::file:
      break;
  }
  const std::string& file = path.relative() ? *path.relative() : path.path();
  if (rule.per == Per::file) {
    keys.push_back(file);
    return;
  }
  const std::size_t slash = file.rfind('/');
  keys.emplace_back(slash == std::string::npos
                        ? std::string_view()
                        : std::string_view(file).substr(0, slash));
}

// What a group of `rule` holds, for its message: "ruff suppressions",
// "mypy suppressions in src/app/".
std::string group_label(const Rule& rule, std::string_view key) {
  switch (rule.per) {
    case Per::all:
      return subject_of(rule.filters, true);
    case Per::tool:
      return std::string(key) + " suppressions";
    case Per::rule: {
      const std::size_t newline = key.find('\n');
      const std::string_view name = key.substr(newline + 1);
      return "suppressions of " + std::string(key.substr(0, newline)) + " " +
             (name == "*" ? std::string("(all rules)") : std::string(name));
    }
    case Per::directory:
      return key.empty() ? subject_of(rule.filters, true) + " at the top"
                         : subject_of(rule.filters, true) + " in " +
                               std::string(key) + "/";
    case Per::file:
      break;
  }
  return subject_of(rule.filters, true) + " in " + std::string(key);
}

// The subject of the summaries: "blanket ruff suppression under src/".
std::string subject_of(const Filters& filters, bool plural) {
  std::string text;
  const auto join = [&text](const auto& items, std::string_view between,
                            auto name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) text += between;
      text += name(items[i]);
    }
  };
  if (filters.blanket) text += *filters.blanket ? "blanket " : "rule-naming ";
  join(filters.changes, " or ",
       [](model::Change change) { return model::name_of(change); });
  if (!filters.changes.empty()) text += ' ';
  join(filters.scopes, " or ",
       [](model::Scope scope) { return model::name_of(scope); });
  if (!filters.scopes.empty()) text += ' ';
  join(filters.tools, " or ",
       [](model::Tool tool) { return tools::name_of(tool); });
  if (!filters.tools.empty()) text += ' ';
  join(filters.categories, " or ",
       [](tools::Category category) { return tools::name_of(category); });
  if (!filters.categories.empty()) text += "-category ";
  text += plural ? "suppressions" : "suppression";
  if (!filters.rules.empty()) {
    text += " of ";
    join(filters.rules, ", ",
         [](const RulePattern& pattern) -> const std::string& {
           return pattern.text;
         });
  }
  if (!filters.directives.empty()) {
    text += " written ";
    join(filters.directives, " or ",
         [](const std::string& form) -> const std::string& { return form; });
  }
  if (!filters.paths.empty()) {
    text += " under ";
    join(filters.paths, ", ",
         [](const std::string& path) -> const std::string& { return path; });
  }
  if (!filters.exclude_paths.empty()) {
    text += " outside ";
    join(filters.exclude_paths, ", ",
         [](const std::string& path) -> const std::string& { return path; });
  }
  return text;
}

// A max rule's count of one suppression in one group, to be judged once
// the report's whole group is known.
struct Counted {
  std::size_t suppression;
  std::size_t rule;
  std::string key;
};

// Appends the violations of the max rules, in suppression and rule order.
void judge_counts(std::span<const Rule> rules,
                  const std::vector<Counted>& counted, const Tallies& whole,
                  std::vector<model::Violation>& found) {
  std::vector<std::unordered_map<std::string, std::uint64_t>> reported(
      rules.size());
  for (const Counted& c : counted) ++reported[c.rule][c.key];
  std::vector<std::unordered_map<std::string, std::uint64_t>> seen(
      rules.size());
  std::size_t last_blamed = SIZE_MAX;
  std::size_t last_rule = SIZE_MAX;
  for (const Counted& c : counted) {
    const Rule& rule = rules[c.rule];
    const std::uint64_t in_report = reported[c.rule][c.key];
    std::uint64_t total = in_report;
    if (c.rule < whole.groups.size()) {
      const auto at = whole.groups[c.rule].find(c.key);
      if (at != whole.groups[c.rule].end()) total = std::max(total, at->second);
    }
    const std::uint64_t earlier = total - in_report;
    const std::uint64_t place = earlier + ++seen[c.rule][c.key];
    if (place <= rule.max) continue;
    // One violation per suppression and rule, for its first group over.
    if (last_blamed == c.suppression && last_rule == c.rule) continue;
    last_blamed = c.suppression;
    last_rule = c.rule;
    std::string why = "There are " + number(total) + " " +
                      group_label(rule, c.key) + "; the rule allows " +
                      number(rule.max) + ".";
    append_message(rule, why);
    found.push_back({c.suppression, c.rule, std::move(why)});
  }
}

}  // namespace

PathFrame::PathFrame(std::string cwd, std::string config_dir)
    : cwd_(std::move(cwd)) {
  if (const auto names = scan::lexical_names(config_dir)) {
    config_names_.assign(names->begin(), names->end());
  }
  // The run's directory below the file's, "" or "sub/", for the paths
  // that need no lexical work (most, as the walk writes them).
  const auto here = scan::lexical_names(cwd_);
  if (here && here->size() >= config_names_.size() &&
      std::equal(config_names_.begin(), config_names_.end(), here->begin())) {
    std::string below;
    for (std::size_t i = config_names_.size(); i < here->size(); ++i) {
      below += (*here)[i];
      below += '/';
    }
    cwd_below_ = std::move(below);
  }
}

bool PathFrame::is_plain(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    const std::string_view name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::optional<std::string> PathFrame::below_config(
    std::string_view path) const {
  if (cwd_below_ && is_plain(path)) return *cwd_below_ + std::string(path);
  const std::string absolute = path.starts_with('/')
                                   ? std::string(path)
                                   : cwd_ + "/" + std::string(path);
  const auto names = scan::lexical_names(absolute);
  if (!names || names->size() <= config_names_.size() ||
      !std::equal(config_names_.begin(), config_names_.end(), names->begin())) {
    return std::nullopt;
  }
  std::string relative;
  for (std::size_t i = config_names_.size(); i < names->size(); ++i) {
    if (!relative.empty()) relative += '/';
    relative += (*names)[i];
  }
  return relative;
}

bool counts_anything(std::span<const Rule> rules) {
  return std::any_of(rules.begin(), rules.end(),
                     [](const Rule& rule) { return rule.check == Check::max; });
}

Tallies tally(std::span<const Rule> rules,
              std::span<const model::Suppression> suppressions,
              const PathFrame& frame) {
  Tallies tallies;
  tallies.groups.resize(rules.size());
  if (!counts_anything(rules)) return tallies;
  PathFacts path(rules, frame);
  const auto by_tool = rules_by_tool(rules);
  std::vector<std::string> keys;
  for (const Suppression& s : suppressions) {
    path.move_to(s.path);
    Seen seen{s, path,
              scan::is_of_kind(s, scan::Kind::blanket, util::CivilDate{})};
    for (const std::size_t i : by_tool[s.tool.row()]) {
      if (rules[i].check != Check::max || !filters_hold(rules[i], i, seen)) {
        continue;
      }
      group_keys(rules[i], s, path, keys);
      for (std::string& key : keys) ++tallies.groups[i][key];
    }
  }
  return tallies;
}

std::string summary_of(const Rule& rule) {
  if (rule.message) return *rule.message;
  switch (rule.check) {
    case Check::require_reason: {
      std::string text =
          "Every " + subject_of(rule.filters, false) + " gives a reason";
      if (rule.min_length > 0) {
        text += " of at least " + number(rule.min_length) + " characters";
      }
      if (rule.reason_pattern) {
        text += " matching " + rule.reason_pattern->pattern();
      }
      return text + ".";
    }
    case Check::deny:
      return "No " + subject_of(rule.filters, false) + " is allowed.";
    case Check::require_expiry: {
      std::string text = "Every " + subject_of(rule.filters, false) +
                         " gives an expiry date that has not passed";
      if (rule.max_days) {
        text += ", at most " + number(*rule.max_days) + " days ahead";
      }
      return text + ".";
    }
    case Check::max:
      break;
  }
  std::string text = "At most " + number(rule.max) + " " +
                     subject_of(rule.filters, rule.max != 1);
  if (rule.per != Per::all) text += " per " + std::string(name_of(rule.per));
  return text + ".";
}

void judge(std::span<const Rule> rules, model::Report& report,
           const Tallies& whole, const PathFrame& frame,
           util::CivilDate today) {
  report.policy_rules.clear();
  report.violations.clear();
  if (rules.empty()) return;
  for (const Rule& rule : rules) {
    report.policy_rules.push_back({rule.name, summary_of(rule)});
  }
  PathFacts path(rules, frame);
  const auto by_tool = rules_by_tool(rules);
  // The max rules' violations are known only once every group is counted;
  // the others come in suppression and rule order, and the two are merged.
  std::vector<model::Violation>& found = report.violations;
  found.reserve(report.ignores.size());
  std::vector<Counted> counted;
  std::vector<std::string> keys;
  std::string why;
  // Each rule's last message, which the next violation most often repeats.
  std::vector<model::SharedPath> last_said(rules.size());
  for (std::size_t n = 0; n < report.ignores.size(); ++n) {
    const Suppression& s = report.ignores[n];
    path.move_to(s.path);
    Seen seen{s, path, scan::is_of_kind(s, scan::Kind::blanket, today)};
    for (const std::size_t i : by_tool[s.tool.row()]) {
      const Rule& rule = rules[i];
      if (!filters_hold(rule, i, seen)) continue;
      if (rule.check == Check::max) {
        group_keys(rule, s, path, keys);
        for (std::string& key : keys) counted.push_back({n, i, std::move(key)});
        continue;
      }
      why.clear();
      if (!verdict(rule, s, today, why)) continue;
      append_message(rule, why);
      model::SharedPath& said = last_said[i];
      if (said.str() != why) said = model::SharedPath(why);
      found.push_back({n, i, said});
    }
  }
  if (counted.empty()) return;
  const auto middle = static_cast<std::ptrdiff_t>(found.size());
  judge_counts(rules, counted, whole, found);
  std::inplace_merge(found.begin(), found.begin() + middle, found.end(),
                     [](const model::Violation& a, const model::Violation& b) {
                       return a.suppression != b.suppression
                                  ? a.suppression < b.suppression
                                  : a.rule < b.rule;
                     });
}

}  // namespace hushtally::policy
