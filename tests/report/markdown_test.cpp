#include "report/markdown.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/registry.h"

namespace hushtally::report {
namespace {

using model::Change;
using model::Report;
using model::ScanError;
using model::Scope;
using model::Suppression;
using model::Tool;

// Ends in a slash because the repository name is appended to it directly.
constexpr std::string_view k_github = "https://github.com/";
// An HTML comment, so readers of the rendered page do not see it. The bodies compared in full here
// start with it, and the heading helper below skips exactly its length.
const std::string k_marker = "<!-- hushtally-report -->\n\n";
const std::string k_no_suppressions =
    "### hushtally\n\nNo lint or type-check suppressions found.\n";

Suppression ruff_at(std::string path, std::uint32_t line) {
  Suppression s;
  s.tool = tools::tool_id("ruff");
  s.rules = {"E501"};
  s.path = std::move(path);
  s.line = line;
  s.end_line = line;
  s.suppressed = {line, line};
  return s;
}

// The expected line for a ruff_at entry when no permalink can be formed. It covers the entry line
// only; any excerpt that follows must be added by the caller.
std::string plain_entry(const std::string& path, std::uint32_t line) {
  return "- **ruff E501** \u2014 _no reason given_ \u2014 `" + path + ":" +
         std::to_string(line) + "`\n";
}

// "line 1\n" to "line n\n".
std::string numbered(std::uint32_t n) {
  std::string text;
  for (std::uint32_t k = 1; k <= n; ++k) {
    text += "line " + std::to_string(k) + "\n";
  }
  return text;
}

// The files a test report refers to, by path text.
class FakeTexts final : public SourceTexts {
 public:
  // With no files, each lookup fails and entries come out without a code block, which keeps the
  // expected text short in tests that are not about excerpts.
  FakeTexts(std::initializer_list<std::pair<const std::string, std::string>>
                files = {})
      : files_(files) {}

