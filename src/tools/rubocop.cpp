#include "tools/rubocop.h"

#include <algorithm>
#include <utility>

#include "comments/ruby.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

// Ruby's \s and \w, which its regular expressions read in ASCII.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' ||
         c == '\v';
}
bool is_word(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}
bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::size_t skip_spaces(std::string_view text, std::size_t at) {
  while (at < text.size() && is_space(text[at])) ++at;
  return at;
}

// The end of a segment `[A-Za-z]\w+` at `at`, or `at` when there is none.
std::size_t segment_end(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || !is_letter(text[at]) || !is_word(text[at + 1])) {
    return at;
  }
  std::size_t end = at + 2;
  while (end < text.size() && is_word(text[end])) ++end;
  return end;
}

// The end of a cop name at `at` (`Dept/Cop`: segments joined by `/`), or
// `at` when there is none.
std::size_t name_end(std::string_view text, std::size_t at) {
  std::size_t end = segment_end(text, at);
  if (end == at) return at;
  while (end < text.size() && text[end] == '/') {
    const std::size_t next = segment_end(text, end + 1);
    if (next == end + 1) break;
    end = next;
  }
  return end;
}

struct Mode {
  std::string_view word;
  RubocopMode mode;
};
// Longest first: `disable-next` is no `disable` with more after it.
constexpr Mode k_modes[] = {
    {"disable-next", RubocopMode::disable_next},
    {"todo-next", RubocopMode::disable_next},
    {"disable", RubocopMode::disable},
    {"enable", RubocopMode::enable},
    {"todo", RubocopMode::disable},
    {"push", RubocopMode::push},
    {"pop", RubocopMode::pop},
};

// The directive whose `#` is at `at` in `raw`, if one starts there; `end`
// is set just after what it matched.
std::optional<RubocopDirective> match_at(std::string_view raw, std::size_t at,
                                         std::string_view prefix,
                                         std::size_t& end) {
  std::size_t j = skip_spaces(raw, at + 1);
  if (raw.substr(j, prefix.size()) != prefix) return std::nullopt;
  j = skip_spaces(raw, j + prefix.size());
  if (j >= raw.size() || raw[j] != ':') return std::nullopt;
  j = skip_spaces(raw, j + 1);
  const Mode* mode = nullptr;
  for (const Mode& candidate : k_modes) {
    const std::size_t after = j + candidate.word.size();
    if (raw.substr(j, candidate.word.size()) == candidate.word &&
        (after == raw.size() || !is_word(raw[after]))) {
      mode = &candidate;
      break;
    }
  }
  if (mode == nullptr) return std::nullopt;
  RubocopDirective directive;
  directive.mode = mode->mode;
  j += mode->word.size();
  end = j;
  const std::size_t list = skip_spaces(raw, j);
  if (directive.mode == RubocopMode::pop) return directive;
  if (directive.mode == RubocopMode::push) {
    for (std::size_t k = list;
         k > end && k < raw.size() && (raw[k] == '+' || raw[k] == '-');) {
      const std::size_t name = name_end(raw, k + 1);
      if (name == k + 1) break;
      (raw[k] == '-' ? directive.push_disables : directive.push_enables)
          .emplace_back(raw.substr(k + 1, name - k - 1));
      end = name;
      const std::size_t next = skip_spaces(raw, name);
      if (next == name) break;
      k = next;
    }
    return directive;
  }
  // The other modes need their cops, after at least one blank.
  if (list == j) return std::nullopt;
  if (raw.substr(list, 3) == "all") {
    end = list + 3;
    return directive;
  }
  std::size_t k = list;
  for (;;) {
    const std::size_t name = name_end(raw, k);
    if (name == k) break;
    directive.cops.emplace_back(raw.substr(k, name - k));
    end = name;
    const std::size_t comma = skip_spaces(raw, name);
    if (comma >= raw.size() || raw[comma] != ',') break;
    k = skip_spaces(raw, comma + 1);
  }
  if (directive.cops.empty()) return std::nullopt;
  return directive;
}

