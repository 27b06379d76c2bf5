#include "tools/sonarqube.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/suppression_text.h"
#include "tools/registry.h"

namespace hushtally::tools {
namespace {

struct NosonarCase {
  const char* name;
  const char* path;
  std::string_view text;
  std::vector<std::string> expected;
  friend void PrintTo(const NosonarCase& c, std::ostream* os) { *os << c.name; }
};

class Nosonar : public ::testing::TestWithParam<NosonarCase> {};

TEST_P(Nosonar, SilencesEverySonarRuleOnItsLine) {
  EXPECT_EQ(testing::scan_text(tool_id("sonarqube"), GetParam().path,
                               GetParam().text),
            GetParam().expected);
}

// In a comment of every language, and nowhere else.
INSTANTIATE_TEST_SUITE_P(
    Cases, Nosonar,
    ::testing::Values(
        NosonarCase{"GoWithAReason",
                    "a.go",
                    "_ = md5.New() // NOSONAR: a checksum, not a signature\n",
                    {"sonarqube line 1:15 [] reason=\"a checksum, not a "
                     "signature\" 1..1 raw=// NOSONAR: a checksum, not a "
                     "signature"}},
        NosonarCase{"PythonBare",
                    "a.py",
                    "x = eval(s)  # NOSONAR\n",
                    {"sonarqube line 1:14 [] reason=- 1..1 raw=# NOSONAR"}},
        NosonarCase{"JavaScriptBlock",
                    "a.js",
                    "f(); /* NOSONAR - legacy */\n",
                    {"sonarqube line 1:6 [] reason=\"legacy\" 1..1 raw=/* "
                     "NOSONAR - legacy */"}},
        NosonarCase{"TypeScriptGlued",
                    "a.ts",
                    "f(); //NOSONAR(S1234) as agreed\n",
                    {"sonarqube line 1:6 [] reason=\"(S1234) as agreed\" 1..1 "
                     "raw=//NOSONAR(S1234) as agreed"}},
        NosonarCase{"RustShellYamlToml",
                    "a.rs",
                    "let x = 1; // NOSONAR\n",
                    {"sonarqube line 1:12 [] reason=- 1..1 raw=// NOSONAR"}},
        NosonarCase{"Shell",
                    "a.sh",
                    "eval \"$x\" # NOSONAR trusted\n",
                    {"sonarqube line 1:11 [] reason=\"trusted\" 1..1 raw=# "
                     "NOSONAR trusted"}},
        NosonarCase{"Yaml",
                    "a.yml",
                    "key: value # NOSONAR\n",
                    {"sonarqube line 1:12 [] reason=- 1..1 raw=# NOSONAR"}},
        NosonarCase{"Toml",
                    "a.toml",
                    "key = 1 # NOSONAR\n",
                    {"sonarqube line 1:9 [] reason=- 1..1 raw=# NOSONAR"}},
        // Each line of a longer comment that holds it, with the lines below
        // as its reason.
        NosonarCase{"LinesOfABlockComment",
                    "a.go",
                    "/* first\n * NOSONAR because\n *   it is so\n *\n"
                    " * NOSONAR */\n",
                    {"sonarqube line 2-3:2 [] reason=\"because it is so\" "
                     "2..2 raw=* NOSONAR because\n *   it is so",
                     "sonarqube line 5:2 [] reason=- 5..5 raw=* NOSONAR"}},
        NosonarCase{"CaseMatters", "a.go", "x() // nosonar\n", {}},
        NosonarCase{"InsideAWord",
                    "a.go",
                    "x() // NOSONARQUBE\n",
                    {"sonarqube line 1:5 [] reason=\"QUBE\" 1..1 "
                     "raw=// NOSONARQUBE"}},
        NosonarCase{
            "InStrings", "a.go", "s := \"// NOSONAR\" + `NOSONAR`\n", {}},
        NosonarCase{"InAPythonString", "a.py", "s = '# NOSONAR'\n", {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IsNosonarDirective, NeedsTheMarkerFirst) {
  EXPECT_TRUE(is_nosonar_directive(" NOSONAR"));
  EXPECT_TRUE(is_nosonar_directive("NOSONAR why"));
  EXPECT_FALSE(is_nosonar_directive(" why NOSONAR"));
}

}  // namespace
}  // namespace hushtally::tools
