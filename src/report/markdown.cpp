#include "report/markdown.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "comments/languages.h"
#include "report/controls.h"
#include "report/findings.h"
#include "report/values.h"
#include "scan/language.h"
#include "tools/registry.h"
#include "util/lines.h"
#include "util/text.h"

namespace hushtally::report {
namespace {

using model::Language;
using model::Report;
using model::Scope;
using model::Suppression;

// Limits the excerpt of a whole file or of a range of lines. A single suppressed line is shown
// with k_context_lines on either side instead, 5 lines at most.
constexpr std::uint32_t k_excerpt_limit = 10;
constexpr std::uint32_t k_context_lines = 2;
constexpr std::size_t k_min_fence = 3;
constexpr std::size_t k_short_sha = 7;
constexpr std::string_view k_em_dash = " \xE2\x80\x94 ";
constexpr std::string_view k_word_joiner = "\xE2\x81\xA0";
// The most the overflow line takes, with the blank line before it and two
// 20-digit numbers.
constexpr std::size_t k_overflow_room = 80;

void append_number(std::string& out, std::uint64_t value) {
  char buffer[20];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

std::size_t digit_count(std::uint32_t value) {
  // Starts at 1 so that 0 counts as one digit; 9 gives 1 and 10 gives 2.
  std::size_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// "1 suppression", "2 suppressions".
void append_count(std::string& out, std::size_t count, std::string_view word) {
  append_number(out, count);
  out += ' ';
  out += word;
  if (count != 1) out += 's';
}

bool is_ascii_alphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

bool is_control(char c) {
  // Where plain char is signed, the bytes of a multi-byte UTF-8 character are negative and would
  // pass the `< 0x20` test without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// Scanned text placed on an entry or error line: every control character,
// line feed and carriage return included, becomes U+FFFD so the text can
// never start a markdown line of its own, nor reach a terminal as a control.
std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_controls_replaced(out, text);
  return out;
}

std::size_t longest_backtick_run(std::string_view text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// A code span that stays one span whatever backticks `text` holds: the
// delimiter is longer than any run inside, and a space pads it away from a
// backtick at either end (the renderer strips that space again).
void append_code_span(std::string& out, std::string_view text) {
  const std::size_t run = longest_backtick_run(text);
  if (run == 0) {
    out += '`';
    out += text;
    out += '`';
    return;
  }
  const std::string delimiter(run + 1, '`');
  // The text cannot be empty here, because it holds at least one backtick, so front() and back()
  // are valid. A text of one backtick and "x" gets a delimiter of two backticks and a space at
  // both ends.
  const bool pad = text.front() == '`' || text.back() == '`';
  out += delimiter;
  if (pad) out += ' ';
  out += text;
  if (pad) out += ' ';
  out += delimiter;
}

// Adds one line feed at most, so it makes a blank line only when `out` already ends its last line,
// as the callers see to.
void ensure_blank_line(std::string& out) {
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\n\n") != 0) {
    out += '\n';
  }
}

std::string change_summary(const Report& report) {
  const std::size_t n = report.ignores.size();
  std::size_t edited = 0;
  std::size_t widened = 0;
  std::size_t covering = 0;
  bool any_change = false;
  for (const Suppression& s : report.ignores) {
    if (!s.change) continue;
    any_change = true;
    if (*s.change == model::Change::justification_edited) ++edited;
    if (*s.change == model::Change::widened) ++widened;
    if (*s.change == model::Change::covers_added_lines) ++covering;
  }
  std::string text;
  if (!any_change) {
    append_count(text, n, "suppression");
    return text;
  }
  const auto append_part = [&text](std::size_t count, std::string_view noun,
                                   std::string_view what) {
    if (count == 0) return;
    if (!text.empty()) text += ", ";
    append_count(text, count, noun);
    text += what;
  };
  append_part(n - edited - widened - covering, "suppression", " added");
  append_part(edited, "justification", " edited");
  append_part(widened, "suppression", " widened");
  append_part(covering, "suppression", " covering added lines");
  return text;
}

std::string summary(const Report& report) {
  std::string text = change_summary(report);
  if (!report.policy_rules.empty()) {
    text += ", " + violation_count(report.violations.size());
  }
  return text;
}

// What locations and the footer point at: `sha` is set when it passes its
// check, `repo` only when both do (a link needs both).
struct Links {
  std::string_view base;
  std::optional<std::string_view> repo;
  std::optional<std::string_view> sha;
};

// The result holds views into `options` and `base`, so both must outlive it. A repository that
// passes its check is still ignored when the commit does not, since a link to a file needs both.
Links links_for(const MarkdownOptions& options, std::string_view base) {
  Links links{base, std::nullopt, std::nullopt};
  const bool sha_ok =
      options.github_sha && validate_commit_sha(*options.github_sha).ok();
  if (sha_ok) links.sha = *options.github_sha;
  if (sha_ok && options.github_repo &&
      validate_owner_repo(*options.github_repo).ok()) {
    links.repo = *options.github_repo;
  }
  return links;
}

// Scanned text outside a code span: one line, markdown escaped, mentions
// neutralized.
std::string inline_text(std::string_view text) {
  return neutralize_mentions(escape_markdown(one_line(text)));
}

void append_location(std::string& out, const Suppression& s, const Links& links,
                     const Locations& locations) {
  // A notebook's place is its cell's and line's in it; a link still goes
  // to the line of the file.
  const auto append_place = [&s](std::string& spot) {
    spot += ':';
    if (s.cell) {
      spot += "cell ";
      append_number(spot, s.cell->cell);
      spot += ':';
      append_number(spot, s.cell->line);
    } else {
      append_number(spot, s.line);
    }
  };
  if (!links.repo) {
    std::string spot = one_line(s.path);
    append_place(spot);
    append_code_span(out, spot);
    return;
  }
  // The link and its text name the file as the code host does.
  const std::string host_path = locations.of(s.path);
  std::string spot = host_path;
  append_place(spot);
  out += '[';
  out += inline_text(spot);
  out += "](";
  out += links.base;
  out += *links.repo;
  out += "/blob/";
  out += *links.sha;
  out += '/';
  out += util::percent_encode_path(host_path);
  out += "#L";
  append_number(out, s.line);
  out += ')';
}

void append_entry_line(std::string& out, const Suppression& s,
                       const Links& links, const Locations& locations) {
  out += "- **";
  out += tools::name_of(s.tool);
  out += ' ';
  if (s.rules.empty()) {
    out += "(all rules)";
  } else {
    for (std::size_t i = 0; i < s.rules.size(); ++i) {
      if (i > 0) out += ", ";
      out += inline_text(s.rules[i]);
    }
  }
  out += "**";
  if (s.scope == Scope::config) {
    out += " _(configuration";
    for (std::size_t i = 0; i < s.files.size(); ++i) {
      out += i == 0 ? " for " : ", ";
      out += inline_text(s.files[i]);
    }
    out += ")_";
  }
  if (s.change == model::Change::justification_edited) {
    out += " _(justification edited)_";
  } else if (s.change == model::Change::widened && s.scope == Scope::config) {
    out += " _(widened to more files)_";
  } else if (s.change == model::Change::widened) {
    out += " _(widened by ";
    out += lines_text(s.newly_silenced);
    out += ": it now silences ";
    out += reach_text(s.suppressed);
    out += ")_";
  } else if (s.change == model::Change::covers_added_lines) {
    out += " _(silences ";
    out += std::to_string(s.newly_silenced);
    out += s.newly_silenced == 1 ? " added line)_" : " added lines)_";
  }
  out += k_em_dash;
  if (s.reason) {
    out += '_';
    out += inline_text(*s.reason);
    out += '_';
  } else {
    out += "_no reason given_";
  }
  out += k_em_dash;
  append_location(out, s, links, locations);
  out += '\n';
}

// The lines one excerpt shows, chosen from the suppression and the file's
// line count alone.
struct Window {
  std::uint32_t first = 1;
  std::uint32_t last = 1;
  std::uint32_t marked_line = 0;  // 0: no single-line marker
  std::uint32_t suppressed = 0;
};

// `line_count` must be at least 1, or the file case would end before it starts and the loops in
// append_excerpt, which stop on equality, would run past it. Returns nothing when the suppressed
// range starts outside the file.
std::optional<Window> choose_window(const Suppression& s,
                                    std::uint32_t line_count) {
  if (s.scope == Scope::file) {
    return Window{1, std::min(k_excerpt_limit, line_count), 0, line_count};
  }
  const std::uint32_t start = s.suppressed.start_line;
  if (start == 0 || start > line_count) return std::nullopt;
  // A missing end means up to the last line. The clamp moves an end before `start` to `start` and
  // one past the file to its last line; it needs `start <= line_count`, which the check above
  // ensures.
  const std::uint32_t end =
      std::clamp(s.suppressed.end_line.value_or(line_count), start, line_count);
  if (end == start) {
    const std::uint32_t first =
        start > k_context_lines ? start - k_context_lines : 1;
    const std::uint32_t last =
        std::min(util::saturating_add(start, k_context_lines), line_count);
    return Window{first, last, start, 1};
  }
  return Window{start,
                std::min(util::saturating_add(start, k_excerpt_limit - 1), end),
                0, end - start + 1};
}

std::string_view info_string(Language language) {
  return language == Language::other ? std::string_view()
                                     : comments::info_of(language).fence;
}

// Speaks up when the excerpt is shorter than what is suppressed, and for a whole file in either
// case. A range of up to 10 lines is shown in full and needs no note.
void append_note(std::string& out, const Suppression& s, const Window& w) {
  if (s.scope == Scope::file) {
    if (w.suppressed <= k_excerpt_limit) {
      out += "  _the whole file is suppressed._\n\n";
      return;
    }
    out += "  _the whole file is suppressed; showing its first ";
  } else {
    if (w.suppressed <= k_excerpt_limit) return;
    out += "  _showing the first ";
  }
  append_number(out, k_excerpt_limit);
  out += " of ";
  append_number(out, w.suppressed);
  out += s.scope == Scope::file ? " lines._\n\n" : " suppressed lines._\n\n";
}

// A lone carriage return is a line ending to a markdown reader: left in a
// shown line it would end the list item, and the code block with it. Other
// controls, ESC above all, must not reach a terminal the report is printed
// on. Tabs are code.
void append_code_text(std::string& out, std::string_view text) {
  append_controls_replaced(out, text, "\t");
}

void append_excerpt(std::string& out, const Suppression& s, const Window& w,
                    const util::LineIndex& lines, Language language) {
  // Counting up to `last` inclusive: a plain `k <= last` would never end
  // when last is the largest u32.
  std::size_t run = 0;
  for (std::uint32_t k = w.first;; ++k) {
    run = std::max(run, longest_backtick_run(lines[k - 1]));
    if (k == w.last) break;
  }
  // One backtick more than the longest run in the shown lines, so no line of the code can close
  // the block early. A run of three gives a fence of four.
  const std::string fence(std::max(k_min_fence, run + 1), '`');
  const std::size_t width = digit_count(w.last);

  // The indent of two spaces, here and on the lines below, keeps the block inside the list item
  // that the entry line opened with "- ".
  out += "\n  <details>\n  <summary>suppressed code</summary>\n\n";
  append_note(out, s, w);
  out += "  ";
  out += fence;
  out += info_string(language);
  out += '\n';
  for (std::uint32_t k = w.first;; ++k) {
    out += "  ";
    if (w.marked_line != 0) out += k == w.marked_line ? "> " : "  ";
    out.append(width - digit_count(k), ' ');
    append_number(out, k);
    const std::string_view text = util::trim_end(lines[k - 1]);
    // An empty line ends at the bar, without a trailing space.
    if (text.empty()) {
      out += " |\n";
    } else {
      out += " | ";
      append_code_text(out, text);
      out += '\n';
    }
    if (k == w.last) break;
  }
  out += "  ";
  out += fence;
  out += "\n\n  </details>\n\n";
}

void append_overflow_line(std::string& out, std::size_t total,
                          std::size_t shown) {
  // Ends the list or code block before it, so the line becomes a paragraph of its own. With 50 of
  // 120 shown it says that 70 more are not shown.
  ensure_blank_line(out);
  out += "_\xE2\x80\xA6 and ";
  append_number(out, total - shown);
  out += " more not shown (";
  append_number(out, total);
  out += " total)._\n";
}

// The "Policy violations" section: one line per broken rule, the rule, why
// and where, at most `most` of them in at most `budget` bytes. A policy
// that finds nothing says so.
std::string violations_section(const Report& report, const Links& links,
                               const Locations& locations, std::size_t most,
                               std::size_t budget) {
  if (report.policy_rules.empty()) return {};
  if (report.violations.empty()) {
    return "No suppression breaks a rule of the policy.\n\n";
  }
  std::string out = "#### Policy violations\n\n";
  std::size_t shown = 0;
  std::string item;
  for (const model::Violation& violation : report.violations) {
    if (shown == most) break;
    item = "- **";
    item += inline_text(rule_of(report, violation));
    item += "**";
    item += k_em_dash;
    item += inline_text(violation.message);
    item += k_em_dash;
    append_location(item, report.ignores[violation.suppression], links,
                    locations);
    item += '\n';
    if (out.size() + item.size() + k_overflow_room > budget) break;
    out += item;
    ++shown;
  }
  if (shown < report.violations.size()) {
    append_overflow_line(out, report.violations.size(), shown);
  }
  out += '\n';
  return out;
}

// The "Could not be scanned" section, in at most `budget` bytes.
std::string scan_errors_section(const Report& report, std::size_t budget) {
  // Empty when nothing failed, which markdown_body takes as a sign to leave out the heading too.
  if (report.errors.empty()) return {};
  std::string out = "#### Could not be scanned\n\n";
  std::size_t shown = 0;
  std::string item;
  for (const model::ScanError& error : report.errors) {
    item = "- ";
    append_code_span(item, one_line(error.path));
    item += k_em_dash;
    item += inline_text(error.message);
    item += '\n';
    // The room for the overflow line is held back for each item, even the last one, so the line
    // still fits wherever the loop stops.
    if (out.size() + item.size() + k_overflow_room > budget) break;
    out += item;
    ++shown;
  }
  if (shown < report.errors.size()) {
    append_overflow_line(out, report.errors.size(), shown);
  }
  return out;
}

// "---" and the commit line; empty without a commit.
std::string footer(const Links& links) {
  if (!links.sha) return {};
  const std::string_view sha = *links.sha;
  std::string reference;
  if (links.repo) reference += '[';
  // Only the visible text is shortened to 7 digits; the link carries the full hash.
  append_code_span(reference, sha.substr(0, k_short_sha));
  if (links.repo) {
    reference += "](";
    reference += links.base;
    reference += *links.repo;
    reference += "/commit/";
    reference += sha;
    reference += ')';
  }
  return "---\n\n<sub>Suppressions as of " + reference + ".</sub>\n";
}

// Rejects characters that could end or break the target of a markdown link, since the base is put
// there without further encoding.
bool is_url_safe(std::string_view text) {
  for (const char c : text) {
    if (is_control(c) || c == ' ' || c == '(' || c == ')' || c == '<' ||
        c == '>' || c == '`' || c == '"' || c == '\\') {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string neutralize_mentions(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // The invisible joiner goes between '@' and the name, so "@name" reads the same but is no
    // longer a mention. An '@' at the end or before a space is left alone.
    if (text[i] == '@' && i + 1 < text.size() &&
        is_ascii_alphanumeric(text[i + 1])) {
      out += k_word_joiner;
    }
  }
  return out;
}

// Puts a backslash before characters that can open emphasis, a link, a code span or HTML: "a_b"
// becomes "a\_b". Line starts are not handled here, so text that may hold line feeds goes through
// one_line first.
std::string escape_markdown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '*':
      case '<':
      case '[':
      case '\\':
      case ']':
      case '_':
      case '`':
        out += '\\';
        break;
      default:
        break;
    }
    out += c;
  }
  return out;
}

std::string code_host_base(std::optional<std::string_view> server_url) {
  if (!server_url) return std::string(k_default_code_host);
  const std::string_view url = *server_url;
  std::size_t scheme = 0;
  if (util::starts_with_ascii_ci(url, "https://")) {
    scheme = 8;
  } else if (util::starts_with_ascii_ci(url, "http://")) {
    scheme = 7;
  }
  // A query or fragment would end the base before the path appended to it.
  if (scheme == 0 || url.size() == scheme || url[scheme] == '/' ||
      !is_url_safe(url) || url.find_first_of("?#") != std::string_view::npos) {
    return std::string(k_default_code_host);
  }
  std::string base(url);
  if (base.back() != '/') base += '/';
  return base;
}

std::string markdown_body(const Report& report, const MarkdownOptions& options,
                          const SourceTexts& sources, std::string_view base) {
  const Links links = links_for(options, base);
  const std::string errors = scan_errors_section(report, k_markdown_limit / 2);
  const std::string closing = footer(links);
  std::string note;
  if (options.config_note) {
    note = "**Configuration:** " + inline_text(*options.config_note) + "\n\n";
  }
  std::string out = "<!-- hushtally-report -->\n\n";
  const std::size_t n = report.ignores.size();
  if (n == 0) {
    out += "### hushtally\n\n";
    out += note;
    out += "No lint or type-check suppressions found.\n";
  } else {
    out += "### hushtally: ";
    out += summary(report);
    out += "\n\n";
    out += note;
    out += violations_section(report, links, options.locations,
                              options.max_entries, k_markdown_limit / 4);
    // Two blank lines at most come before the errors and the footer.
    const std::size_t reserved =
        errors.size() + closing.size() + 2 + k_overflow_room;
    const std::size_t budget =
        k_markdown_limit > reserved ? k_markdown_limit - reserved : 0;
    const std::size_t most = std::min<std::size_t>(n, options.max_entries);
    std::size_t shown = 0;
    LastFile last(sources);
    std::string entry;
    for (; shown < most; ++shown) {
      const Suppression& s = report.ignores[shown];
      entry.clear();
      append_entry_line(entry, s, links, options.locations);
      const util::LineIndex& lines = last.lines_of(s.path);
      if (lines.size() > 0) {
        const auto window = choose_window(s, util::saturate_u32(lines.size()));
        if (window) append_excerpt(entry, s, *window, lines, last.language());
      }
      if (out.size() + entry.size() > budget) break;
      out += entry;
    }
    if (shown < n) append_overflow_line(out, n, shown);
  }
  if (!errors.empty()) {
    ensure_blank_line(out);
    out += errors;
  }
  if (!closing.empty()) {
    ensure_blank_line(out);
    out += closing;
  }
  return out;
}

std::string code_host_base_from_environment() {
  const char* server_url = std::getenv("GITHUB_SERVER_URL");
  // An unset variable has to become nullopt first, since a string_view cannot be made from a null
  // pointer; code_host_base then falls back to the default host.
  return code_host_base(server_url == nullptr
                            ? std::nullopt
                            : std::optional<std::string_view>(server_url));
}

std::error_code render_markdown(const Report& report,
                                const MarkdownOptions& options,
                                const SourceTexts& sources, util::Writer& out) {
  const std::string base = code_host_base_from_environment();
  if (auto error = out.write(markdown_body(report, options, sources, base))) {
    return error;
  }
  return out.flush();
}

}  // namespace hushtally::report