// Whether a region's cop `disabled` is enabled again by `enabled`: by its
// name, its department, or one of the two unqualified and the same cop.
bool covers(std::string_view enabled, std::string_view disabled) {
  if (enabled == disabled) return true;
  if (disabled.size() > enabled.size() && disabled.starts_with(enabled) &&
      disabled[enabled.size()] == '/') {
    return true;
  }
  const std::size_t e = enabled.rfind('/');
  const std::size_t d = disabled.rfind('/');
  if ((e == k_none) == (d == k_none)) return false;
  return enabled.substr(e == k_none ? 0 : e + 1) ==
         disabled.substr(d == k_none ? 0 : d + 1);
}

// An open region and the cops of it not yet enabled again (none left of
// an `all` region but by `enable all`).
struct Region {
  std::size_t index = 0;  // in the scan's suppressions
  std::vector<std::string> left;
  bool all = false;
};

struct Push {
  std::vector<std::size_t> open_before;  // regions open at the push
  std::size_t regions = 0;               // how many were open
};

class Scan {
 public:
  Scan(const SourceFile& file, model::Tool tool, std::string_view prefix)
      : file_(file), tool_(tool), prefix_(prefix) {}

  ScanResult run();

 private:
  void directive(const comments::Comment& comment, RubocopDirective d);
  void open(model::Suppression s, const std::vector<std::string>& cops);
  void enable(const std::vector<std::string>& cops, std::uint32_t line);
  void push(const comments::Comment& comment, RubocopDirective d);
  void pop(std::uint32_t line);
  model::SuppressedRange next_statement(const comments::Comment& comment) const;

  const SourceFile& file_;
  model::Tool tool_;
  std::string_view prefix_;
  std::vector<model::Suppression> found_;
  std::vector<Region> open_;
  std::vector<Region> closed_in_frame_;  // enabled since the last push
  std::vector<Push> pushes_;
};

ScanResult Scan::run() {
  for (const comments::Comment& comment : file_.extraction.comments) {
    std::optional<RubocopDirective> d = parse_rubocop(comment.raw, prefix_);
    if (d) directive(comment, std::move(*d));
  }
  return {std::move(found_), {}};
}

void Scan::directive(const comments::Comment& comment, RubocopDirective d) {
  // After code or other comment text a directive covers its own line, and
  // only a disable does anything there.
  const bool own = comment.own_line && !d.after_text;
  if (!own && d.mode != RubocopMode::disable &&
      d.mode != RubocopMode::disable_next) {
    return;
  }
  switch (d.mode) {
    case RubocopMode::enable:
      enable(d.cops, comment.line);
      return;
    case RubocopMode::push:
      push(comment, std::move(d));
      return;
    case RubocopMode::pop:
      pop(comment.line);
      return;
    default:
      break;
  }
  model::Suppression s = suppression_from(tool_, file_, comment);
  s.rules = d.cops;
  s.reason = std::move(d.reason);
  switch (d.mode) {
    case RubocopMode::disable:
      if (!own) {
        s.scope = model::Scope::line;
        s.suppressed = this_line(comment.line);
        found_.push_back(std::move(s));
        return;
      }
      s.scope = model::Scope::block;
      s.suppressed = open_region(comment.line);
      open(std::move(s), d.cops);
      return;
    case RubocopMode::disable_next:
      s.scope = model::Scope::next_line;
      s.suppressed = next_statement(comment);
      found_.push_back(std::move(s));
      return;
    case RubocopMode::enable:
    case RubocopMode::push:
    case RubocopMode::pop:
      return;
  }
}

void Scan::open(model::Suppression s, const std::vector<std::string>& cops) {
  open_.push_back({found_.size(), cops, cops.empty()});
  found_.push_back(std::move(s));
}

void Scan::enable(const std::vector<std::string>& cops, std::uint32_t line) {
  std::size_t kept = 0;
  for (std::size_t k = 0; k < open_.size(); ++k) {
    Region& region = open_[k];
    if (cops.empty()) {
      region.left.clear();
      region.all = false;
    } else if (!region.all) {
      std::erase_if(region.left, [&](const std::string& disabled) {
        return std::any_of(cops.begin(), cops.end(), [&](const std::string& e) {
          return covers(e, disabled);
        });
      });
    }
    if (region.all || !region.left.empty()) {
      // A region that stays where it is is not moved onto itself.
      if (kept != k) open_[kept] = std::move(region);
      ++kept;
      continue;
    }
    found_[region.index].suppressed.end_line = line;
    if (!pushes_.empty()) closed_in_frame_.push_back(std::move(region));
  }
  open_.resize(kept);
}