  // A missing file is reported as nullopt, which differs from a file that exists and is empty. The
  // key is copied into a std::string because this map's default comparison cannot look up a
  // string_view.
  std::optional<std::string> text_of(std::string_view path) const override {
    const auto found = files_.find(std::string(path));
    if (found == files_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, std::string> files_;
};

// Passes the host explicitly, so GITHUB_SERVER_URL cannot change the result. Default options carry
// neither repository nor commit, hence no links and no footer.
std::string body(const Report& report, const MarkdownOptions& options = {},
                 const FakeTexts& texts = {}) {
  return markdown_body(report, options, texts, k_github);
}

TEST(MarkdownReport, RendersTheWorkedExample) {
  const FakeTexts texts{{"src/app.py", numbered(40)}};
  Report report;
  report.ignores.push_back(ruff_at("src/app.py", 3));

  EXPECT_EQ(body(report, {}, texts),
            "<!-- hushtally-report -->\n"
            "\n"
            "### hushtally: 1 suppression\n"
            "\n"
            "- **ruff E501** \u2014 _no reason given_ \u2014 `src/app.py:3`\n"
            "\n"
            "  <details>\n"
            "  <summary>suppressed code</summary>\n"
            "\n"
            "  ```python\n"
            "    1 | line 1\n"
            "    2 | line 2\n"
            "  > 3 | line 3\n"
            "    4 | line 4\n"
            "    5 | line 5\n"
            "  ```\n"
            "\n"
            "  </details>\n"
            "\n");
}

TEST(MarkdownReport, EmptyReportWithErrorsAndFooter) {
  Report clean;
  Report broken;
  // The underscore in the path stays bare because it sits in a code span, where a backslash would
  // be shown literally; the one in the message is escaped.
  broken.errors = {{"bad.py", "stream did not contain valid UTF-8"},
                   {"c_d.py", "not_utf8 *here*"}};
  const std::string errors =
      "\n#### Could not be scanned\n\n"
      "- `bad.py` \u2014 stream did not contain valid UTF-8\n"
      "- `c_d.py` \u2014 not\\_utf8 \\*here\\*\n";
  MarkdownOptions sha_only;
  sha_only.github_sha = "abc1234";
  // A commit alone is enough for the footer, but only as plain code. Adding the repository turns
  // the same text into a link to the commit.
  MarkdownOptions both = sha_only;
  both.github_repo = "octo/widgets";

  EXPECT_EQ(body(clean), k_marker + k_no_suppressions);
  EXPECT_EQ(body(broken), k_marker + k_no_suppressions + errors);
  EXPECT_EQ(body(clean, sha_only),
            k_marker + k_no_suppressions +
                "\n---\n\n<sub>Suppressions as of `abc1234`.</sub>\n");
  EXPECT_EQ(body(broken, both),
            k_marker + k_no_suppressions + errors +
                "\n---\n\n<sub>Suppressions as of "
                "[`abc1234`](https://github.com/octo/widgets/commit/abc1234)."
                "</sub>\n");
}

TEST(MarkdownReport, ListsAtMostMaxEntriesThenCountsTheRest) {
  Report report;
  std::string entries;
  for (std::uint32_t line = 1; line <= 25; ++line) {
    report.ignores.push_back(ruff_at("gone.py", line));
    if (line <= 20) entries += plain_entry("gone.py", line);
  }
  EXPECT_EQ(body(report), k_marker + "### hushtally: 25 suppressions\n\n" +
                              entries +
                              "\n_\u2026 and 5 more not shown (25 total)._\n");

  // Exactly at the limit the overflow line must vanish, rather than report that 0 more are not
  // shown.
  report.ignores.resize(20);
  EXPECT_EQ(body(report),
            k_marker + "### hushtally: 20 suppressions\n\n" + entries);
}

// An excerpt already ends with a blank line, while a plain entry does not. The overflow line
// therefore adds its own separator only after a plain entry; adding one here too would leave two
// blank lines.
TEST(MarkdownReport, SectionsAfterAnExcerptGetOneBlankLine) {
  const FakeTexts texts{{"a.py", "x = 1\n"}};
  Report report;
  report.ignores = {ruff_at("a.py", 1), ruff_at("a.py", 1)};
  report.errors = {{"b.py", "gone"}};
  MarkdownOptions options;
  options.max_entries = 1;
  // The footer shows the first seven characters, 0123456, of this 16-character commit.
  options.github_sha = "0123456789abcdef";

  EXPECT_EQ(body(report, options, texts),
            k_marker + "### hushtally: 2 suppressions\n\n" +
                plain_entry("a.py", 1) +
                "\n"
                "  <details>\n"
                "  <summary>suppressed code</summary>\n"
                "\n"
                "  ```python\n"
                "  > 1 | x = 1\n"
                "  ```\n"
                "\n"
                "  </details>\n"
                "\n"
                "_\u2026 and 1 more not shown (2 total)._\n"
                "\n"
                "#### Could not be scanned\n"
                "\n"
                "- `b.py` \u2014 gone\n"
                "\n"
                "---\n"
                "\n"
                "<sub>Suppressions as of `0123456`.</sub>\n");
}

// One combination of repository and commit. The location is what ends the entry line, and the
// footer is everything after that line, empty when none is expected.
struct LinkCase {
  const char* name;
  std::optional<std::string> repo;
  std::optional<std::string> sha;
  std::string location;
  std::string footer;
  // GoogleTest finds this by argument-dependent lookup and prints the case name on failure,
  // instead of a dump of the object's bytes.
  friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};
class MarkdownLinks : public ::testing::TestWithParam<LinkCase> {};

// The two inputs vary independently, so the table can show that a permalink needs both while the
// footer needs only a valid commit.
TEST_P(MarkdownLinks, NeedBothValidRepoAndSha) {
  Report report;
  report.ignores.push_back(ruff_at("src/app.py", 3));
  MarkdownOptions options;
  options.github_repo = GetParam().repo;
  options.github_sha = GetParam().sha;
  EXPECT_EQ(body(report, options),
            k_marker + "### hushtally: 1 suppression\n\n" +
                "- **ruff E501** \u2014 _no reason given_ \u2014 " +
                GetParam().location + "\n" + GetParam().footer);
}

const std::string k_plain = "`src/app.py:3`";
// ABC1234DEF cut to seven characters, with its letter case kept. Only the visible text is
// shortened: the links in the Both case carry the full value.
const std::string k_short_footer =
    "\n---\n\n<sub>Suppressions as of `ABC1234`.</sub>\n";

// An invalid value acts as if it were absent. The space in "octo/wid gets" costs the links but
// leaves the short footer, whereas the "g" in "abc123g" is not a hex digit, so both links and
// footer go. The names double as test name suffixes, which GoogleTest requires to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownLinks,
    ::testing::Values(
        LinkCase{"Neither", std::nullopt, std::nullopt, k_plain, ""},
        LinkCase{"RepoOnly", "octo/widgets", std::nullopt, k_plain, ""},
        LinkCase{"ShaOnly", std::nullopt, "ABC1234DEF", k_plain,
                 k_short_footer},
        LinkCase{"Both", "octo/widgets", "ABC1234DEF",
                 "[src/app.py:3](https://github.com/octo/widgets/blob/"
                 "ABC1234DEF/src/app.py#L3)",
                 "\n---\n\n<sub>Suppressions as of "
                 "[`ABC1234`](https://github.com/octo/widgets/commit/"
                 "ABC1234DEF).</sub>\n"},
        LinkCase{"InvalidRepo", "octo/wid gets", "ABC1234DEF", k_plain,
                 k_short_footer},
        LinkCase{"InvalidSha", "octo/widgets", "abc123g", k_plain, ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MarkdownReport, EscapesRulesAndReasonsAndEncodesLinkPaths) {
  Report report;
  Suppression eslint = ruff_at("web/my app.js", 7);
  eslint.tool = tools::tool_id("eslint");
  eslint.rules = {"no_unused_vars", "a*b"};
  eslint.reason = "see [docs] #12 | ok <b>";
  Suppression all = ruff_at("caf\u00e9.py", 2);
  all.rules.clear();
  all.reason = "legacy";
  report.ignores = {eslint, all};
  MarkdownOptions options;
  options.github_repo = "octo/widgets";
  options.github_sha = "abc1234";

  EXPECT_EQ(body(report, options),
            k_marker + "### hushtally: 2 suppressions\n\n" +
                "- **eslint no\\_unused\\_vars, a\\*b** \u2014 "
                "_see \\[docs\\] #12 | ok \\<b>_ \u2014 "
                "[web/my app.js:7](https://github.com/octo/widgets/blob/"
                "abc1234/web/my%20app.js#L7)\n"
                "- **ruff (all rules)** \u2014 _legacy_ \u2014 "
                "[caf\u00e9.py:2](https://github.com/octo/widgets/blob/"
                "abc1234/caf%C3%A9.py#L2)\n"
                "\n---\n\n<sub>Suppressions as of "
                "[`abc1234`](https://github.com/octo/widgets/commit/"
                "abc1234).</sub>\n");
}

// Permalinks name the file from the repository root, like the code host;
// the plain form and the excerpt keep the scanned path, which is where the
// file is read from.
TEST(MarkdownReport, PermalinksNameFilesFromTheRepositoryRoot) {
  const FakeTexts texts{{"s.py", "x = 1\n"}};
  Report report;
  report.ignores.push_back(ruff_at("s.py", 1));
  MarkdownOptions options;
  // The scan ran in "sub" below the root, so "s.py" is "sub/s.py" to the host.
  options.locations = Locations("/repo", "sub");
  EXPECT_NE(body(report, options, texts).find("`s.py:1`"), std::string::npos);
  options.github_repo = "octo/widgets";
  options.github_sha = "abc1234";
  const std::string linked = body(report, options, texts);
  EXPECT_NE(linked.find("[sub/s.py:1](https://github.com/octo/widgets/blob/"
                        "abc1234/sub/s.py#L1)"),
            std::string::npos)
      << linked;
  // The source knows the file only as "s.py", so an excerpt appears only if the lookup still uses
  // the scanned path.
  EXPECT_NE(linked.find("> 1 | x = 1"), std::string::npos) << linked;
}

// Scanned text outside code spans gets a word joiner after '@'; inside a
// code span a mention notifies no one and the text stays exact.
TEST(MarkdownReport, MentionsInScannedTextNotifyNoOne) {
  // U+2060 has no width: the text looks the same to a reader, but the "@" is no longer directly
  // followed by a name.
  const std::string joiner = "\u2060";
  Report report;
  Suppression s = ruff_at("@octo/x.py", 1);
  s.rules = {"@rule"};
  s.reason = "ask @octo/core-team or @bob, mail a@b.c, not @ alone or @-x";
  report.ignores.push_back(s);
  report.errors.push_back({"@err.py", "denied for @root"});
  const std::string plain = body(report);
  EXPECT_NE(plain.find("**ruff @" + joiner + "rule**"), std::string::npos)
      << plain;
  EXPECT_NE(plain.find("_ask @" + joiner + "octo/core-team or @" + joiner +
                       "bob, mail a@" + joiner + "b.c, not @ alone or @-x_"),
            std::string::npos)
      << plain;
  EXPECT_NE(plain.find("`@octo/x.py:1`"), std::string::npos) << plain;
  EXPECT_NE(plain.find("`@err.py` \u2014 denied for @" + joiner + "root"),
            std::string::npos)
      << plain;

  // With a permalink the path moves from a code span into link text, so it now needs the joiner.
  // The URL must not get one, as it would then name another file; there the "@" is encoded as %40.
  MarkdownOptions options;
  options.github_repo = "octo/widgets";
  options.github_sha = "abc1234";
  const std::string linked = body(report, options);
  EXPECT_NE(linked.find("[@" + joiner +
                        "octo/x.py:1](https://github.com/"
                        "octo/widgets/blob/abc1234/%40octo/x.py#L1)"),
            std::string::npos)
      << linked;
}

// A letter or digit of either case after "@" calls for a joiner. An underscore, hyphen, space,
// accented letter or the end of the text does not. In "@@a" only the second "@" is followed by a
// name, so only that one changes.
TEST(NeutralizeMentions, InsertsAJoinerOnlyBeforeANameCharacter) {
  const struct {
    const char* input;
    const char* expected;
  } rows[] = {
      {"@a", "@\u2060a"},
      {"@9",
       "@\u2060"
       "9"},
      {"x@Y z", "x@\u2060Y z"},
      {"@", "@"},
      {"@@a", "@@\u2060a"},
      {"@_a @-a @ a @\u00e9", "@_a @-a @ a @\u00e9"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(neutralize_mentions(row.input), row.expected) << row.input;
  }
}

// However long the reasons, the body stays within GitHub's limit and counts
// what it left out in the overflow line's words; entries are whole.
TEST(MarkdownReport, StaysWithinTheCommentLimit) {
  // Long enough that a few entries add up quickly: an entry with a five-line excerpt repeats the
  // reason six times, which is over 5400 bytes.
  const std::string reason(900, 'r');
  std::string file;
  Report report;
  for (std::uint32_t line = 1; line <= 300; ++line) {
    Suppression s = ruff_at("long.py", line);
    s.reason = reason;
    report.ignores.push_back(s);
    file += "x = 1  # noqa: E501  # " + reason + "\n";
  }
  for (int i = 0; i < 2000; ++i) {
    report.errors.push_back({"bad/" + std::to_string(i) + ".py", reason});
  }
  const FakeTexts texts{{"long.py", file}};
  MarkdownOptions options;
  // Far above the 300 entries, so it is the size limit and not the count that cuts the list.
  options.max_entries = 1000;
  options.github_sha = "abc1234";
  const std::string text = body(report, options, texts);
  EXPECT_LE(text.size(), k_markdown_limit);
  // The lower bound catches a renderer that gives up too soon. Error lines take a little over 900
  // bytes each, so filling up with whole lines can leave less than 2000 bytes unused.
  EXPECT_GT(text.size(), k_markdown_limit - 2000);

  std::size_t entries = 0;
  // Matching from the line break counts only entry lines. Error lines begin with a backtick after
  // the dash, so they are not counted.
  for (std::size_t at = text.find("\n- **ruff"); at != std::string::npos;
       at = text.find("\n- **ruff", at + 1)) {
    ++entries;
  }
  // Both bounds must hold before going on: the count is unsigned, so 300 - entries would wrap
  // around if it were larger, and at 300 there would be no overflow line to find.
  ASSERT_GT(entries, 0u);
  ASSERT_LT(entries, 300u);
  EXPECT_NE(text.find("_\u2026 and " + std::to_string(300 - entries) +
                      " more not shown (300 total)._\n"),
            std::string::npos);
  // Every listed excerpt is closed, and the errors and footer still come.
  std::size_t opened = 0;
  std::size_t closed = 0;
  for (std::size_t at = text.find("<details>"); at != std::string::npos;
       at = text.find("<details>", at + 1)) {
    ++opened;
  }
  for (std::size_t at = text.find("</details>"); at != std::string::npos;
       at = text.find("</details>", at + 1)) {
    ++closed;
  }
  // Equal counts mean that an entry is listed together with its whole excerpt or not at all.
  // Dropping the excerpt alone to save space would fail here.
  EXPECT_EQ(opened, entries);
  EXPECT_EQ(closed, entries);
  EXPECT_NE(text.find("#### Could not be scanned"), std::string::npos);
  EXPECT_NE(text.find(" more not shown (2000 total)._\n"), std::string::npos);
  // Being last, the footer would be the first thing lost to a plain cut at the limit, so room for
  // it has to be set aside beforehand.
  EXPECT_TRUE(text.ends_with("<sub>Suppressions as of `abc1234`.</sub>\n"));
}

TEST(MarkdownReport, SummarisesDiffChanges) {
  const auto with = [](std::vector<Change> changes) {
    Report report;
    for (const Change change : changes) {
      report.ignores.push_back(ruff_at("gone.py", 1));
      report.ignores.back().change = change;
    }
    return report;
  };
  const auto heading = [](const Report& report) {
    const std::string text = body(report);
    const std::size_t start = k_marker.size();
    return text.substr(start, text.find('\n', start) - start);
  };
  const Change a = Change::added;
  const Change e = Change::justification_edited;
  EXPECT_EQ(heading(with({a})), "### hushtally: 1 suppression added");
  EXPECT_EQ(heading(with({a, a})), "### hushtally: 2 suppressions added");
  EXPECT_EQ(heading(with({e})), "### hushtally: 1 justification edited");
  EXPECT_EQ(heading(with({e, a, e})),
            "### hushtally: 1 suppression added, 2 justifications edited");
  const Change w = Change::widened;
  const Change c = Change::covers_added_lines;
  EXPECT_EQ(heading(with({w})), "### hushtally: 1 suppression widened");
  EXPECT_EQ(heading(with({a, w, c, c})),
            "### hushtally: 1 suppression added, 1 suppression widened, 2 "
            "suppressions covering added lines");

  EXPECT_EQ(body(with({e, a})),
            k_marker +
                "### hushtally: 1 suppression added, 1 justification edited"
                "\n\n"
                "- **ruff E501** _(justification edited)_ \u2014 "
                "_no reason given_ \u2014 `gone.py:1`\n" +
                plain_entry("gone.py", 1));
}

// The entry says what widened (its reach now) and by how many lines.
TEST(MarkdownReport, SaysWhatWidenedAndByHowMuch) {
  const struct {
    Change change;
    std::uint32_t lines;
    model::SuppressedRange suppressed;
    const char* note;
  } rows[] = {
      {Change::widened,
       12,
       {2, std::nullopt},
       " _(widened by 12 lines: it now silences lines 2 to the end of the "
       "file)_"},
      {Change::widened,
       1,
       {2, 2},
       " _(widened by 1 line: it now silences "
       "line 2)_"},
      {Change::widened,
       3,
       {1, std::nullopt},
       " _(widened by 3 lines: it now silences the whole file)_"},
      {Change::covers_added_lines, 2, {1, 9}, " _(silences 2 added lines)_"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    Report report;
    report.ignores.push_back(ruff_at("gone.py", 1));
    report.ignores[0].change = row.change;
    report.ignores[0].newly_silenced = row.lines;
    report.ignores[0].suppressed = row.suppressed;
    EXPECT_NE(body(report).find("- **ruff E501**" + std::string(row.note) +
                                " \u2014 _no reason given_"),
              std::string::npos)
        << body(report);
  }
}

// Text the pull request's author controls cannot leave its code span or
// start a markdown line of its own.
TEST(MarkdownReport, KeepsHostileTextOnItsLine) {
  Report report;
  // A code span needs a delimiter longer than any run of backticks inside it: one backtick here
  // calls for two, and the "``" in the third path calls for three.
  Suppression tick = ruff_at("a`b.py", 3);
  // The last two bytes are the UTF-8 form of one control character, so they give one replacement
  // mark, not two.
  tick.rules = {"E\n1\xc2\x9b"};
  tick.reason = "x\ry\x7F";
  // A backtick at either end of the path would merge with the delimiter, so a space is put on both
  // sides; markdown strips that pair when it renders the span.
  Suppression lead = ruff_at("`lead.py", 1);
  lead.rules.clear();
  Suppression runs = ruff_at("x``y\nz.py", 2);
  report.ignores = {tick, lead, runs};
  // In messages even a tab is replaced, unlike in excerpts, where tabs are part of the code.
  report.errors = {{"e.py`", "bad\nline\t[x]"}, {"f\x01.py", "gone"}};

  EXPECT_EQ(body(report),
            k_marker + "### hushtally: 3 suppressions\n\n" +
                "- **ruff E\uFFFD1\uFFFD** \u2014 _x\uFFFDy\uFFFD_ \u2014 "
                "``a`b.py:3``\n"
                "- **ruff (all rules)** \u2014 _no reason given_ \u2014 "
                "`` `lead.py:1 ``\n"
                "- **ruff E501** \u2014 _no reason given_ \u2014 "
                "```x``y\uFFFDz.py:2```\n"
                "\n#### Could not be scanned\n\n"
                "- `` e.py` `` \u2014 bad\uFFFDline\uFFFD\\[x\\]\n"
                "- `f\uFFFD.py` \u2014 gone\n");

  MarkdownOptions options;
  options.github_repo = "octo/widgets";
  options.github_sha = "abc1234";
  Report linked;
  // The visible text shows a replacement mark for the line break, but the URL encodes the real
  // bytes as %0A and %60, so it still points at the file's true name.
  linked.ignores = {ruff_at("a\nb`c_d.py", 4)};
  EXPECT_EQ(body(linked, options),
            k_marker + "### hushtally: 1 suppression\n\n" +
                "- **ruff E501** \u2014 _no reason given_ \u2014 "
                "[a\uFFFDb\\`c\\_d.py:4](https://github.com/octo/widgets/blob/"
                "abc1234/a%0Ab%60c_d.py#L4)\n"
                "\n---\n\n<sub>Suppressions as of "
                "[`abc1234`](https://github.com/octo/widgets/commit/"
                "abc1234).</sub>\n");
}

// One excerpt expectation. An empty block means that the entry line stands alone, as for a file
// that is gone, empty, or shorter than the start line.
struct ExcerptCase {
  const char* name;
  std::string path;
  std::optional<std::string> content;  // none: the file cannot be shown
  // File scope adds a note that the whole file is suppressed, which other scopes do not get even
  // when their range runs to the last line.
  Scope scope;
  std::uint32_t start;
  // Inclusive, so 10 to 30 is 21 lines. With no end the range runs to the last line, and an end
  // before the start counts as the start line alone.
  std::optional<std::uint32_t> end;
  std::string block;  // what follows the entry line
  friend void PrintTo(const ExcerptCase& c, std::ostream* os) { *os << c.name; }
};
class MarkdownExcerpt : public ::testing::TestWithParam<ExcerptCase> {};

TEST_P(MarkdownExcerpt, ShowsTheSuppressedLines) {
  const ExcerptCase& c = GetParam();
  FakeTexts texts;
  if (c.content) texts = FakeTexts{{c.path, *c.content}};
  // A start of zero is kept in the suppressed range, where it must yield no excerpt, but the entry
  // itself still needs a real line number to print.
  const std::uint32_t line = c.start == 0 ? 1 : c.start;
  Suppression s = ruff_at(c.path, line);
  s.scope = c.scope;
  s.suppressed = {c.start, c.end};
  Report report;
  report.ignores.push_back(s);
  EXPECT_EQ(body(report, {}, texts), k_marker +
                                         "### hushtally: 1 suppression\n\n" +
                                         plain_entry(c.path, line) + c.block);
}

// The blank line at the end matters: without it markdown would go on reading raw HTML and show the
// fence as plain text.
const std::string k_open =
    "\n  <details>\n  <summary>suppressed code</summary>\n\n";
const std::string k_close = "\n  </details>\n\n";

// Expected rows for ranges of several lines, which have no ">" mark. The pad is cut by the
// number's extra digits: with " ", 9 keeps the space and 10 drops it, so the bars line up. The pad
// must have at least one character fewer than the widest number has digits, or substr throws; ""
// therefore suits only numbers up to 9.
std::string rows(std::uint32_t first, std::uint32_t last, const char* pad) {
  std::string text;
  for (std::uint32_t k = first; k <= last; ++k) {
    const std::string number = std::to_string(k);
    text += "  " + std::string(pad).substr(number.size() - 1) + number +
            " | line " + number + "\n";
  }
  return text;
}

// Ranges of several lines show no context and stop after 10 lines, with a note giving the total. A
// single line gets up to two lines of context, fewer at the edges of the file. Numbers are padded
// to the widest one shown, so 98 lines up under 100. The fence outgrows the longest run of
// backticks in the code: five call for six, and three call for four. The language tag comes from
// the extension or, failing that, from the "#!" line; notes.txt gets none. Trailing whitespace
// goes, so a blank line ends at the bar.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownExcerpt,
    ::testing::Values(
        ExcerptCase{"TwoLineFile", "two.py", "a = 1\nb = 2\n", Scope::line, 2,
                    2,
                    k_open +
                        "  ```python\n"
                        "    1 | a = 1\n"
                        "  > 2 | b = 2\n"
                        "  ```\n" +
                        k_close},
        ExcerptCase{"BlockOf21Lines", "long.py", numbered(40), Scope::block, 10,
                    30,
                    k_open +
                        "  _showing the first 10 of 21 suppressed lines._\n\n"
                        "  ```python\n" +
                        rows(10, 19, " ") + "  ```\n" + k_close},
        ExcerptCase{"FileScopeSevenLines", "seven.sh", numbered(7), Scope::file,
                    1, std::nullopt,
                    k_open +
                        "  _the whole file is suppressed._\n\n"
                        "  ```bash\n" +
                        rows(1, 7, "") + "  ```\n" + k_close},
        ExcerptCase{"FileScope57Lines", "big.rs", numbered(57), Scope::file, 1,
                    std::nullopt,
                    k_open +
                        "  _the whole file is suppressed; showing its first "
                        "10 of 57 lines._\n\n"
                        "  ```rust\n" +
                        rows(1, 10, " ") + "  ```\n" + k_close},
        ExcerptCase{"FiveBackticks", "tick.js", "a\nx = `````;\nb\n",
                    Scope::next_line, 2, 2,
                    k_open +
                        "  ``````javascript\n"
                        "    1 | a\n"
                        "  > 2 | x = `````;\n"
                        "    3 | b\n"
                        "  ``````\n" +
                        k_close},
        ExcerptCase{"Widths98To102", "wide.ts", numbered(120), Scope::line, 100,
                    100,
                    k_open +
                        "  ```typescript\n"
                        "     98 | line 98\n"
                        "     99 | line 99\n"
                        "  > 100 | line 100\n"
                        "    101 | line 101\n"
                        "    102 | line 102\n"
                        "  ```\n" +
                        k_close},
        ExcerptCase{"DeletedFile", "gone.py", std::nullopt, Scope::line, 3, 3,
                    ""},
        ExcerptCase{"BlankAndTrailingWhitespace", "ws.py",
                    "a = 1  \n\t\n\u3000\n\tb = 2\t\n", Scope::line, 2, 2,
                    k_open +
                        "  ```python\n"
                        "    1 | a = 1\n"
                        "  > 2 |\n"
                        "    3 |\n"
                        "    4 | \tb = 2\n"
                        "  ```\n" +
                        k_close},
        ExcerptCase{"ShellScriptWithoutExtension", "bin/deploy",
                    "#!/usr/bin/env bash\n# shellcheck disable=SC2086\n",
                    Scope::line, 2, 2,
                    k_open +
                        "  ```bash\n"
                        "    1 | #!/usr/bin/env bash\n"
                        "  > 2 | # shellcheck disable=SC2086\n"
                        "  ```\n" +
                        k_close},
        ExcerptCase{"PythonScriptWithoutExtension", "bin/tool",
                    "#!/usr/bin/python3\nimport os  # noqa\n", Scope::line, 2,
                    2,
                    k_open +
                        "  ```python\n"
                        "    1 | #!/usr/bin/python3\n"
                        "  > 2 | import os  # noqa\n"
                        "  ```\n" +
                        k_close},
        ExcerptCase{"CrlfAndNoFinalNewline", "notes.txt", "a\r\nb\r\nc",
                    Scope::line, 1, 1,
                    k_open +
                        "  ```\n"
                        "  > 1 | a\n"
                        "    2 | b\n"
                        "    3 | c\n"
                        "  ```\n" +
                        k_close},
        // A lone carriage return would end the list item, and the code
        // block with it, in the reader's eyes.
        ExcerptCase{"LoneCarriageReturn", "cr.yml", "k: v\r# x ```\n",
                    Scope::line, 1, 1,
                    k_open +
                        "  ````yaml\n"
                        "  > 1 | k: v\uFFFD# x ```\n"
                        "  ````\n" +
                        k_close},
        // ESC and the C1 controls would drive a terminal the report is
        // printed on; tabs are code.
        ExcerptCase{"ControlCharacters", "esc.sh",
                    "a\x1b[31mb\tc\xc2\x9b"
                    "d\x7f\n",
                    Scope::line, 1, 1,
                    k_open +
                        "  ```bash\n"
                        "  > 1 | a\uFFFD[31mb\tc\uFFFDd\uFFFD\n"
                        "  ```\n" +
                        k_close},
        ExcerptCase{
            "UnclosedBlockRunsToTheEnd", "cfg.toml", numbered(4), Scope::block,
            2, std::nullopt,
            k_open + "  ```toml\n" + rows(2, 4, "") + "  ```\n" + k_close},
        ExcerptCase{"EndBeforeStartIsOneLine", "one.py", numbered(4),
                    Scope::block, 3, 1,
                    k_open +
                        "  ```python\n"
                        "    1 | line 1\n"
                        "    2 | line 2\n"
                        "  > 3 | line 3\n"
                        "    4 | line 4\n"
                        "  ```\n" +
                        k_close},
        ExcerptCase{"StartBeyondLastLine", "short.py", numbered(3), Scope::line,
                    5, 5, ""},
        ExcerptCase{"StartZero", "zero.py", numbered(3), Scope::line, 0, 0, ""},
        ExcerptCase{"EmptyFile", "empty.py", "", Scope::file, 1, std::nullopt,
                    ""}),
    [](const auto& test) { return std::string(test.param.name); });

// The source does hold a file, just not this one, so the excerpt must be left out because the
// lookup fails and not because nothing was supplied.
TEST(MarkdownReport, AFileThatCannotBeShownHasNoBlock) {
  const FakeTexts texts{{"other.py", "x = 1\n"}};
  Report report;
  report.ignores.push_back(ruff_at("pkg.py", 1));
  EXPECT_EQ(
      body(report, {}, texts),
      k_marker + "### hushtally: 1 suppression\n\n" + plain_entry("pkg.py", 1));
}

// Eight characters go in and each gains one backslash, including the backslash itself; otherwise a
// scanned "\*" would undo its own escape.
TEST(MarkdownEscape, EscapesOnlyTheMarkupCharacters) {
  EXPECT_EQ(escape_markdown("*<[\\]_`"), "\\*\\<\\[\\\\\\]\\_\\`");
  EXPECT_EQ(escape_markdown("# > | ~ ( ) ! caf\u00e9 \u2014"),
            "# > | ~ ( ) ! caf\u00e9 \u2014");
  EXPECT_EQ(escape_markdown(""), "");
}

TEST(CodeHostBase, UsesAnHttpServerUrlOrTheDefault) {
  struct Row {
    std::optional<std::string_view> value;
    std::string expected;
  };
  const std::string github(k_default_code_host);
  const Row rows[] = {
      {std::nullopt, github},
      {"https://ghe.example.com", "https://ghe.example.com/"},
      {"http://ghe.local/", "http://ghe.local/"},
      {"HTTPS://Ghe.Example.com/base", "HTTPS://Ghe.Example.com/base/"},
      {"", github},
      {"ghe.example.com", github},
      {"ftp://ghe.example.com", github},
      {"https://", github},
      {"https:///path", github},
      {"https://ghe example.com", github},
      {"https://ghe.example.com)/x", github},
      {"https://ghe.example.com\n", github},
      {"https://ghe.example.com/?x=1", github},
      {"https://ghe.example.com#top", github},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.value.value_or("(unset)")));
    EXPECT_EQ(code_host_base(row.value), row.expected);
  }
}

// A base other than the default must reach the permalink and the footer's commit link alike; a
// host fixed in either place would show up here.
TEST(CodeHostBase, StartsEveryUrl) {
  Report report;
  report.ignores.push_back(ruff_at("a.py", 2));
  MarkdownOptions options;
  options.github_repo = "octo/widgets";
  options.github_sha = "abc1234";
  EXPECT_EQ(
      markdown_body(report, options, FakeTexts(), "https://ghe.example.com/"),
      k_marker + "### hushtally: 1 suppression\n\n" +
          "- **ruff E501** \u2014 _no reason given_ \u2014 "
          "[a.py:2](https://ghe.example.com/octo/widgets/blob/abc1234/"
          "a.py#L2)\n"
          "\n---\n\n<sub>Suppressions as of "
          "[`abc1234`](https://ghe.example.com/octo/widgets/commit/"
          "abc1234).</sub>\n");
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string before the change, because setenv may invalidate the
  // pointer that getenv returned. A null value removes the variable, which is not the same as
  // setting it to "".
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  // A variable that was not set before is removed again, not left behind as an empty string. This
  // also runs when a test leaves the scope early.
  ~ScopedEnv() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly after a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(RenderMarkdown, TakesTheBaseFromGithubServerUrl) {
  Report report;
  MarkdownOptions options;
  options.github_repo = "octo/widgets";
  options.github_sha = "abc1234";
  // The report has no entries, so the first "](" belongs to the footer's commit link. Adding 2
  // skips those two characters, and the URL runs up to the closing parenthesis.
  const auto footer_url = [&] {
    util::StringWriter out;
    EXPECT_FALSE(render_markdown(report, options, FakeTexts(), out));
    const std::string& text = out.text();
    const std::size_t start = text.find("](") + 2;
    return text.substr(start, text.find(')', start) - start);
  };
  {
    ScopedEnv env("GITHUB_SERVER_URL", "https://ghe.example.com");
    EXPECT_EQ(footer_url(),
              "https://ghe.example.com/octo/widgets/commit/abc1234");
  }
  {
    // Without a scheme the value is refused, and the link falls back to the default host instead
    // of becoming a relative URL.
    ScopedEnv env("GITHUB_SERVER_URL", "ghe.example.com");
    EXPECT_EQ(footer_url(), "https://github.com/octo/widgets/commit/abc1234");
  }
  {
    ScopedEnv env("GITHUB_SERVER_URL", nullptr);
    EXPECT_EQ(footer_url(), "https://github.com/octo/widgets/commit/abc1234");
  }
}

class RecordingWriter final : public util::Writer {
 public:
  // Both errors start out as success, so a test sets only the failure it wants.
  std::error_code write_error;
  std::error_code flush_error;
  std::vector<std::string> writes;
  int flushes = 0;

  // The bytes are recorded before the error is returned, so refused writes are counted as well.
  std::error_code write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    return write_error;
  }
  std::error_code flush() override {
    ++flushes;
    return flush_error;
  }
};

TEST(RenderMarkdown, WritesOnceThenFlushesAndReturnsFailures) {
  Report report;
  report.ignores.push_back(ruff_at("gone.py", 1));
  const std::error_code broken_pipe(EPIPE, std::system_category());

  RecordingWriter ok;
  EXPECT_FALSE(render_markdown(report, {}, FakeTexts(), ok));
  ASSERT_EQ(ok.writes.size(), 1u);
  // The two calls can be compared whatever GITHUB_SERVER_URL holds, because a report without
  // repository and commit contains no URL.
  EXPECT_EQ(ok.writes[0], body(report));
  EXPECT_EQ(ok.flushes, 1);

  RecordingWriter failing_write;
  failing_write.write_error = broken_pipe;
  EXPECT_EQ(render_markdown(report, {}, FakeTexts(), failing_write),
            broken_pipe);

  // Here the write succeeds and only the flush fails, as when buffered data meets a full disk;
  // returning the write's result alone would hide that.
  RecordingWriter failing_flush;
  failing_flush.flush_error = std::error_code(ENOSPC, std::system_category());
  EXPECT_EQ(render_markdown(report, {}, FakeTexts(), failing_flush),
            failing_flush.flush_error);
}

}  // namespace
}  // namespace hushtally::report
