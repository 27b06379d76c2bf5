#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configs/python.h"
#include "configs/rust.h"
#include "configs/shellcheck.h"
#include "configs/table.h"
#include "support/config_records.h"
#include "support/temp_tree.h"
#include "tools/registry.h"

namespace hushtally::configs {
namespace {

using tools::tool_id;

ToolMask every_tool() {
  ToolMask mask;
  for (const tools::ToolInfo& tool : tools::k_tools) mask.add(tool.id);
  return mask;
}

// "tool line:column rules [files] -- reason", one per record, and the
// problems after them.
std::string described(ConfigReader read, const std::string& path,
                      const std::string& text,
                      const ToolMask& wanted = every_tool()) {
  const tools::ScanResult found =
      read(ConfigText{path, model::SharedPath(path), text}, wanted);
  return testing::describe_config_records(found, {.tool = true});
}

using ReaderCase = testing::ConfigReaderCase;

class Readers : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Readers, ReportWhatIsSwitchedOffWhereItIsWritten) {
  const ReaderCase& c = GetParam();
  EXPECT_EQ(described(c.read, c.path, c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Readers,
    ::testing::Values(
        ReaderCase{"RuffTopAndLint", read_ruff_toml, "ruff.toml",
                   "ignore = [\"E501\"]\n[lint]\nextend-ignore = [\n"
                   "  # why W\n  \"W\",\n  \"ALL\",  # all of it\n]\n",
                   "ruff 1:11 E501\nruff 5:3 W -- why W\n"
                   "ruff 6:3 * -- all of it\n"},
        ReaderCase{"RuffPerFile", read_pyproject, "pyproject.toml",
                   "[tool.ruff.lint.per-file-ignores]\n"
                   "\"t/**\" = [\"S101\", \"D\"]\n"
                   "[tool.ruff.lint.extend-per-file-ignores]\n"
                   "\"é.py\" = [\"F401\"]\n",
                   "ruff 2:11 S101 [t/**]\nruff 2:19 D [t/**]\n"
                   "ruff 4:11 F401 [é.py]\n"},
        ReaderCase{"RuffUnfixableAndSelectAreNotSuppressions", read_pyproject,
                   "pyproject.toml",
                   "[tool.ruff]\nunfixable = [\"F401\"]\nselect = [\"E\"]\n",
                   ""},
        ReaderCase{"RuffWrongType", read_ruff_toml, "ruff.toml",
                   "ignore = \"E501\"\n",
                   "! line 1, column 10: `ignore` is a string, where the tool "
                   "takes an array of rule codes\n"},
        ReaderCase{"MypyToml", read_pyproject, "pyproject.toml",
                   "[tool.mypy]\nignore_missing_imports = true\n"
                   "ignore_errors = false\ndisable_error_code = \"misc, "
                   "import\"\nfollow_imports = \"normal\"\n"
                   "[[tool.mypy.overrides]]\nmodule = \"a.*\"\n"
                   "follow_imports = \"skip\"\n[[tool.mypy.overrides]]\n"
                   "ignore_errors = true\n",
                   "mypy 2:1 import-not-found import-untyped\n"
                   "mypy 4:22 misc\nmypy 4:22 import\nmypy 8:1 * [a.*]\n"},
        ReaderCase{
            "MypyIni", read_mypy_ini, "setup.cfg",
            "[flake8]\nignore = E501\n[mypy]\n# legacy\n"
            "disable_error_code = misc,  attr-defined\n"
            "[mypy-a.*, b]\nIGNORE_ERRORS = yes\n"
            "ignore_missing_imports = off\n",
            "mypy 5:22 misc -- legacy\nmypy 5:29 attr-defined -- legacy\n"
            "mypy 7:1 * [a.*] [b]\n"},
        ReaderCase{"MypyIniNotBoolean", read_mypy_ini, "mypy.ini",
                   "[mypy]\nignore_errors = True  # why\n",
                   "! line 2, column 17: `ignore_errors` is \"True  # why\", "
                   "which mypy does not read as a boolean\n"},
        ReaderCase{"Pyright", read_pyproject, "pyproject.toml",
                   "[tool.pyright]\nreportMissingImports = false\n"
                   "reportX = \"none\"\nreportY = \"warning\"\n"
                   "reportZ = true\ntypeCheckingMode = \"strict\"\n"
                   "ignore = [\"gen\"]\n",
                   "pyright 2:1 reportMissingImports\npyright 3:1 reportX\n"
                   "pyright 7:11 * [gen]\n"},
        ReaderCase{"PyrightEnvironments", read_pyproject, "pyproject.toml",
                   "[tool.pyright]\n[[tool.pyright.executionEnvironments]]\n"
                   "root = \"scripts\"\nreportMissingImports = \"none\"\n"
                   "reportX = \"error\"\n"
                   "[[tool.pyright.executionEnvironments]]\n"
                   "reportY = false\n",
                   "pyright 4:1 reportMissingImports [scripts]\n"},
        ReaderCase{"PyrightJson", read_pyrightconfig, "pyrightconfig.json",
                   "{\n  // generated stubs lie\n"
                   "  \"reportMissingImports\": false,\n"
                   "  \"reportX\": \"none\", \"reportY\": \"warning\",\n"
                   "  \"reportZ\": true, \"typeCheckingMode\": \"off\",\n"
                   "  \"ignore\": [\"gen\", \"vendor/**\",],\n}\n",
                   "pyright 3:3 reportMissingImports -- generated stubs lie\n"
                   "pyright 4:3 reportX\npyright 5:20 *\n"
                   "pyright 6:14 * [gen]\npyright 6:21 * [vendor/**]\n"},
        ReaderCase{
            "PyrightJsonEnvironments", read_pyrightconfig, "pyrightconfig.json",
            "{\"executionEnvironments\": [\n"
            "  {\"root\": \"scripts\", \"reportMissingImports\": false,\n"
            "   \"reportPrivateUsage\": \"error\"},\n"
            "  {\"reportOptionalMemberAccess\": false}]}\n",
            "pyright 2:23 reportMissingImports [scripts]\n"},
        ReaderCase{
            "PyrightJsonWrongTypes", read_pyrightconfig, "pyrightconfig.json",
            "{\"reportA\": 0, \"ignore\": \"gen\",\n"
            " \"typeCheckingMode\": \"strict\"}\n",
            "! line 1, column 13: `reportA` is 0, where the tool takes a "
            "boolean or \"none\", \"information\", \"warning\" or "
            "\"error\"\n"
            "! line 1, column 26: `ignore` is \"gen\", where the tool "
            "takes an array of paths\n"},
        ReaderCase{"PyrightJsonMalformed", read_pyrightconfig,
                   "pyrightconfig.json", "{\"reportA\": false\n",
                   "! line 1, column 1: not JSON with comments: object never "
                   "closed\n"},
        ReaderCase{"Ty", read_ty_toml, "ty.toml",
                   "[rules]\na = \"ignore\"\nb = \"warn\"\n[[overrides]]\n"
                   "include = [\"t/**\"]\nexclude = [\"t/x.py\"]\n"
                   "rules = { c = \"ignore\" }\n",
                   "ty 2:1 a\nty 7:11 c [t/**] [!t/x.py]\n"},
        ReaderCase{"CargoLints", read_cargo_manifest, "Cargo.toml",
                   "[lints.rust]\ndead_code = \"allow\"\nunsafe_code = "
                   "\"forbid\"\n[lints.clippy]\nx = { level = \"allow\", "
                   "priority = -1 }\n[lints.rustdoc]\ny = \"allow\"\n"
                   "[workspace.lints.clippy]\nall = \"allow\"\n",
                   "rust 2:1 dead_code\nrust 5:1 clippy::x\n"
                   "rust 7:1 rustdoc::y\nrust 9:1 clippy::all\n"},
        ReaderCase{"CargoLintsInherited", read_cargo_manifest, "Cargo.toml",
                   "[lints]\nworkspace = true\n", ""},
        ReaderCase{"CargoLevelUnknown", read_cargo_manifest, "Cargo.toml",
                   "[lints.rust]\nx = \"alow\"\n",
                   "! line 2, column 5: `lints.rust.x` is a string, where "
                   "the tool takes a level (\"allow\", \"warn\", ...) or a "
                   "table with `level` and `priority`\n"},
        ReaderCase{"CargoRustflags", read_cargo_config, ".cargo/config.toml",
                   "[build]\nrustflags = [\"-A\", \"a\", \"-Ab\", "
                   "\"--allow=c\", \"--allow\", \"d\", \"-W\", \"e\", "
                   "\"--cap-lints\", \"warn\"]\n"
                   "[target.x86_64-unknown-linux-gnu]\n"
                   "rustflags = \"--cap-lints=allow\"\n",
                   "rust 2:20 a\nrust 2:25 b\nrust 2:32 c\nrust 2:56 d\n"
                   "rust 4:13 *\n"},
        ReaderCase{"ClippyToml", read_clippy_toml, "clippy.toml",
                   "allow-print-in-tests = true\nallow-dbg-in-tests = "
                   "false\ntoo-many-arguments-threshold = 20\n",
                   "rust 1:1 clippy::print_stdout clippy::print_stderr\n"},
        ReaderCase{"ShellcheckRc", read_shellcheckrc, ".shellcheckrc",
                   "# wrappers\ndisable=SC2086,2046 shell=bash\n"
                   "disable='SC1090' # dynamic\n\ndisable=all\n"
                   "enable=all\ndisable=SC2000-SC2099\n",
                   "shellcheck 2:9 SC2086 -- wrappers\n"
                   "shellcheck 2:16 2046 -- wrappers\n"
                   "shellcheck 3:10 SC1090 -- dynamic\nshellcheck 5:9 *\n"
                   "shellcheck 7:9 SC2000-SC2099\n"},
        ReaderCase{"ShellcheckRcRefused", read_shellcheckrc, ".shellcheckrc",
                   "disable=SC2086\ndisable = SC2034\n",
                   "! line 2, column 1: \"disable\" is not key=value; "
                   "ShellCheck refuses the file\n"},
        ReaderCase{"NotToml", read_pyproject, "pyproject.toml",
                   "[tool.ruff]\nignore = [\n",
                   "! line 2, column 12: not TOML: Error while parsing array: "
                   "encountered end-of-file\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// The records of a Pyright configuration at `path` below the tree `root`,
// its raw text shown; with `others` none, it stands alone.
std::string pyright_read(ConfigReader read, const std::string& root,
                         const std::string& path, const std::string& text,
                         const OtherFiles* others = &disk_files()) {
  const std::string full = root + "/" + path;
  const tools::ScanResult found =
      read(ConfigText{full, model::SharedPath(path), text, root, others},
           ToolMask{tool_id("pyright")});
  return testing::describe_config_records(found, {.raw = true});
}

TEST(PyrightExtends, InheritsWhatNoNearerFileSets) {
  testing::TempTree tree(
      {{"cfg/base.json",
        "{\"extends\": \"py.toml\", \"reportMissingImports\": false,\n"
        " \"reportUnusedVariable\": \"none\"}"},
       {"cfg/py.toml",
        "[tool.pyright]\nreportUnusedVariable = true\n"
        "typeCheckingMode = \"off\"\nignore = [\"gen\"]\n"},
       // Read where it is: it reports itself, not through its children.
       {"shared/pyrightconfig.json", "{\"reportPrivateUsage\": false}"}});
  const std::string root = tree.root().string();
  // The file's own setting outweighs the base's; the base's outweighs its
  // own base's; each is shown at the `extends` that brings it.
  EXPECT_EQ(pyright_read(read_pyrightconfig, root, "app/pyrightconfig.json",
                         "{\n  \"extends\": \"../cfg/base.json\",\n"
                         "  \"reportMissingImports\": true\n}\n"),
            "2:3 reportUnusedVariable `extends \"../cfg/base.json\": "
            "reportUnusedVariable = \"none\"`\n"
            "2:3 * `extends \"../cfg/base.json\": typeCheckingMode = "
            "\"off\"`\n"
            "2:3 * [gen] `extends \"../cfg/base.json\": ignore = \"gen\"`\n");
  EXPECT_EQ(pyright_read(read_pyproject, root, "pyproject.toml",
                         "[tool.pyright]\nextends = \"cfg/base.json\"\n"
                         "reportUnusedVariable = false\n"),
            "2:1 reportMissingImports `extends \"cfg/base.json\": "
            "reportMissingImports = false`\n"
            "2:1 * `extends \"cfg/base.json\": typeCheckingMode = \"off\"`\n"
            "2:1 * [gen] `extends \"cfg/base.json\": ignore = \"gen\"`\n"
            "3:1 reportUnusedVariable `tool.pyright.reportUnusedVariable = "
            "false`\n");
  EXPECT_EQ(pyright_read(read_pyrightconfig, root, "pyrightconfig.json",
                         "{\"extends\": \"shared/pyrightconfig.json\"}"),
            "");
}

TEST(PyrightExtends, ABaseNotReadIsSaidWhereItIsNamed) {
  testing::TempTree tree({{"outside.json", "{\"reportX\": false}"},
                          {"in/bad.json", "{\"reportX\": [1]"},
                          {"in/loop.json", "{\"extends\": \"loop.json\"}"}});
  const std::string root = (tree.root() / "in").string();
  EXPECT_EQ(
      pyright_read(read_pyrightconfig, root, "pyrightconfig.json",
                   "{\"extends\": \"../outside.json\"}"),
      "! line 1, column 2: extends \"../outside.json\": the base is outside "
      "the tree, so what it sets could not be read\n");
  EXPECT_EQ(pyright_read(read_pyproject, root, "pyproject.toml",
                         "[tool.pyright]\nextends = \"gone.json\"\n"),
            "! line 2, column 1: extends \"gone.json\": no such file in the "
            "tree, so what it sets could not be read\n");
  EXPECT_EQ(pyright_read(read_pyrightconfig, root, "pyrightconfig.json",
                         "{\"extends\": \"bad.json\"}"),
            "! line 1, column 2: extends \"bad.json\": the base could not be "
            "read\n");
  EXPECT_EQ(pyright_read(read_pyrightconfig, root, "pyrightconfig.json",
                         "{\"extends\": \"loop.json\"}"),
            "! line 1, column 2: extends \"loop.json\": a cycle of bases\n");
  EXPECT_EQ(pyright_read(read_pyrightconfig, root, "pyrightconfig.json",
                         "{\"extends\": 3}"),
            "! line 1, column 13: `extends` is 3, where the tool takes a "
            "path\n");
}

TEST(PyrightExtends, AFileThatStandsAloneReadsNoBase) {
  testing::TempTree tree(
      {{"base.json", "{\"reportX\": false}"}, {"main.py", ""}});
  const std::string root = tree.root().string();
  const std::string text = "{\"extends\": \"gone.json\", \"reportY\": false}";
  EXPECT_EQ(pyright_read(read_pyrightconfig, root, "pyrightconfig.json", text,
                         nullptr),
            "1:26 reportY `reportY = false`\n");
  EXPECT_EQ(pyright_read(read_pyproject, root, "pyproject.toml",
                         "[tool.pyright]\nextends = \"base.json\"\n", nullptr),
            "");
}

TEST(Readers, ReadOnlyTheToolsAsked) {
  const std::string text =
      "[tool.ruff]\nignore = [\"E501\"]\n[tool.mypy]\nignore_errors = 3\n";
  EXPECT_EQ(
      described(read_pyproject, "pyproject.toml", text, {tool_id("ruff")}),
      "ruff 2:11 E501\n");
  EXPECT_EQ(described(read_pyproject, "pyproject.toml", text, {tool_id("ty")}),
            "");
}

TEST(ConfigTable, FindsARowByNameAndDirectory) {
  const struct {
    const char* path;
    const char* name;
  } rows[] = {
      {"pyproject.toml", "pyproject.toml"},
      {"a/b/.ruff.toml", ".ruff.toml"},
      {"crate/.cargo/config.toml", "config.toml"},
      {"crate/config.toml", nullptr},
      {".cargo/config", "config"},
      {"home/.config/shellcheckrc", "shellcheckrc"},
      {"svc/pyrightconfig.json", "pyrightconfig.json"},
      {"x/pyproject.toml.bak", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const ConfigFileKind* kind = config_kind_of(row.path);
    if (row.name == nullptr) {
      EXPECT_EQ(kind, nullptr);
    } else {
      ASSERT_NE(kind, nullptr);
      EXPECT_EQ(kind->name, row.name);
    }
  }
}

}  // namespace
}  // namespace hushtally::configs
