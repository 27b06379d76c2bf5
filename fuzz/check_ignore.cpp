#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "checker.h"
#include "checks.h"
#include "util/git_config.h"
#include "util/git_index.h"
#include "util/gitignore.h"

namespace hushtally::fuzz {
namespace {

using util::IgnoreList;
using util::IgnoreMatch;
using util::WildMode;

// A pattern that matches exactly `text`: every byte escaped.
std::string escaped(std::string_view text) {
  // Behind a backslash `*` and `[` lose their meaning, and in an ignore file so do a leading `!`
  // or `#` and a trailing space. `a*` becomes `\a\*`.
  std::string out;
  for (const char c : text) {
    out += '\\';
    out += c;
  }
  return out;
}

// `text` made into what the ignore rules are asked about: no line breaks
// or NULs (an ignore file cannot hold them in a pattern), no empty
// component, no slash at either end.
std::string as_relative_path(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n' || c == '\r' || c == '\0') continue;
    // Looks at what has been kept, not at the previous input byte, so slashes parted only by
    // dropped characters merge too: `/a/\n/b/` gives `a/b/` here and `a/b` after the loop below.
    if (c == '/' && (out.empty() || out.back() == '/')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

// A git configuration value written so that the reader must give it back.
std::string config_quoted(std::string_view value) {
  // The quotes keep outer spaces and the comment characters `#` and `;` part of the value.
  std::string out = "\"";
  for (const char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      default:
        out += c;
        break;
    }
  }
  return out + '"';
}

void check_wildmatch(Checker& check, std::string_view pattern,
                     std::string_view text) {
  check.about("wildmatch");
  // Any pattern, any text: it must return, the same way twice.
  // A pattern glob_problem finds fault with matches nothing at all.
  const bool faulty = util::glob_problem(pattern).has_value();
  for (const WildMode mode : {WildMode::basename, WildMode::pathname}) {
    check.expect(util::wildmatch(pattern, text, mode) ==
                     util::wildmatch(pattern, text, mode),
                 "matching is deterministic");
    check.expect(!faulty || !util::wildmatch(pattern, text, mode),
                 "a faulty glob matches nothing");
    check.expect(util::wildmatch(escaped(text), text, mode),
                 "an escaped text matches itself");
  }
  check.expect(util::wildmatch("*", text, WildMode::basename),
               "* matches anything in basename mode");
  check.expect(util::wildmatch("**", text, WildMode::pathname),
               "** matches anything in pathname mode");
  check.expect(util::wildmatch("*", text, WildMode::pathname) ==
                   (text.find('/') == std::string_view::npos),
               "* matches one component in pathname mode");
}

void check_ignore_list(Checker& check, std::string_view file_text,
                       std::string_view text, bool is_dir) {
  check.about("ignore list");
  const IgnoreList given = IgnoreList::parse(file_text);
  check.expect(given.match(text, is_dir) == given.match(text, is_dir),
               "matching is deterministic");
  const std::string path = as_relative_path(text);
  // A text such as `//` leaves no path, and an empty literal would be a blank line, which holds no
  // rule.
  if (path.empty()) return;
  check.expect(
      IgnoreList::parse("*").match(path, is_dir) == IgnoreMatch::ignore,
      "* ignores every path");
  const std::string literal = escaped(path);
  check.expect(
      IgnoreList::parse(literal).match(path, is_dir) == IgnoreMatch::ignore,
      "an escaped path ignores itself");
  // The last matching rule decides in an ignore file, so the `!` line must win over `*`.
  check.expect(IgnoreList::parse("*\n!" + literal).match(path, is_dir) ==
                   IgnoreMatch::include,
               "a later negation re-includes it");
  check.expect(IgnoreList::parse(literal + "/").match(path, is_dir) ==
                   (is_dir ? IgnoreMatch::ignore : IgnoreMatch::none),
               "a trailing slash matches directories only");
}

void check_config(Checker& check, std::string_view config,
                  std::string_view value) {
  check.about("excludes file setting");
  const auto any = util::excludes_file_setting(config, std::string("/home"));
  check.expect(any == util::excludes_file_setting(config, std::string("/home")),
               "reading is deterministic");
  const std::string written =
      "[core]\n\texcludesFile = " + config_quoted(value) + "\n";
  const auto read = util::excludes_file_setting(written, std::nullopt);
  // With no home directory given, `~` and `~/x` cannot be expanded and must read as no setting.
  // `~x` and an empty value must come back unchanged.
  const bool needs_home = value == "~" || value.starts_with("~/");
  check.expect(needs_home ? !read : read == value,
               "a quoted value reads back as written");
}

// Any bytes as an index file: the reader returns, the same way twice, and
// a set it returns answers questions about any path.
void check_git_index(Checker& check, std::string_view bytes,
                     std::string_view path) {
  check.about("git index");
  const auto first = util::parse_git_index(bytes);
  const auto second = util::parse_git_index(bytes);
  check.expect(first.ok() == second.ok(), "reading is deterministic");
  if (!first.ok() || !second.ok()) return;
  check.expect(first.value().size() == second.value().size(),
               "reading is deterministic");
  const bool holds = first.value().contains(path);
  check.expect(holds == second.value().contains(path),
               "lookups are deterministic");
  (void)first.value().holds_below(path);
  (void)first.value().is_gitlink(path);
}

}  // namespace

Verdict check_ignore(std::string_view data) {
  if (data.empty()) return std::nullopt;
  const auto flags = static_cast<unsigned char>(data[0]);
  data.remove_prefix(1);
  const std::size_t split = data.find('\0');
  const std::string_view pattern = data.substr(0, split);
  const std::string_view text = split == std::string_view::npos
                                    ? std::string_view()
                                    : data.substr(split + 1);
  Checker check;
  check_wildmatch(check, pattern, text);
  check_ignore_list(check, pattern, text, (flags & 1) != 0);
  check_config(check, pattern, text);
  check_git_index(check, data, text);
  return std::move(check).verdict();
}

}  // namespace hushtally::fuzz
