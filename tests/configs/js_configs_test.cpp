#include <gtest/gtest.h>

#include <string>

#include "comments/lexer.h"
#include "configs/biome.h"
#include "configs/eslint.h"
#include "configs/js_module.h"
#include "configs/table.h"
#include "configs/typescript.h"
#include "support/config_records.h"
#include "support/temp_tree.h"
#include "tools/registry.h"

namespace hushtally::configs {
namespace {

using tools::tool_id;

const ToolMask k_js_tools{tool_id("eslint"), tool_id("biome"),
                          tool_id("typescript")};

// "line:column rules [files] `raw` -- reason", one per record, then the
// problems.
std::string described(ConfigReader read, const std::string& path,
                      const std::string& text, std::string_view root = {}) {
  const tools::ScanResult found =
      read(ConfigText{path, model::SharedPath(path), text, root}, k_js_tools);
  return testing::describe_config_records(found, {.raw = true});
}

using ReaderCase = testing::ConfigReaderCase;

class JsReaders : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(JsReaders, ReportWhatIsSwitchedOffWhereItIsWritten) {
  const ReaderCase& c = GetParam();
  EXPECT_EQ(described(c.read, c.path, c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Eslint, JsReaders,
    ::testing::Values(
        ReaderCase{"FlatLevels", read_eslint_flat, "eslint.config.js",
                   "export default [{ rules: {\n"
                   "  a: 'off', b: 0, c: ['off', {x: 1}], d: [0], e: 'warn',\n"
                   "  f: 2, g: 'OFF', 'h/i': \"off\",\n}}];\n",
                   "2:3 a `rules.a = \"off\"`\n2:13 b `rules.b = 0`\n"
                   "2:19 c `rules.c = [\"off\", {...}]`\n"
                   "2:39 d `rules.d = [0]`\n3:9 g `rules.g = \"OFF\"`\n"
                   "3:19 h/i `rules.h/i = \"off\"`\n"},
        ReaderCase{
            "FlatFilesIgnoresAndReasons", read_eslint_flat, "eslint.config.mjs",
            "export default [\n"
            "  { files: ['src/**', ['*.ts', '!*.d.ts']], ignores: ['gen/**'],\n"
            "    rules: {\n"
            "      // the CLI prints\n"
            "      'no-console': 'off',\n"
            "      eqeqeq: 'off', // loose on purpose\n"
            "    } },\n"
            "];\n",
            "5:7 no-console [src/**] [*.ts && !*.d.ts] [!gen/**] "
            "`rules.no-console = \"off\"` -- the CLI prints\n"
            "6:7 eqeqeq [src/**] [*.ts && !*.d.ts] [!gen/**] "
            "`rules.eqeqeq = \"off\"` -- loose on purpose\n"},
        ReaderCase{
            "FlatGlobalIgnores", read_eslint_flat, "eslint.config.js",
            "import { defineConfig, globalIgnores } from 'eslint/config';\n"
            "export default defineConfig([\n"
            "  globalIgnores(['dist/*', '!dist/keep.js']),\n"
            "  { name: 'x', ignores: ['legacy/'] },\n"
            "]);\n",
            "3:18 * [dist/*] [!dist/keep.js] `ignores = \"dist/*\"`\n"
            "4:26 * [legacy/] `ignores = \"legacy/\"`\n"},
        ReaderCase{"FlatConstantsSpreadsAndWrappers", read_eslint_flat,
                   "eslint.config.ts",
                   "import js from '@eslint/js';\n"
                   "import tseslint from 'typescript-eslint';\n"
                   "const off = 'off';\n"
                   "const base = { rules: { a: off } };\n"
                   "const more = [{ rules: { ...base.rules, b: 0 } }];\n"
                   "export default tseslint.config(js.configs.recommended, "
                   "base, ...more,\n"
                   "  ...tseslint.configs.strict) satisfies Linter.Config[];\n",
                   "4:25 a `rules.a = \"off\"`\n4:25 a `rules.a = \"off\"`\n"
                   "5:41 b `rules.b = 0`\n"
                   "! line 7, column 3: could not read a configuration: "
                   "`...tseslint.configs.strict`, imported from "
                   "\"typescript-eslint\"\n"},
        ReaderCase{
            "FlatComputed", read_eslint_flat, "eslint.config.cjs",
            "const { rules } = require('./shared');\n"
            "module.exports = [\n"
            "  { rules },\n"
            "  { rules: { a: process.env.CI ? 'off' : 'error', "
            "[name]: 'off' } },\n"
            "  makeConfig(),\n"
            "  { rules: { b: `off` , c: `${x}` } },\n"
            "];\n",
            "6:14 b `rules.b = \"off\"`\n"
            "! line 3, column 5: could not read `rules`: "
            "`rules`, taken from `require('./shared')`\n"
            "! line 4, column 17: could not read the level of a: "
            "`process.env.CI ? 'off' : 'error'`\n"
            "! line 4, column 51: could not read `rules`: `[name]: 'off'`\n"
            "! line 5, column 3: could not read a configuration: "
            "`makeConfig()`, a call\n"
            "! line 6, column 28: could not read the level of c: ``${x}``\n"},
        ReaderCase{"FlatChangedLater", read_eslint_flat, "eslint.config.js",
                   "const config = [{ rules: { a: 'off' } }];\n"
                   "config.push({ rules: { b: 'off' } });\n"
                   "export default config;\n",
                   "1:28 a `rules.a = \"off\"`\n"
                   "! line 2, column 1: `config` is changed here, so what it "
                   "holds could not be read\n"},
        ReaderCase{"FlatNoExport", read_eslint_flat, "eslint.config.js",
                   "console.log('hi');\n",
                   "! line 1, column 1: could not read a configuration: no "
                   "`export default` or `module.exports =`\n"},
        ReaderCase{"FlatInNodeModules", read_eslint_flat,
                   "a/node_modules/b/eslint.config.js",
                   "export default [{ rules: { a: 'off' } }];\n", ""},
        ReaderCase{
            "LegacyJson", read_eslintrc_json, ".eslintrc.json",
            "{\n  // shared configs are not followed\n"
            "  \"extends\": [\"eslint:recommended\", \"airbnb\"],\n"
            "  \"rules\": { \"no-var\": 0 },\n"
            "  \"ignorePatterns\": \"vendor/\",\n"
            "  \"overrides\": [{ \"files\": [\"*.test.js\"], "
            "\"excludedFiles\": \"x.test.js\",\n"
            "    \"rules\": { \"no-unused-expressions\": \"off\" } }]\n}\n",
            "4:14 no-var `rules.no-var = 0`\n"
            "5:21 * [vendor/] `ignorePatterns = \"vendor/\"`\n"
            "7:16 no-unused-expressions [*.test.js] [!x.test.js] "
            "`overrides.rules.no-unused-expressions = \"off\"`\n"
            "! line 3, column 37: could not read `extends: \"airbnb\"`: a "
            "shared configuration is not followed\n"},
        ReaderCase{"LegacyJsonRefusesTrailingCommas", read_eslintrc_json,
                   ".eslintrc.json", "{\"rules\": {\"a\": 0,}}",
                   "! line 1, column 19: not JSON: a trailing comma\n"},
        ReaderCase{"LegacyBareAsYaml", read_eslintrc_json, "a/.eslintrc",
                   "rules:\n  a: off # why\n",
                   "2:3 a `rules.a = \"off\"` -- why\n"},
        ReaderCase{"LegacyYaml", read_eslintrc_yaml, ".eslintrc.yml",
                   "# above\nrules:\n  # the rule\n  no-var: [off]\n"
                   "overrides:\n  - files: '*.js'\n    rules: {a: 0}\n",
                   "4:3 no-var `rules.no-var = [\"off\"]` -- the rule\n"
                   "7:13 a [*.js] `overrides.rules.a = 0`\n"},
        ReaderCase{"LegacyYamlBroken", read_eslintrc_yaml, ".eslintrc.yaml",
                   "rules: [a\n",
                   "! line 2, column 1: not YAML: end of sequence flow not "
                   "found\n"},
        ReaderCase{"LegacyJs", read_eslintrc_js, ".eslintrc.cjs",
                   "module.exports = {\n  rules: { a: 'off' },\n"
                   "  extends: ['plugin:react/recommended'],\n};\n",
                   "2:12 a `rules.a = \"off\"`\n"
                   "! line 3, column 13: could not read `extends: "
                   "\"plugin:react/recommended\"`: a shared configuration is "
                   "not followed\n"},
        ReaderCase{"PackageJson", read_package_json, "package.json",
                   "{\"name\": \"x\", \"eslintConfig\": {\"rules\": "
                   "{\"a\": \"off\"}}}",
                   "1:42 a `rules.a = \"off\"`\n"},
        ReaderCase{"PackageJsonWithoutConfig", read_package_json,
                   "package.json", "{\"name\": \"x\", broken", ""}),
    [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Biome, JsReaders,
    ::testing::Values(
        ReaderCase{
            "RulesGroupsAndLinter", read_biome_json, "biome.json",
            "{\n \"linter\": { \"enabled\": false, \"rules\": {\n"
            "  \"recommended\": false,\n"
            "  \"suspicious\": { \"noExplicitAny\": \"off\", "
            "\"noDebugger\": { \"level\": \"off\" }, \"x\": \"warn\" },\n"
            "  \"style\": \"off\",\n"
            "  \"a11y\": { \"recommended\": false }\n }}\n}\n",
            "2:14 * `linter.enabled = false`\n"
            "3:3 * `linter.rules.recommended = false`\n"
            "4:19 lint/suspicious/noExplicitAny "
            "`linter.rules.suspicious.noExplicitAny = \"off\"`\n"
            "4:43 lint/suspicious/noDebugger "
            "`linter.rules.suspicious.noDebugger = {...}`\n"
            "5:3 lint/style `linter.rules.style = \"off\"`\n"
            "6:13 lint/a11y `linter.rules.a11y.recommended = false`\n"},
        ReaderCase{
            "ExclusionsAndOverrides", read_biome_jsonc, "biome.jsonc",
            "{\n  // generated code\n"
            "  \"files\": { \"includes\": [\"**\", \"!gen\", \"!!dist\",], },\n"
            "  \"overrides\": [{ \"includes\": [\"t/**\"], \"linter\": "
            "{ \"rules\": { \"style\": { \"a\": \"off\" } } } }],\n}\n",
            "3:33 * [gen] `files.includes = \"!gen\"` -- generated code\n"
            "3:41 * [dist] `files.includes = \"!!dist\"` -- generated "
            "code\n"
            "4:75 lint/style/a [t/**] "
            "`overrides.linter.rules.style.a = \"off\"`\n"},
        ReaderCase{"JsonRefusesComments", read_biome_json, "biome.json",
                   "{ // x\n}",
                   "! line 1, column 3: not JSON: a key in double "
                   "quotes was expected\n"}),
    [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(
    TypeScript, JsReaders,
    ::testing::Values(
        ReaderCase{"EachSetting", read_tsconfig, "tsconfig.json",
                   "{\n  \"compilerOptions\": {\n"
                   "    \"strict\": false, // migrating\n"
                   "    \"noImplicitAny\": false,\n"
                   "    \"strictNullChecks\": false,\n"
                   "    \"skipLibCheck\": true,\n"
                   "    \"allowJs\": true, \"checkJs\": false,\n  },\n}\n",
                   "3:5 strict `compilerOptions.strict = false` -- migrating\n"
                   "4:5 noImplicitAny `compilerOptions.noImplicitAny = false`\n"
                   "5:5 strictNullChecks `compilerOptions.strictNullChecks = "
                   "false`\n"
                   "6:5 skipLibCheck `compilerOptions.skipLibCheck = true`\n"
                   "7:22 checkJs `compilerOptions.checkJs = false`\n"},
        ReaderCase{"StrictOffAlone", read_tsconfig, "tsconfig.build.json",
                   "{\"compilerOptions\": {\"strict\": false}}",
                   "1:22 strict `compilerOptions.strict = false`\n"},
        ReaderCase{
            "WhatSwitchesNothingOff", read_tsconfig, "tsconfig.json",
            "{\"compilerOptions\": {\"strict\": true, \"checkJs\": false, "
            "\"skipLibCheck\": false, \"noImplicitAny\": \"no\"}}",
            ""},
        ReaderCase{"Malformed", read_tsconfig, "tsconfig.json",
                   "{\"compilerOptions\": {\"strict\": false\n",
                   "! line 1, column 21: not JSON with comments: object never "
                   "closed\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TsconfigExtends, FollowsBasesInTheTree) {
  testing::TempTree tree(
      {{"tsconfig.base.json",
        "{\"compilerOptions\": {\"allowJs\": true, \"skipLibCheck\": true}}"},
       {"shared/base.json",
        "{\"extends\": \"../missing.json\", \"compilerOptions\": "
        "{\"strictNullChecks\": false, \"strict\": false, "
        "\"noImplicitAny\": true}}"},
       {"node_modules/@tsconfig/node/tsconfig.json",
        "{\"compilerOptions\": {\"skipLibCheck\": true}}"}});
  const std::string root = tree.root().string();
  const std::string app = root + "/app/tsconfig.json";
  EXPECT_EQ(
      described(
          read_tsconfig, app,
          "{\"extends\": [\"../tsconfig.base\", \"../shared/base.json\"],\n"
          " \"compilerOptions\": {\"checkJs\": false}}",
          root),
      // allowJs from a base makes checkJs false count; the base that is no
      // tsconfig*.json is reported where it is extended, and what it sets
      // that the file overrides or that a stricter flag outweighs is not.
      "1:34 strictNullChecks `extends \"../shared/base.json\": "
      "compilerOptions.strictNullChecks = false`\n"
      "2:22 checkJs `compilerOptions.checkJs = false`\n"
      "! line 1, column 34: its base \"../shared/base.json\": extends "
      "\"../missing.json\": no such file in the tree, so what it sets could "
      "not be read\n");
  EXPECT_EQ(described(read_tsconfig, root + "/tsconfig.json",
                      "{\"extends\": \"@tsconfig/node/tsconfig.json\"}", root),
            "1:13 skipLibCheck `extends \"@tsconfig/node/tsconfig.json\": "
            "compilerOptions.skipLibCheck = true`\n");
  EXPECT_EQ(
      described(read_tsconfig, root + "/tsconfig.json",
                "{\"extends\": [\"@tsconfig/other\", \"../outside.json\", "
                "\"./tsconfig.json\"]}",
                root),
      "! line 1, column 14: extends \"@tsconfig/other\": no such file in "
      "the tree, so what it sets could not be read\n"
      "! line 1, column 33: extends \"../outside.json\": no such file "
      "in the tree, so what it sets could not be read\n"
      "! line 1, column 52: extends \"./tsconfig.json\": no such file in "
      "the tree, so what it sets could not be read\n");
}

TEST(TsconfigExtends, AFileThatStandsAloneReadsNoBase) {
  // A text from git: the base beside it on disk is another revision's.
  testing::TempTree tree(
      {{"base.json", "{\"compilerOptions\": {\"skipLibCheck\": true}}"},
       {"app.js", ""}});
  const std::string root = tree.root().string();
  const std::string path = root + "/tsconfig.json";
  const std::string text =
      "{\"extends\": [\"./base.json\", \"./gone.json\"],\n"
      " \"compilerOptions\": {\"noImplicitAny\": false}}";
  const tools::ScanResult found = read_tsconfig(
      ConfigText{path, model::SharedPath(path), text, root, nullptr},
      k_js_tools);
  EXPECT_EQ(testing::describe_config_records(found, {.raw = true}),
            "2:22 noImplicitAny `compilerOptions.noImplicitAny = false`\n");
  EXPECT_NE(described(read_tsconfig, path, text, root).find("skipLibCheck"),
            std::string::npos);
}

// Which later negations of a flat config's global ignores are listed as
// bringing files back, as ESLint 10 lints them: none below a directory that
// stays ignored ("dir", "dir/" and "dir/**" ignore the directory itself).
struct IgnoresCase {
  const char* name;
  const char* ignores;
  const char* files;
};

class FlatGlobalIgnores : public ::testing::TestWithParam<IgnoresCase> {};

TEST_P(FlatGlobalIgnores, ListOnlyTheNegationsEslintHonours) {
  const IgnoresCase& c = GetParam();
  const std::string text =
      std::string("export default [{ ignores: ") + c.ignores + " }];\n";
  const std::string got = described(read_eslint_flat, "eslint.config.js", text);
  const std::size_t from = got.find(' ') + 3;  // after "line:column * "
  EXPECT_EQ(got.substr(from, got.find(" `") - from), c.files) << got;
}

INSTANTIATE_TEST_SUITE_P(
    Eslint, FlatGlobalIgnores,
    ::testing::Values(
        IgnoresCase{"GlobStarIgnoresTheDirectory",
                    "['dist/**', '!dist/keep.js']", "[dist/**]"},
        IgnoresCase{"TrailingSlash", "['dist/', '!dist/keep.js']", "[dist/]"},
        IgnoresCase{"BareName", "['dist', '!dist/keep.js']", "[dist]"},
        IgnoresCase{"AnyDepth", "['**/dist', '!dist/keep.js']", "[**/dist]"},
        IgnoresCase{"ChildrenOnly", "['dist/*', '!dist/keep.js']",
                    "[dist/*] [!dist/keep.js]"},
        IgnoresCase{"AllBelow", "['dist/**/*', '!dist/keep.js']",
                    "[dist/**/*] [!dist/keep.js]"},
        IgnoresCase{"ChildDirectoryIgnored", "['dist/*', '!dist/sub/k.js']",
                    "[dist/*]"},
        IgnoresCase{"DeepDirectoryIgnored", "['dist/**/*', '!dist/sub/k.js']",
                    "[dist/**/*]"},
        IgnoresCase{"DirectoryBroughtBackFirst",
                    "['dist/*', '!dist/sub/', '!dist/sub/k.js']",
                    "[dist/*] [!dist/sub/] [!dist/sub/k.js]"},
        IgnoresCase{"ParentBroughtBack",
                    "['dist/**', '!dist/', '!dist/keep.js']",
                    "[dist/**] [!dist/] [!dist/keep.js]"},
        IgnoresCase{"GlobInTheDirectoryKept", "['dist/**/*', '!dist/**/k.js']",
                    "[dist/**/*] [!dist/**/k.js]"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TsconfigExtends, ABaseOutsideTheTreeOrInACycleIsSaid) {
  testing::TempTree tree(
      {{"outside.json", "{\"compilerOptions\": {\"skipLibCheck\": true}}"},
       {"in/tsconfig.json", "{\"extends\": \"./tsconfig.a.json\"}"},
       {"in/tsconfig.a.json", "{\"extends\": \"./tsconfig.json\"}"}});
  const std::string root = (tree.root() / "in").string();
  EXPECT_EQ(described(read_tsconfig, root + "/tsconfig.b.json",
                      "{\"extends\": \"../outside.json\"}", root),
            "! line 1, column 13: extends \"../outside.json\": the base is "
            "outside the tree, so what it sets could not be read\n");
  EXPECT_EQ(described(read_tsconfig, root + "/tsconfig.json",
                      "{\"extends\": \"./tsconfig.a.json\"}", root),
            "");  // the cycle is tsconfig.a.json's to report
  EXPECT_EQ(described(read_tsconfig, root + "/tsconfig.a.json",
                      "{\"extends\": \"./tsconfig.json\"}", root),
            "");
}

TEST(JsModule, ReadsTheExportedValueAndSaysWhatItCannot) {
  const std::string text =
      "/* a regex, a division and a template are code */\n"
      "const re = /[/]x/g, half = 1 / 2;\n"
      "export const other = 1;\n"
      "export default { a: [1, -2, 'x\\u0041', true, null], b: re, "
      "'c': { d: `t` }, e() { return 1; } } as const;\n";
  const comments::Extraction lexed =
      comments::extract(text, model::Language::typescript);
  const JsModule module = read_js_module(text, lexed);
  const util::jsonc::Value& v = module.exported;
  ASSERT_EQ(v.kind, util::jsonc::Kind::object);
  ASSERT_EQ(v.members.size(), 4u);
  const util::jsonc::Value& a = *v.get("a");
  ASSERT_EQ(a.items.size(), 5u);
  EXPECT_EQ(a.items[1].text, "-2");
  EXPECT_EQ(a.items[2].text, "xA");
  EXPECT_EQ(v.get("b")->kind, util::jsonc::Kind::unread);
  EXPECT_EQ(v.get("b")->text, "`/[/]x/g`");
  EXPECT_EQ(v.get("c")->get("d")->text, "t");
  EXPECT_EQ(v.get("e")->kind, util::jsonc::Kind::unread);
  EXPECT_EQ(v.get("a")->at.line, 4u);
  EXPECT_EQ(v.get("a")->at.column, 21u);
  EXPECT_TRUE(module.changed.empty());
}

TEST(JsModule, AConstantNamingItselfStops) {
  const std::string text = "const a = [a];\nexport default a;\n";
  const JsModule module = read_js_module(
      text, comments::extract(text, model::Language::javascript));
  ASSERT_EQ(module.exported.kind, util::jsonc::Kind::array);
  EXPECT_EQ(module.exported.items.at(0).kind, util::jsonc::Kind::unread);
}

// The text ends where the value should start: nothing is read, and the
// reader stays inside the text.
TEST(JsModule, AnExportWithNothingAfterItIsUnread) {
  for (const std::string text :
       {"module.exports =", "<module.exports =", "export default"}) {
    const JsModule module = read_js_module(
        text, comments::extract(text, model::Language::javascript));
    EXPECT_EQ(module.exported.kind, util::jsonc::Kind::unread) << text;
    EXPECT_EQ(module.exported.text, "nothing") << text;
  }
}

TEST(ConfigTable, KnowsTheJavaScriptToolsFiles) {
  struct Row {
    const char* path;
    ConfigReader read;
  };
  for (const Row& row : {
           Row{"a/eslint.config.mts", read_eslint_flat},
           Row{".eslintrc", read_eslintrc_json},
           Row{"x/.eslintrc.yaml", read_eslintrc_yaml},
           Row{"package.json", read_package_json},
           Row{"biome.jsonc", read_biome_jsonc},
           Row{"p/tsconfig.app.json", read_tsconfig},
           Row{"tsconfig.json", read_tsconfig},
       }) {
    SCOPED_TRACE(row.path);
    const ConfigFileKind* kind = config_kind_of(row.path);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->read, row.read);
  }
  EXPECT_EQ(config_kind_of("jsconfig.json"), nullptr);
  EXPECT_EQ(config_kind_of("tsconfig.yaml"), nullptr);
}

TEST(ConfigTable, TheFirstEslintFileOfADirectoryWins) {
  testing::TempTree tree({{".eslintrc.json", "{}"},
                          {"package.json", "{}"},
                          {"eslint.config.js", ""},
                          {"eslint.config.ts", ""},
                          {"biome.json", "{}"},
                          {"biome.jsonc", "{}"}});
  const auto reads = [&](const std::string& name) {
    const std::string path = (tree.root() / name).string();
    const ToolMask mask =
        tools_reading(*config_kind_of(path), path, k_js_tools);
    return name.starts_with("biome") ? mask.contains(tool_id("biome"))
                                     : mask.contains(tool_id("eslint"));
  };
  EXPECT_TRUE(reads(".eslintrc.json"));
  EXPECT_FALSE(reads("package.json"));
  EXPECT_TRUE(reads("eslint.config.js"));
  EXPECT_FALSE(reads("eslint.config.ts"));
  EXPECT_TRUE(reads("biome.json"));
  EXPECT_FALSE(reads("biome.jsonc"));
}

}  // namespace
}  // namespace hushtally::configs