void Scan::push(const comments::Comment& comment, RubocopDirective d) {
  Push frame;
  for (const Region& region : open_) frame.open_before.push_back(region.index);
  pushes_.push_back(std::move(frame));
  if (!d.push_enables.empty()) enable(d.push_enables, comment.line);
  if (d.push_disables.empty()) return;
  model::Suppression s = suppression_from(tool_, file_, comment);
  s.rules = d.push_disables;
  s.reason = std::move(d.reason);
  s.scope = model::Scope::block;
  s.suppressed = open_region(comment.line);
  open(std::move(s), d.push_disables);
}

// What the push saved comes back: regions opened since close, and those
// enabled since open again.
void Scan::pop(std::uint32_t line) {
  if (pushes_.empty()) return;
  const Push frame = std::move(pushes_.back());
  pushes_.pop_back();
  const auto was_open = [&](std::size_t index) {
    return std::find(frame.open_before.begin(), frame.open_before.end(),
                     index) != frame.open_before.end();
  };
  std::vector<Region> kept;
  for (Region& region : open_) {
    if (was_open(region.index)) {
      kept.push_back(std::move(region));
    } else {
      found_[region.index].suppressed.end_line = line;
    }
  }
  std::vector<Region> still_closed;
  for (Region& region : closed_in_frame_) {
    if (!was_open(region.index)) {
      still_closed.push_back(std::move(region));
      continue;
    }
    model::Suppression& s = found_[region.index];
    s.suppressed.end_line = std::nullopt;
    region.left = s.rules;
    region.all = s.rules.empty();
    kept.push_back(std::move(region));
  }
  closed_in_frame_ =
      pushes_.empty() ? std::vector<Region>{} : std::move(still_closed);
  open_ = std::move(kept);
}

// The statement a disable-next stands before: past the comment lines after
// it, none if a blank line or the end comes first.
model::SuppressedRange Scan::next_statement(
    const comments::Comment& comment) const {
  const std::string_view text = file_.text;
  const auto start = static_cast<std::size_t>(comment.raw.data() - text.data());
  std::size_t feed = text.find('\n', start + comment.raw.size());
  std::uint32_t line = comment.end_line;
  while (feed != k_none) {
    line = util::saturating_add(line, 1);
    std::size_t first = feed + 1;
    while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) {
      ++first;
    }
    const std::size_t end = std::min(text.find('\n', first), text.size());
    const std::string_view rest = text.substr(first, end - first);
    if (rest.empty() || rest == "\r") break;
    if (rest[0] != '#') {
      const std::optional<std::uint32_t> last =
          comments::ruby_statement_end(text, first, line);
      return {line, last};
    }
    feed = end < text.size() ? end : k_none;
  }
  return next_line(comment.end_line);
}

}  // namespace

std::optional<RubocopDirective> parse_rubocop(std::string_view raw,
                                              std::string_view prefix) {
  for (std::size_t at = raw.find('#'); at != k_none;
       at = raw.find('#', at + 1)) {
    std::size_t end = 0;
    std::optional<RubocopDirective> d = match_at(raw, at, prefix, end);
    if (!d) continue;
    const std::string_view before = raw.substr(0, at);
    if (!before.empty() && before.find_first_not_of("# \t\r\n\f\v") == k_none &&
        before.front() == '#') {
      return std::nullopt;
    }
    d->after_text = !before.empty();
    const std::size_t tail = skip_spaces(raw, end);
    if (raw.substr(tail, 2) == "--") {
      // To the line's end: an `=begin` document goes on past it.
      const std::size_t feed = raw.find('\n', tail);
      d->reason = normalize_reason(
          raw.substr(tail + 2, feed == k_none ? k_none : feed - tail - 2));
    }
    return d;
  }
  return std::nullopt;
}

ScanResult RubocopScanner::scan(const SourceFile& file) const {
  return Scan(file, tool_id("rubocop"), "rubocop").run();
}

ScanResult StandardScanner::scan(const SourceFile& file) const {
  return Scan(file, tool_id("standard"), "standard").run();
}

}  // namespace hushtally::tools
