// Git's ignore rules without git: the pattern syntax and matching of
// .gitignore files (also used for .ignore and the exclude files). Pure text
// functions; the walker does the reading. Matching is byte-wise and
// case-sensitive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::util {

enum class WildMode : std::uint8_t {
  basename,  // '*' and '?' match any byte
  pathname,  // '*', '?' and brackets never match '/'; "**" spans directories
};

// Git's glob match of the whole `text` against `pattern`: `*`, `?`, bracket
// expressions (`[a-c]`, `[!a]`, `[^a]`, `[]a]`, `[[:alpha:]]`), backslash
// escapes, and in pathname mode `**` standing between slashes or at either
// end. A malformed bracket expression matches nothing.
bool wildmatch(std::string_view pattern, std::string_view text, WildMode mode);

// Why `pattern` can match no text at all, whatever it is compared with: a
// bracket expression that never closes ("src/[ab") or names an unknown
// class ("[[:letter:]]"), which git's matcher gives up on. Nothing when the
// pattern is sound.
std::optional<std::string> glob_problem(std::string_view pattern);

enum class IgnoreMatch : std::uint8_t { none, ignore, include };

// The patterns of one ignore file. Paths are relative to the file's
// directory, '/'-separated, with no leading or trailing slash.
class IgnoreList {
 public:
  // Never fails: every line is a pattern, a comment or blank. A UTF-8 byte
  // order mark, CR before LF and a NUL (ending its line) are handled as git
  // does.
  static IgnoreList parse(std::string_view text);

  bool empty() const { return patterns_.empty(); }

  // The verdict of the last pattern matching `path` (whose last component is
  // `basename`); `none` when no pattern matches.
  IgnoreMatch match(std::string_view path, std::string_view basename,
                    bool is_dir) const;
  IgnoreMatch match(std::string_view path, bool is_dir) const;

 private:
  struct Pattern {
    std::string text;  // without the leading '!' and the trailing '/'
    std::size_t literal_prefix = 0;  // bytes before the first glob character
    bool negated = false;
    bool directory_only = false;  // written with a trailing '/'
    bool basename_only = false;   // no '/' inside: matches the last component
    bool ends_with = false;       // "*literal": a suffix test is enough
  };
  static bool matches(const Pattern& pattern, std::string_view path,
                      std::string_view basename);

  std::vector<Pattern> patterns_;
};

}  // namespace hushtally::util
