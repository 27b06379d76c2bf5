#include "policy/judge.h"

#include <algorithm>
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
// directory): they match it, or a directory it is in.
bool selects(const util::IgnoreList& list, std::string_view relative) {
  for (std::size_t slash = relative.find('/'); slash != std::string::npos;
       slash = relative.find('/', slash + 1)) {
    if (list.match(relative.substr(0, slash), true) ==
        util::IgnoreMatch::ignore) {
      return true;
    }
  }
  return list.match(relative, false) == util::IgnoreMatch::ignore;
}

// What the rules read of one path, kept while the report stays on it.
struct PathFacts {
  std::string path;
  std::optional<std::string> relative;
  std::vector<char> in_paths;  // per rule: its path filters hold
};

class PathCache {
 public:
  PathCache(std::span<const Rule> rules, const PathFrame& frame)
      : rules_(rules), frame_(frame) {}

  const PathFacts& facts_of(std::string_view path) {
    if (filled_ && facts_.path == path) return facts_;
    filled_ = true;
    facts_.path = std::string(path);
    facts_.relative = frame_.below_config(path);
    facts_.in_paths.assign(rules_.size(), 1);
    for (std::size_t i = 0; i < rules_.size(); ++i) {
      const Filters& filters = rules_[i].filters;
      if (filters.paths.empty() && filters.exclude_paths.empty()) continue;
      const bool held = facts_.relative &&
                        (filters.paths.empty() ||
                         selects(filters.path_list, *facts_.relative)) &&
                        (filters.exclude_paths.empty() ||
                         !selects(filters.exclude_list, *facts_.relative));
      // A file outside the directory is under none of its paths; it is
      // outside every exclude-paths too.
      facts_.in_paths[i] = held || (!facts_.relative && filters.paths.empty());
    }
    return facts_;
  }

 private:
  std::span<const Rule> rules_;
  const PathFrame& frame_;
  PathFacts facts_;
  bool filled_ = false;
};

