#include "policy/config.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/registry.h"

namespace hushtally::policy {
namespace {

Config parsed(std::string_view text) {
  auto config = parse_config(text);
  EXPECT_TRUE(config.ok()) << (config.ok() ? "" : config.error().message);
  return config.ok() ? std::move(config.value()) : Config{};
}

TEST(Config, ReadsEverySettingWithWhereItIsSet) {
  const Config config = parsed(
      "tools = [\"eslint\", \"ruff\"]\n"
      "categories = [\"type\"]\n"
      "exclude = [\"vendor/\", \"!vendor/keep.py\"]\n"
      "hidden = true\n"
      "baseline = \".hushtally-baseline.json\"\n"
      "github-repo = \"octo/widgets\"\n"
      "gate = \"found\"\n");
  const Settings& s = config.settings;
  ASSERT_TRUE(s.tools && s.categories && s.exclude && s.hidden && s.baseline &&
              s.github_repo && s.gate);
  EXPECT_EQ(s.tools->value, (std::vector<model::Tool>{tools::tool_id("eslint"),
                                                      tools::tool_id("ruff")}));
  EXPECT_EQ(s.categories->value,
            std::vector<tools::Category>{tools::Category::type});
  EXPECT_EQ(s.exclude->value,
            (std::vector<std::string>{"vendor/", "!vendor/keep.py"}));
  EXPECT_TRUE(s.hidden->value);
  EXPECT_EQ(s.baseline->value, ".hushtally-baseline.json");
  EXPECT_EQ(s.github_repo->value, "octo/widgets");
  EXPECT_EQ(s.gate->value, Gate::found);
  EXPECT_EQ(s.gate->at, (Position{7, 1}));
  EXPECT_TRUE(config.rules.empty());
}

TEST(Config, AnEmptyFileSetsNothing) {
  const Config config = parsed("# nothing yet\n");
  EXPECT_FALSE(config.settings.tools || config.settings.gate);
  EXPECT_TRUE(config.rules.empty());
}

TEST(Config, ReadsEachRuleWithItsFiltersAndCheck) {
  const Config config = parsed(
      "[[rule]]\n"
      "name = \"ticket\"\n"
      "message = \"Link the ticket.\"\n"
      "paths = [\"src/\"]\n"
      "exclude-paths = [\"src/gen/\"]\n"
      "tools = [\"ruff\"]\n"
      "categories = [\"lint\"]\n"
      "rules = [\"rust:warnings\", \"clippy::*\", \"E5*\"]\n"
      "scopes = [\"next-line\", \"file\"]\n"
      "blanket = false\n"
      "directives = [\"type:   ignore\"]\n"
      "require-reason = { min-length = 8, pattern = '[A-Z]+-[0-9]+' }\n"
      "\n"
      "[[rule]]\n"
      "name = \"budget\"\n"
      "max = 3\n"
      "per = \"directory\"\n"
      "\n"
      "[[rule]]\n"
      "name = \"expiring\"\n"
      "require-expiry = { max-days = 90 }\n"
      "\n"
      "[[rule]]\n"
      "name = \"none\"\n"
      "deny = true\n");
  ASSERT_EQ(config.rules.size(), 4u);
  const Rule& ticket = config.rules[0];
  EXPECT_EQ(ticket.name, "ticket");
  EXPECT_EQ(ticket.message, "Link the ticket.");
  EXPECT_EQ(ticket.at, (Position{1, 1}));
  EXPECT_EQ(ticket.check, Check::require_reason);
  EXPECT_EQ(ticket.min_length, 8u);
  ASSERT_TRUE(ticket.reason_pattern);
  EXPECT_EQ(ticket.reason_pattern->pattern(), "[A-Z]+-[0-9]+");
  const Filters& f = ticket.filters;
  EXPECT_EQ(f.paths, std::vector<std::string>{"src/"});
  EXPECT_EQ(f.exclude_paths, std::vector<std::string>{"src/gen/"});
  EXPECT_EQ(f.tools, std::vector<model::Tool>{tools::tool_id("ruff")});
  EXPECT_EQ(f.categories, std::vector<tools::Category>{tools::Category::lint});
  ASSERT_EQ(f.rules.size(), 3u);
  EXPECT_EQ(f.rules[0].tool, tools::tool_id("rust"));
  EXPECT_EQ(f.rules[0].glob, "warnings");
  // "clippy::" is part of the name, not a tool.
  EXPECT_EQ(f.rules[1].tool, std::nullopt);
  EXPECT_EQ(f.rules[1].glob, "clippy::*");
  EXPECT_EQ(f.scopes, (std::vector<model::Scope>{model::Scope::next_line,
                                                 model::Scope::file}));
  EXPECT_EQ(f.blanket, false);
  EXPECT_EQ(f.directives, std::vector<std::string>{"type: ignore"});

  EXPECT_EQ(config.rules[1].check, Check::max);
  EXPECT_EQ(config.rules[1].max, 3u);
  EXPECT_EQ(config.rules[1].per, Per::directory);
  EXPECT_EQ(config.rules[2].check, Check::require_expiry);
  EXPECT_EQ(config.rules[2].max_days, 90u);
  EXPECT_EQ(config.rules[3].check, Check::deny);
  EXPECT_EQ(config.rules[3].at, (Position{23, 1}));
}

// toml++ 3.3.0 cannot tell whether many characters beyond ASCII are
// whitespace; the text it reads has them moved out of its way and back.
TEST(Config, CharactersBeyondAsciiReadAsWritten) {
  const Config config = parsed(
      "[[rule]]\nname = \"caf\"\nmessage = \"\"\"Ce n'est pas \\\n"
      "  \xC3\xA9vident: \xE2\x80\x94 \xF0\x9F\x99\x82\"\"\"\n"
      "deny = true\npaths = [\"d\xC3\xA9j\xC3\xA0/\"]\n");
  ASSERT_EQ(config.rules.size(), 1u);
  EXPECT_EQ(config.rules[0].message,
            "Ce n'est pas \xC3\xA9vident: \xE2\x80\x94 \xF0\x9F\x99\x82");
  EXPECT_EQ(config.rules[0].filters.paths,
            std::vector<std::string>{"d\xC3\xA9j\xC3\xA0/"});
  const auto outside = parse_config("a = [1, \xCC\x9A]\n");
  ASSERT_FALSE(outside.ok());
  EXPECT_EQ(outside.error().position.column, 9u);
  EXPECT_EQ(outside.error().message,
            "not TOML: Error while parsing value: could not determine value "
            "type");
}

struct BadCase {
  const char* name;
  const char* text;
  Position position;
  const char* message;
  const char* hint;  // a part of it
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadConfig : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadConfig, NamesWhereAndWhatToWrite) {
  const BadCase& c = GetParam();
  const auto config = parse_config(c.text);
  ASSERT_FALSE(config.ok());
  EXPECT_EQ(config.error().position.line, c.position.line);
  EXPECT_EQ(config.error().position.column, c.position.column);
  EXPECT_EQ(config.error().message, c.message);
  EXPECT_NE(config.error().hint.find(c.hint), std::string::npos)
      << config.error().hint;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfig,
    ::testing::Values(
        BadCase{"Syntax",
                "tools = [\"eslint\"\nhidden = true\n",
                {2, 1},
                "not TOML: Error while parsing array: expected comma or "
                "closing ']', saw 'h'",
                "https://toml.io"},
        BadCase{"RedefinedKey",
                "hidden = true\nhidden = false\n",
                {2, 10},
                "not TOML: Error while parsing key-value pair: cannot "
                "redefine existing boolean 'hidden'",
                "where reading stopped"},
        BadCase{"UnknownTopKey",
                "\n  exlude = [\"a\"]\n",
                {2, 3},
                "unknown key \"exlude\" at the top of the file",
                "did you mean \"exclude\"?"},
        BadCase{"UnknownRuleKey",
                "[[rule]]\nname = \"r\"\ndeny = true\npahts = [\"src/\"]\n",
                {4, 1},
                "unknown key \"pahts\" in rule \"r\"",
                "did you mean \"paths\"?"},
        BadCase{"UnknownCheckKey",
                "[[rule]]\nname = \"r\"\nrequire-reason = { min = 3 }\n",
                {3, 20},
                "unknown key \"min\" in the require-reason of rule \"r\"",
                "\"min-length\" and \"pattern\""},
        BadCase{"StringForArray",
                "tools = \"eslint\"\n",
                {1, 9},
                "\"tools\" must be an array of tool names, not a string",
                "tools = [\"eslint\", \"ruff\"]"},
        BadCase{"IntegerForBoolean",
                "hidden = 1\n",
                {1, 10},
                "\"hidden\" must be a boolean, not an integer",
                "hidden = true"},
        BadCase{"NumberInArray",
                "exclude = [\"a/\", 2]\n",
                {1, 18},
                "\"exclude\" must hold strings, not an integer",
                "exclude ="},
        BadCase{"EmptyArray",
                "tools = []\n",
                {1, 9},
                "\"tools\" is an empty array",
                "leave the key out"},
        BadCase{"UnknownTool",
                "tools = [\"eslnt\"]\n",
                {1, 10},
                "\"tools\" names no tool \"eslnt\"",
                "did you mean \"eslint\"?"},
        BadCase{"UnknownCategory",
                "[[rule]]\nname = \"r\"\ndeny = true\ncategories = [\"x\"]\n",
                {4, 15},
                "\"categories\" in rule \"r\" names no category \"x\"",
                "\"lint\""},
        BadCase{"BadGate",
                "gate = \"always\"\n",
                {1, 8},
                "\"gate\" is \"always\"",
                "\"violations\""},
        BadCase{"UnclosedBracket",
                "exclude = [\"src/[ab\"]\n",
                {1, 12},
                "\"exclude\" holds the pattern \"src/[ab\": the bracket "
                "expression at byte 5 never closes with ']' (one right after "
                "the '[' or \"[!\" is a member) or names a class that does "
                "not exist, so it matches nothing",
                "gitignore lines"},
        BadCase{"PatternNamingNoPath",
                "[[rule]]\nname = \"r\"\ndeny = true\npaths = [\"/\"]\n",
                {4, 10},
                "\"paths\" in rule \"r\" holds the pattern \"/\": git reads it "
                "as a pattern that names no path",
                "relative to the configuration file's directory"},
        BadCase{"CommentPattern",
                "[[rule]]\nname = \"r\"\ndeny = true\npaths = [\"#x\"]\n",
                {4, 10},
                "\"paths\" in rule \"r\" holds the pattern \"#x\": a leading "
                "# makes it a comment; write it as \\#",
                "gitignore lines"},
        BadCase{"BadRulePatternGlob",
                "[[rule]]\nname = \"r\"\ndeny = true\nrules = [\"E[5\"]\n",
                {4, 10},
                "\"rules\" in rule \"r\" holds \"E[5\": the bracket expression "
                "at byte 2 never closes with ']' (one right after the '[' or "
                "\"[!\" is a member) or names a class that does not exist, so "
                "it matches nothing",
                "where * matches anything"},
        BadCase{"RulePatternOfNoTool",
                "[[rule]]\nname = \"r\"\ndeny = true\nrules = [\"ruf:E501\"]\n",
                {4, 10},
                "\"rules\" in rule \"r\" holds \"ruf:E501\", whose prefix "
                "\"ruf\" names no tool",
                "did you mean \"ruff\"?"},
        BadCase{"BadRegex",
                "[[rule]]\nname = \"r\"\n"
                "require-reason = { pattern = '[A-Z+' }\n",
                {3, 30},
                "\"pattern\" in the require-reason of rule \"r\" is "
                "\"[A-Z+\", which is not a regular expression: missing close "
                "bracket at character 6",
                "ICU's"},
        BadCase{"UnknownScope",
                "[[rule]]\nname = \"r\"\ndeny = true\nscopes = [\"line\", "
                "\"whole-file\"]\n",
                {4, 19},
                "\"scopes\" in rule \"r\" names no scope \"whole-file\"",
                "\"line\", \"next-line\", \"file\", \"block\" or "
                "\"config\""},
        BadCase{"UnknownChange",
                "[[rule]]\nname = \"r\"\ndeny = true\nchanges = [\"new\"]\n",
                {4, 12},
                "\"changes\" in rule \"r\" names no change kind \"new\"",
                "\"added\", \"justification-edited\", \"widened\" or "
                "\"covers-added-lines\""},
        BadCase{"RuleWithoutName",
                "[[rule]]\ndeny = true\n",
                {1, 1},
                "a rule has no \"name\"",
                "name = "},
        BadCase{"NameWithASpace",
                "[[rule]]\nname = \"no ts\"\ndeny = true\n",
                {2, 8},
                "the rule name \"no ts\" holds a character other than a "
                "letter, a digit, '.', '_', '-' and '/', or does not start "
                "with a letter or a digit",
                "no-ts-ignore"},
        BadCase{"NameOfATool",
                "[[rule]]\nname = \"ruff\"\ndeny = true\n",
                {2, 8},
                "the rule name \"ruff\" is a tool's",
                "ruff-reason-required"},
        BadCase{"TwoRulesOneName",
                "[[rule]]\nname = \"a\"\ndeny = true\n"
                "[[rule]]\nname = \"a\"\nmax = 1\n",
                {4, 1},
                "two rules are named \"a\" (the first at line 1)",
                "give each its own"},
        BadCase{"NoCheck",
                "[[rule]]\nname = \"r\"\ntools = [\"ruff\"]\n",
                {1, 1},
                "rule \"r\" checks nothing",
                "\"require-expiry\""},
        BadCase{"TwoChecks",
                "[[rule]]\nname = \"r\"\ndeny = true\nmax = 2\n",
                {4, 1},
                "rule \"r\" has both \"deny\" and \"max\"",
                "make a rule of each"},
        BadCase{"DenyFalse",
                "[[rule]]\nname = \"r\"\ndeny = false\n",
                {3, 8},
                "\"deny\" in rule \"r\" is false",
                "a rule that asks nothing"},
        BadCase{"PerWithoutMax",
                "[[rule]]\nname = \"r\"\ndeny = true\nper = \"tool\"\n",
                {4, 1},
                "\"per\" in rule \"r\" goes with \"max\", which the rule does "
                "not have",
                "remove \"per\""},
        BadCase{"NegativeMax",
                "[[rule]]\nname = \"r\"\nmax = -1\n",
                {3, 7},
                "\"max\" in rule \"r\" is -1, not in "
                "0..=9223372036854775807",
                "max = 40"},
        BadCase{"RuleAsOneTable",
                "[rule]\nname = \"r\"\ndeny = true\n",
                {1, 1},
                "\"rule\" must be an array of tables, not a table",
                "[[rule]]"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::policy
