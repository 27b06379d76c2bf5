#include "util/gitignore.h"

#include <string>
#include <unordered_map>

namespace hushtally::util {
namespace {

enum class Wild : std::uint8_t {
  match,
  no_match,
  abort_all,
  abort_to_starstar
};

bool is_glob_special(char c) {
  return c == '*' || c == '?' || c == '[' || c == '\\';
}

bool is_ascii_upper(unsigned char c) {
  return c >= 'A' && c <= 'Z';
}
bool is_ascii_lower(unsigned char c) {
  return c >= 'a' && c <= 'z';
}
bool is_ascii_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool is_ascii_alpha(unsigned char c) {
  return is_ascii_upper(c) || is_ascii_lower(c);
}
bool is_ascii_punct(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') ||
         (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// The POSIX classes of bracket expressions, ASCII only as in git; nothing
// for an unknown class name.
std::optional<bool> in_class(std::string_view name, unsigned char c) {
  if (name == "alnum") return is_ascii_alpha(c) || is_ascii_digit(c);
  if (name == "alpha") return is_ascii_alpha(c);
  if (name == "blank") return c == ' ' || c == '\t';
  if (name == "cntrl") return c < 0x20 || c == 0x7F;
  if (name == "digit") return is_ascii_digit(c);
  if (name == "graph") return c > 0x20 && c < 0x7F;
  if (name == "lower") return is_ascii_lower(c);
  if (name == "print") return c >= 0x20 && c < 0x7F;
  if (name == "punct") return is_ascii_punct(c);
  if (name == "space") return c == ' ' || c == '\t' || c == '\n' || c == '\r';
  if (name == "upper") return is_ascii_upper(c);
  if (name == "xdigit") {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') ||
           (c >= 'A' && c <= 'F');
  }
  return std::nullopt;
}

// Pattern byte at `i`, 0 past the end (patterns hold no NUL).
unsigned char at(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

// A bracket expression starting at pat[p] == '['. Leaves `p` on its closing
// ']' and tells whether it accepts `t`.
Wild match_bracket(std::string_view pat, std::size_t& p, unsigned char t,
                   WildMode mode) {
  unsigned char pc = at(pat, ++p);
  if (pc == '^') pc = '!';
  const bool negated = pc == '!';
  if (negated) pc = at(pat, ++p);
  unsigned char prev = 0;
  bool matched = false;
  do {
    if (pc == 0) return Wild::abort_all;
    if (pc == '\\') {
      pc = at(pat, ++p);
      if (pc == 0) return Wild::abort_all;
      if (t == pc) matched = true;
    } else if (pc == '-' && prev != 0 && at(pat, p + 1) != 0 &&
               at(pat, p + 1) != ']') {
      pc = at(pat, ++p);
      if (pc == '\\') {
        pc = at(pat, ++p);
        if (pc == 0) return Wild::abort_all;
      }
      if (t <= pc && t >= prev) matched = true;
      pc = 0;  // a range end cannot start another range
    } else if (pc == '[' && at(pat, p + 1) == ':') {
      const std::size_t start = p + 2;
      std::size_t end = start;
      while (at(pat, end) != 0 && at(pat, end) != ']') ++end;
      if (at(pat, end) == 0) return Wild::abort_all;
      if (end == start || at(pat, end - 1) != ':') {
        // No ":]": the '[' is an ordinary member.
        if (t == '[') matched = true;
      } else {
        const auto member = in_class(pat.substr(start, end - 1 - start), t);
        if (!member) return Wild::abort_all;
        if (*member) matched = true;
        p = end;
        pc = 0;
      }
    } else if (t == pc) {
      matched = true;
    }
    prev = pc;
    pc = at(pat, ++p);
  } while (pc != ']');
  if (matched == negated || (mode == WildMode::pathname && t == '/')) {
    return Wild::no_match;
  }
  return Wild::match;
}

// One match of a whole pattern against a whole text. Each recursive step
// matches a suffix of the pattern against a suffix of the text, so the pair
// of suffix lengths names it. With several "**" the same pair can come up
// exponentially often (a hostile ignore file would hang the walk); past a
// budget of steps every result is remembered, which bounds the work by the
// number of distinct pairs.
struct Search {
  Search(WildMode m, std::size_t size) : mode(m), text_size(size) {}

  WildMode mode;
  std::size_t text_size;
  std::size_t steps = 0;
  std::unordered_map<std::size_t, Wild> known;
};

Wild dowild(std::string_view pat, std::string_view text, Search& search);

Wild step(std::string_view pat, std::string_view text, Search& search) {
  // Enough for every ordinary pattern to finish without the table.
  constexpr std::size_t k_steps_before_memo = 1024;
  if (++search.steps <= k_steps_before_memo) return dowild(pat, text, search);
  const std::size_t key = pat.size() * (search.text_size + 1) + text.size();
  if (const auto found = search.known.find(key); found != search.known.end()) {
    return found->second;
  }
  const Wild result = dowild(pat, text, search);
  search.known.emplace(key, result);
  return result;
}

// The '*' or "**" at pat[p]; `t` is the text position it starts from.
Wild match_star(std::string_view pat, std::size_t p, std::string_view text,
                std::size_t& t, bool& consumed_slash, Search& search) {
  const WildMode mode = search.mode;
  const std::size_t first = p++;
  bool match_slash = false;
  if (at(pat, p) == '*') {
    while (at(pat, p) == '*') ++p;
    // "**" spans directories only as a whole component: at the start of the
    // pattern or after '/', and at its end or before '/'.
    const bool after_boundary = first == 0 || pat[first - 1] == '/';
    const bool before_boundary = p == pat.size() || pat[p] == '/' ||
                                 (pat[p] == '\\' && at(pat, p + 1) == '/');
    if (after_boundary && before_boundary) {
      // "**/**/" matches what one "**/" matches, and "**/**" at the end what
      // "**" does; taking the repeats as one spares a search per repeat.
      while (at(pat, p) == '/') {
        std::size_t q = p + 1;
        while (at(pat, q) == '*') ++q;
        if (q - p - 1 < 2 || (q != pat.size() && pat[q] != '/')) break;
        p = q;
      }
      // "a/**/b" also matches "a/b": try "**/" as matching nothing.
      if (at(pat, p) == '/' &&
          step(pat.substr(p + 1), text.substr(t), search) == Wild::match) {
        return Wild::match;
      }
      match_slash = true;
    }
  } else {
    match_slash = mode == WildMode::basename;
  }
  if (p == pat.size()) {
    if (!match_slash && text.find('/', t) != std::string_view::npos) {
      return Wild::no_match;
    }
    return Wild::match;
  }
  if (!match_slash && pat[p] == '/') {
    // One '*' before a slash matches the rest of one component.
    const std::size_t slash = text.find('/', t);
    if (slash == std::string_view::npos) return Wild::no_match;
    t = slash;
    consumed_slash = true;
    return Wild::match;
  }
  const std::string_view rest = pat.substr(p);
  while (t < text.size()) {
    if (!is_glob_special(rest[0])) {
      // The next literal must be in the text; skip straight to it. Where it
      // is missing, every later start fails the same way, so the search
      // ends as if each start had been tried.
      while (t < text.size() && (match_slash || text[t] != '/') &&
             text[t] != rest[0]) {
        ++t;
      }
      if (t == text.size()) return Wild::abort_all;
      if (text[t] != rest[0]) return Wild::abort_to_starstar;
    }
    const Wild result = step(rest, text.substr(t), search);
    if (result != Wild::no_match) {
      if (!match_slash || result != Wild::abort_to_starstar) return result;
    } else if (!match_slash && text[t] == '/') {
      return Wild::abort_to_starstar;
    }
    ++t;
  }
  return Wild::abort_all;
}

Wild dowild(std::string_view pat, std::string_view text, Search& search) {
  const WildMode mode = search.mode;
  std::size_t t = 0;
  for (std::size_t p = 0; p < pat.size(); ++p, ++t) {
    unsigned char pc = at(pat, p);
    if (t == text.size() && pc != '*') return Wild::abort_all;
    const unsigned char tc = at(text, t);
    switch (pc) {
      case '\\':
        pc = at(pat, ++p);
        if (tc != pc) return Wild::no_match;
        break;
      case '?':
        if (mode == WildMode::pathname && tc == '/') return Wild::no_match;
        break;
      case '*': {
        bool consumed_slash = false;
        const Wild result = match_star(pat, p, text, t, consumed_slash, search);
        if (!consumed_slash) return result;
        if (result != Wild::match) return result;
        p = pat.find('/', p);
        break;
      }
      case '[': {
        const Wild result = match_bracket(pat, p, tc, mode);
        if (result != Wild::match) return result;
        break;
      }
      default:
        if (tc != pc) return Wild::no_match;
        break;
    }
  }
  return t == text.size() ? Wild::match : Wild::no_match;
}

// Drops trailing spaces unless the last one is escaped with a backslash.
std::string_view trim_trailing_spaces(std::string_view line) {
  std::size_t keep = line.size();
  bool in_spaces = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') {
      if (!in_spaces) keep = i;
      in_spaces = true;
    } else if (line[i] == '\\') {
      if (++i == line.size()) return line;  // a lone trailing backslash
      in_spaces = false;
    } else {
      in_spaces = false;
    }
  }
  return in_spaces ? line.substr(0, keep) : line;
}

}  // namespace

std::optional<std::string> glob_problem(std::string_view pattern) {
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    if (pattern[p] == '\\') {
      ++p;
      continue;
    }
    if (pattern[p] != '[') continue;
    // A bracket gives up on a malformed expression whatever the byte it is
    // asked about, so one byte tells.
    const std::size_t open = p;
    if (match_bracket(pattern, p, 'a', WildMode::pathname) == Wild::abort_all) {
      return "the bracket expression at byte " + std::to_string(open + 1) +
             " never closes with ']' (one right after the '[' or \"[!\" is a "
             "member) or names a class that does not exist, so it matches "
             "nothing";
    }
  }
  return std::nullopt;
}

bool wildmatch(std::string_view pattern, std::string_view text, WildMode mode) {
  Search search(mode, text.size());
  return dowild(pattern, text, search) == Wild::match;
}

IgnoreList IgnoreList::parse(std::string_view text) {
  IgnoreList list;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size()
                                                         : newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    line = line.substr(0, line.find('\0'));
    line = trim_trailing_spaces(line);

    Pattern pattern;
    if (!line.empty() && line[0] == '!') {
      pattern.negated = true;
      line.remove_prefix(1);
    }
    if (!line.empty() && line.back() == '/') {
      pattern.directory_only = true;
      line.remove_suffix(1);
    }
    // An empty pattern can never match a name.
    if (line.empty()) continue;
    pattern.basename_only = line.find('/') == std::string_view::npos;
    std::size_t literal = 0;
    while (literal < line.size() && !is_glob_special(line[literal])) ++literal;
    pattern.literal_prefix = literal;
    pattern.ends_with = line[0] == '*' && line.find_first_of("*?[\\", 1) ==
                                              std::string_view::npos;
    pattern.text = std::string(line);
    list.patterns_.push_back(std::move(pattern));
  }
  return list;
}