// One suppression as the filters read it; the directive text is made only
// when a rule asks for it.
struct Seen {
  const Suppression& s;
  const PathFacts& path;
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

bool filters_hold(const Rule& rule, std::size_t index, Seen& seen) {
  const Filters& filters = rule.filters;
  const Suppression& s = seen.s;
  if (!seen.path.in_paths[index]) return false;
  if (!filters.tools.empty() &&
      std::find(filters.tools.begin(), filters.tools.end(), s.tool) ==
          filters.tools.end()) {
    return false;
  }
  if (!filters.categories.empty() &&
      std::find(filters.categories.begin(), filters.categories.end(),
                tools::category_of(s.tool)) == filters.categories.end()) {
    return false;
  }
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
  return true;
}

std::string number(std::uint64_t value) {
  return std::to_string(value);
}

// Why `s` breaks a rule that checks it alone; nothing when it does not.
std::optional<std::string> verdict(const Rule& rule, const Suppression& s,
                                   util::CivilDate today) {
  switch (rule.check) {
    case Check::require_reason: {
      if (scan::is_of_kind(s, scan::Kind::unjustified, today)) {
        return std::string("No reason is given.");
      }
      const std::uint32_t length = util::count_code_points(*s.reason);
      if (length < rule.min_length) {
        return "The reason has " + number(length) +
               (length == 1 ? " character" : " characters") +
               "; the rule asks for at least " + number(rule.min_length) + ".";
      }
      if (rule.reason_pattern) {
        const std::optional<bool> found =
            rule.reason_pattern->search(*s.reason);
        if (!found) {
          return "The reason could not be matched against " +
                 rule.reason_pattern->pattern() + " in time.";
        }
        if (!*found) {
          return "The reason does not match " + rule.reason_pattern->pattern() +
                 ".";
        }
      }
      return std::nullopt;
    }
    case Check::deny:
      return std::string("The policy does not allow this suppression.");
    case Check::require_expiry: {
      const auto date = s.reason ? scan::expiry_of(*s.reason) : std::nullopt;
      if (!date) {
        return std::string(
            "No expiry date is given (until YYYY-MM-DD or expires "
            "YYYY-MM-DD in the reason).");
      }
      const std::int64_t ahead =
          util::day_number(*date) - util::day_number(today);
      if (ahead < 0) {
        return "The expiry date " + util::format_date(*date) + " has passed.";
      }
      if (rule.max_days && ahead > *rule.max_days) {
        return "The expiry date " + util::format_date(*date) + " is " +
               number(static_cast<std::uint64_t>(ahead)) +
               " days ahead; the rule allows at most " +
               number(*rule.max_days) + ".";
      }
      return std::nullopt;
    }
    case Check::max:
      break;
  }
  return std::nullopt;
}

struct Group {
  std::string key;
  std::string label;  // "ruff suppressions", "suppressions in src/app"
};

std::string_view rule_name_of(const Suppression& s, std::size_t i) {
  return s.rules.empty() ? std::string_view("*") : std::string_view(s.rules[i]);
}

std::string subject_of(const Filters& filters, bool plural);

// The groups a max rule counts `s` in: one, or one per rule it names.
std::vector<Group> groups_of(const Rule& rule, const Suppression& s,
                             const PathFacts& path) {
  const std::string_view tool = tools::name_of(s.tool);
  switch (rule.per) {
    case Per::all:
      return {{"", subject_of(rule.filters, true)}};
    case Per::tool:
      return {{std::string(tool), std::string(tool) + " suppressions"}};
    case Per::rule: {
      std::vector<Group> groups;
      const std::size_t count = std::max<std::size_t>(s.rules.size(), 1);
      for (std::size_t i = 0; i < count; ++i) {
        const std::string_view name = rule_name_of(s, i);
        std::string key(tool);
        key += '\n';
        key += name;
        groups.push_back(
            {std::move(key), "suppressions of " + std::string(tool) + " " +
                                 (s.rules.empty() ? std::string("(all rules)")
                                                  : std::string(name))});
      }
      return groups;
    }
    case Per::directory:
    case Per::file:
      break;
  }
  const std::string subject = subject_of(rule.filters, true);
  const std::string file = path.relative ? *path.relative : path.path;
  if (rule.per == Per::file) return {{file, subject + " in " + file}};
  const std::size_t slash = file.rfind('/');
  std::string directory =
      slash == std::string::npos ? std::string() : file.substr(0, slash);
  std::string label = directory.empty() ? subject + " at the top"
                                        : subject + " in " + directory + "/";
  return {{std::move(directory), std::move(label)}};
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

struct Found {
  std::size_t suppression;
  std::size_t rule;
  std::string why;
};

// A max rule's count of one suppression in one group, to be judged once
// the report's whole group is known.
struct Counted {
  std::size_t suppression;
  std::size_t rule;
  Group group;
};

void judge_counts(std::span<const Rule> rules,
                  const std::vector<Counted>& counted, const Tallies& whole,
                  std::vector<Found>& found) {
  std::vector<std::unordered_map<std::string, std::uint64_t>> reported(
      rules.size());
  for (const Counted& c : counted) ++reported[c.rule][c.group.key];
  std::vector<std::unordered_map<std::string, std::uint64_t>> seen(
      rules.size());
  std::size_t last_blamed = SIZE_MAX;
  std::size_t last_rule = SIZE_MAX;
  for (const Counted& c : counted) {
    const Rule& rule = rules[c.rule];
    const std::uint64_t in_report = reported[c.rule][c.group.key];
    std::uint64_t total = in_report;
    if (c.rule < whole.groups.size()) {
      const auto at = whole.groups[c.rule].find(c.group.key);
      if (at != whole.groups[c.rule].end()) total = std::max(total, at->second);
    }
    const std::uint64_t earlier = total - in_report;
    const std::uint64_t place = earlier + ++seen[c.rule][c.group.key];
    if (place <= rule.max) continue;
    // One violation per suppression and rule, for its first group over.
    if (last_blamed == c.suppression && last_rule == c.rule) continue;
    last_blamed = c.suppression;
    last_rule = c.rule;
    found.push_back({c.suppression, c.rule,
                     "There are " + number(total) + " " + c.group.label +
                         "; the rule allows " + number(rule.max) + "."});
  }
}

}  // namespace

PathFrame::PathFrame(std::string cwd, std::string config_dir)
    : cwd_(std::move(cwd)) {
  if (const auto names = scan::lexical_names(config_dir)) {
    config_names_.assign(names->begin(), names->end());
  }
}

std::optional<std::string> PathFrame::below_config(
    std::string_view path) const {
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
  PathCache paths(rules, frame);
  for (const Suppression& s : suppressions) {
    Seen seen{s, paths.facts_of(s.path),
              scan::is_of_kind(s, scan::Kind::blanket, util::CivilDate{})};
    for (std::size_t i = 0; i < rules.size(); ++i) {
      if (rules[i].check != Check::max || !filters_hold(rules[i], i, seen)) {
        continue;
      }
      for (Group& group : groups_of(rules[i], s, seen.path)) {
        ++tallies.groups[i][group.key];
      }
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
  PathCache paths(rules, frame);
  std::vector<Found> found;
  std::vector<Counted> counted;
  for (std::size_t n = 0; n < report.ignores.size(); ++n) {
    const Suppression& s = report.ignores[n];
    Seen seen{s, paths.facts_of(s.path),
              scan::is_of_kind(s, scan::Kind::blanket, today)};
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const Rule& rule = rules[i];
      if (!filters_hold(rule, i, seen)) continue;
      if (rule.check == Check::max) {
        for (Group& group : groups_of(rule, s, seen.path)) {
          counted.push_back({n, i, std::move(group)});
        }
      } else if (auto why = verdict(rule, s, today)) {
        found.push_back({n, i, std::move(*why)});
      }
    }
  }
  judge_counts(rules, counted, whole, found);
  std::stable_sort(
      found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.suppression != b.suppression ? a.suppression < b.suppression
                                              : a.rule < b.rule;
      });
  for (Found& f : found) {
    const Rule& rule = rules[f.rule];
    std::string message = std::move(f.why);
    if (rule.message) message += " " + *rule.message;
    report.violations.push_back({f.suppression, rule.name, std::move(message)});
  }
}

}  // namespace hushtally::policy