bool IgnoreList::matches(const Pattern& pattern, std::string_view path,
                         std::string_view basename) {
  std::string_view pat = pattern.text;
  if (pattern.basename_only) {
    if (pattern.literal_prefix == pat.size()) return basename == pat;
    if (pattern.ends_with) {
      const std::string_view suffix = pat.substr(1);
      return basename.size() >= suffix.size() &&
             basename.substr(basename.size() - suffix.size()) == suffix;
    }
    return wildmatch(pat, basename, WildMode::basename);
  }
  // Anchored to the file's directory: a leading '/' only says so.
  std::size_t prefix = pattern.literal_prefix;
  if (pat[0] == '/') {
    pat.remove_prefix(1);
    --prefix;
  }
  if (prefix > 0) {
    // The text before the first wildcard is compared as is and not handed
    // to the glob matcher; a "**" right after it then counts as leading.
    if (prefix > path.size() ||
        path.substr(0, prefix) != pat.substr(0, prefix)) {
      return false;
    }
    pat.remove_prefix(prefix);
    path.remove_prefix(prefix);
    if (pat.empty() && path.empty()) return true;
  }
  return wildmatch(pat, path, WildMode::pathname);
}

IgnoreMatch IgnoreList::match(std::string_view path, std::string_view basename,
                              bool is_dir) const {
  for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it) {
    if (it->directory_only && !is_dir) continue;
    if (matches(*it, path, basename)) {
      return it->negated ? IgnoreMatch::include : IgnoreMatch::ignore;
    }
  }
  return IgnoreMatch::none;
}

IgnoreMatch IgnoreList::match(std::string_view path, bool is_dir) const {
  const std::size_t slash = path.rfind('/');
  return match(path,
               slash == std::string_view::npos ? path : path.substr(slash + 1),
               is_dir);
}

}  // namespace hushtally::util
