#include "tools/rust.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scan/language.h"
#include "scan/pipeline.h"
#include "tools/registry.h"

namespace hushtally::tools {
namespace {

using Rules = std::vector<std::string>;

TEST(SkipLiteral, PassesCompleteLiteralsOnly) {
  struct Row {
    const char* text;
    // Empty text and nullopt differ: r"" is a complete literal with nothing after it, while empty
    // input holds no literal at all.
    std::optional<std::string_view> rest;
  };
  const Row rows[] = {
      {R"("abc" tail)", " tail"}, {R"("a\"b"x)", "x"},
      {R"("a\\"x)", "x"},         {R"("a)b",c)", ",c"},
      {R"(r"a\"x)", "x"},         {R"(r#"a"b"#x)", "x"},
      {R"(r##"a"#"##)", ""},      {R"(r"")", ""},
      {R"("abc)", std::nullopt},  {R"("ab\")", std::nullopt},
      {R"("\)", std::nullopt},    {R"(r#"abc")", std::nullopt},
      {R"(r#x")", std::nullopt},  {"r", std::nullopt},
      {"abc", std::nullopt},      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(skip_literal(row.text), row.rest);
  }
}

TEST(LintPath, AcceptsIdentifierSegmentsOnly) {
  // Non-ASCII letters are accepted at the start of a segment as well as inside it, and the r#
  // prefix may stand on any segment.
  for (const char* valid :
       {"dead_code", "_x", "a9", "clippy::too_many_arguments", "r#unsafe",
        "clippy::r#as_conversions", "na\xC3\xAFve", "\xE4\xB8\xAD\xE6\x96\x87",
        "\xD9\xA1x"}) {
    SCOPED_TRACE(valid);
    // A path without whitespace comes back unchanged, with its r# prefixes kept.
    EXPECT_EQ(lint_path(valid), valid);
  }
  // Segments must be non-empty, must not begin with an ASCII digit and take at most one r# prefix;
  // the separator is exactly two adjacent colons. Whitespace inside a segment is an error, even
  // though it is allowed around a separator. One literal is split so that its b is not read as a
  // further hex digit of the \x escape.
  for (const char* invalid :
       {"", "unknown-lint", "9lives", "a b", "clippy::x y", "::a", "a::", "a:b",
        "a: :b", "a:::b", "r#", "r#9a", "r#r#a", "r# a",
        "a\xC2\xA0"
        "b",
        "x = 1", "a.b"}) {
    SCOPED_TRACE(invalid);
    EXPECT_EQ(lint_path(invalid), std::nullopt);
  }
}

TEST(LintPath, IsWrittenWithoutTheWhitespaceAroundSeparators) {
  EXPECT_EQ(lint_path("clippy :: all"), "clippy::all");
  // A line break counts as whitespace here, so a path wrapped after its separator still gives the
  // same rule name as the one-line form.
  EXPECT_EQ(lint_path("clippy::\n    too_many_lines"),
            "clippy::too_many_lines");
  EXPECT_EQ(lint_path("a ::b:: r#c"), "a::b::r#c");
}

TEST(ResolveEscapes, ReadsLiteralsAsTheCompilerDoes) {
  struct Row {
    const char* name;
    // Held as std::string because the Nul row's result contains a zero character: the length 3 is
    // passed explicitly, since construction from a plain pointer would stop after the a.
    std::string value;
    std::string resolved;
  };
  const Row rows[] = {
      {"Plain", "no escapes", "no escapes"},
      {"Controls", R"(a\nb\rc\td)", "a\nb\rc\td"},
      {"Nul", R"(a\0b)", std::string("a\0b", 3)},
      {"Quote", R"(say \"hi\")", "say \"hi\""},
      {"Backslash", R"(a\\n)", "a\\n"},
      {"UnicodeEscapeIsLetters", R"(\u{41})", "u{41}"},
      {"TrailingBackslashStays", "end\\", "end\\"},
      {"Continuation", "too \\\n      slow", "too slow"},
      {"ContinuationWithoutSpace", "too\\\n      slow", "tooslow"},
      {"ContinuationUnicodeIndent", "a\\\n\xE3\x80\x80\tb", "ab"},
      {"ContinuationCrLf", "too\\\r\n   slow", "tooslow"},
      {"LoneCarriageReturn", "a\\\rb", "a\rb"},
      {"MultiByteEscaped", "\\\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(resolve_escapes(row.value), row.resolved);
  }
}

struct AttributeCase {
  const char* name;
  // The attribute's content only, without the leading #[ and the closing bracket.
  const char* text;
  // nullopt means that no valid lint name was found, even if the list has a reason: allow(reason =
  // "x") yields nothing.
  std::optional<LintAttribute> expected;
  friend void PrintTo(const AttributeCase& c, std::ostream* os) {
    *os << c.name;
  }
};

// Leaving out the reason gives nullopt, not an empty string. The blank-reason case depends on that
// difference.
LintAttribute lints(Rules rules, std::optional<std::string> reason = {}) {
  return LintAttribute{std::move(rules), std::move(reason)};
}

class ParseLintAttribute : public ::testing::TestWithParam<AttributeCase> {};

// A later reason replaces an earlier one even when it has no usable string, so reason = "first",
// reason = 3 ends with none. Escapes are resolved before whitespace is collapsed, in raw strings
// too: r"a\tb" first gains a tab and then becomes "a b".
TEST_P(ParseLintAttribute, FindsRulesAndReason) {
  EXPECT_EQ(parse_lint_attribute(GetParam().text), GetParam().expected);
}

// Only commas outside nested brackets split the list: in allow(a, f(b, c), g[d, e], h{i, j}, k)
// the pieces between a and k are no lint paths, so a and k remain. Stray closers leave the depth
// at zero, which is why b survives in allow(a, ]], b). Brackets inside a complete string do not
// count, so the list in allow(x, "a)" never closes and gives nothing. A quote that is never closed
// is an ordinary character instead: in allow(x, "a), y the parenthesis after a ends the list and x
// is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLintAttribute,
    ::testing::Values(
        AttributeCase{"Allow", "allow(dead_code)", lints({"dead_code"})},
        AttributeCase{"Expect", "expect(unused_imports)",
                      lints({"unused_imports"})},
        AttributeCase{"SpacesAround", " \tallow ( a ,  b )", lints({"a", "b"})},
        AttributeCase{
            "ClippyWithReason",
            R"(allow(clippy::too_many_arguments, reason = "mirrors the C API"))",
            lints({"clippy::too_many_arguments"}, "mirrors the C API")},
        AttributeCase{"ReasonFirst", R"(expect(reason="why", x))",
                      lints({"x"}, "why")},
        AttributeCase{"ReasonOnlyIsNothing", R"(allow(reason = "x"))",
                      std::nullopt},
        AttributeCase{"UnknownLintIsNothing", "allow(unknown-lint)",
                      std::nullopt},
        AttributeCase{"InvalidPiecesDropped",
                      "allow(a, unknown-lint, 9lives, ::b, clippy:: c, d)",
                      lints({"a", "clippy::c", "d"})},
        AttributeCase{"LastReasonWins",
                      R"(allow(x, reason = "first", reason = "second"))",
                      lints({"x"}, "second")},
        AttributeCase{"ValuelessReasonResets",
                      R"(allow(x, reason = "first", reason = 3))",
                      lints({"x"})},
        AttributeCase{"EmptyReasonValue",
                      R"(allow(x, reason = "first", reason =))", lints({"x"})},
        AttributeCase{"UnterminatedReasonResets",
                      R"(allow(x, reason = "first", reason = "oops))",
                      lints({"x"})},
        AttributeCase{"BlankReasonIsAbsent", R"(allow(x, reason = " \t "))",
                      lints({"x"})},
        AttributeCase{"CommaInReason", R"(allow(x, reason = "a,b"))",
                      lints({"x"}, "a,b")},
        AttributeCase{"ParensInReason",
                      R"(allow(x, reason = "see f(a) ) and (", y))",
                      lints({"x", "y"}, "see f(a) ) and (")},
        AttributeCase{"EscapedQuoteInReason",
                      R"(allow(x, reason = "a \"b)\" c", y))",
                      lints({"x", "y"}, "a \"b)\" c")},
        AttributeCase{"RawReason",
                      R"##(allow(x, reason = r#"say "hi", then)"#, y))##",
                      lints({"x", "y"}, "say \"hi\", then)")},
        AttributeCase{"RawReasonResolvesEscapes",
                      R"(allow(x, reason = r"a\tb"))", lints({"x"}, "a b")},
        AttributeCase{"RawReasonUnterminated",
                      R"##(allow(x, reason = r#"a"))##", lints({"x"})},
        AttributeCase{"ReasonWhitespaceNormalized",
                      "allow(x, reason = \"  too\\tslow \n here \")",
                      lints({"x"}, "too slow here")},
        AttributeCase{"ReasonContinuedOnNextLine",
                      "allow(x, reason = \"too \\\n        slow\")",
                      lints({"x"}, "too slow")},
        AttributeCase{"ReasonLikeWordsAreNotReasons",
                      R"(allow(x, reasons = "y", reason_code))",
                      lints({"x", "reason_code"})},
        AttributeCase{"NestedParensAndBrackets",
                      "allow(a, f(b, c), g[d, e], h{i, j}, k)",
                      lints({"a", "k"})},
        AttributeCase{"UnbalancedClosersDoNotGoNegative", "allow(a, ]], b)",
                      lints({"a", "b"})},
        AttributeCase{"TextAfterListIgnored", "allow(a) trailing, (stuff",
                      lints({"a"})},
        AttributeCase{"MultiLineTrailingComma",
                      "allow(\n    dead_code,\n    clippy::pedantic,\n)",
                      lints({"dead_code", "clippy::pedantic"})},
        AttributeCase{"RawIdentifiers", "allow(r#unsafe_code, clippy::r#as)",
                      lints({"r#unsafe_code", "clippy::r#as"})},
        AttributeCase{"UnicodeLintName", "allow(na\xC3\xAFve)",
                      lints({"na\xC3\xAFve"})},
        AttributeCase{"UnterminatedQuoteIsPlain", R"(allow(x, "a), y)",
                      lints({"x"})},
        AttributeCase{"LiteralRunsToEnd", R"-(allow(x, "a)")-", std::nullopt},
        AttributeCase{"NoClosingParen", "allow(a", std::nullopt},
        AttributeCase{"OnlyOpenParen", "allow(", std::nullopt},
        AttributeCase{"EmptyList", "allow()", std::nullopt},
        AttributeCase{"Bare", "allow", std::nullopt},
        AttributeCase{"NotAList", R"(allow = "x")", std::nullopt},
        AttributeCase{"LongerWord", "allowed(a)", std::nullopt},
        AttributeCase{"UnderscoreContinues", "allow_internal_unstable(a)",
                      std::nullopt},
        AttributeCase{"PathContinues", "allow::x(a)", std::nullopt},
        AttributeCase{"Deny", "deny(warnings)", std::nullopt},
        AttributeCase{"NestedInCfgAttr", "cfg_attr(test, allow(dead_code))",
                      std::nullopt},
        AttributeCase{"Doc", R"-(doc = "allow(x)")-", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ParseLintAttributes, ReadsCfgAttrLists) {
  struct Row {
    const char* text;
    std::vector<LintAttribute> expected;
  };
  // Lists are returned in source order, with nested ones in place: for predicates a, b and c the
  // nested row yields x, y and z as three separate entries. A trailing comma adds nothing, and the
  // string "a)" does not close its list early. The word must be exactly cfg_attr, so cfg_attrs and
  // cfg_attr::x are not entered, and a missing outer parenthesis discards the whole text even if
  // the inner allow is complete.
  const Row rows[] = {
      {"allow(x)", {lints({"x"})}},
      {"cfg_attr(not(test), allow(clippy::all, warnings))",
       {lints({"clippy::all", "warnings"})}},
      {R"(cfg_attr(test, expect(dead_code, reason = "x")))",
       {lints({"dead_code"}, "x")}},
      // Each allow/expect of one cfg_attr apart, other attributes skipped.
      {R"(cfg_attr(all(unix, feature = "a,b"), allow(a), deny(b), expect(c)))",
       {lints({"a"}), lints({"c"})}},
      {"cfg_attr(a, cfg_attr(b, allow(x), cfg_attr(c, expect(y))), allow(z),)",
       {lints({"x"}), lints({"y"}), lints({"z"})}},
      {" cfg_attr ( test , allow ( x ) ) ", {lints({"x"})}},
      {R"-(cfg_attr(test, allow(x, "a)"), allow(y)))-",
       {lints({"x"}), lints({"y"})}},
      // The first piece is the predicate, never an attribute.
      {"cfg_attr(allow(x))", {}},
      {"cfg_attr(test, derive(Debug), doc = \"allow(x)\")", {}},
      {"cfg_attr(test, allow(x)", {}},
      {"cfg_attr(test, allowed(x))", {}},
      {"cfg_attrs(test, allow(x))", {}},
      {"cfg_attr::x(test, allow(x))", {}},
      {"cfg_attr", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(parse_lint_attributes(row.text), row.expected);
  }
}

TEST(ParseLintAttributes, ReadsNestingToItsBound) {
  // Builds balanced text: two levels give cfg_attr(p, cfg_attr(p, allow(x))).
  const auto nested = [](std::size_t levels) {
    std::string text;
    for (std::size_t k = 0; k < levels; ++k) text += "cfg_attr(p, ";
    return text + "allow(x)" + std::string(levels, ')');
  };
  // The bound is inclusive: exactly k_max_cfg_attr_depth levels must still reach the innermost
  // allow.
  EXPECT_EQ(parse_lint_attributes(nested(k_max_cfg_attr_depth)),
            std::vector<LintAttribute>{lints({"x"})});
  // Far deeper, it returns at once instead of reading the text per level.
  EXPECT_EQ(parse_lint_attributes(nested(20000)), std::vector<LintAttribute>{});
}

// One line per suppression: "line:column-end_line scope start..end [rules]"
// and the reason in quotes when there is one.
std::vector<std::string> scan_rust(std::string_view text) {
  const SourceFile file = scan::make_source_file("src/lib.rs", text);
  std::vector<std::string> out;
  for (const model::Suppression& s : RustScanner().scan(file).suppressions) {
    std::string line = std::to_string(s.line) + ":" + std::to_string(s.column) +
                       "-" + std::to_string(s.end_line) + " " +
                       std::string(model::name_of(s.scope)) + " " +
                       std::to_string(s.suppressed.start_line) + "..";
    // Without an end line the range prints as "2..", meaning that it stays open.
    if (s.suppressed.end_line) line += std::to_string(*s.suppressed.end_line);
    line += " [";
    for (std::size_t i = 0; i < s.rules.size(); ++i) {
      line += (i == 0 ? "" : ", ") + s.rules[i];
    }
    line += "]";
    if (s.reason) line += " \"" + *s.reason + "\"";
    out.push_back(line);
  }
  return out;
}

struct ScanCase {
  const char* name;
  // Positions in the expected strings count from 1 in this text, so adding or removing a line
  // shifts them.
  const char* source;
  std::vector<std::string> expected;
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class RustScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(RustScan, FindsAttributesAndTheirItems) {
  EXPECT_EQ(scan_rust(GetParam().source), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RustScan,
    ::testing::Values(
        ScanCase{"FunctionBody",
                 "use std::io;\n"
                 "\n"
                 "#[allow(dead_code)]\n"
                 "fn build() {\n"
                 "    let v = vec![1, 2];\n"
                 "    if v.is_empty() {\n"
                 "        return;\n"
                 "    }\n"
                 "}\n"
                 "fn other() {}\n",
                 {"3:1-3 next-line 3..9 [dead_code]"}},
        ScanCase{"InnerAttributeAtTheTopCoversFile",
                 "//! Crate docs.\n#![allow(unused, reason = \"generated\")]\n"
                 "fn a() {}\n",
                 {"2:1-2 file 1.. [unused] \"generated\""}},
        ScanCase{"InnerAttributeCoversItsItem",
                 "fn a() {}\n"
                 "// a plain comment\n"
                 "/// Docs.\n"
                 "#[cfg(test)]\n"
                 "mod m {\n"
                 "    #![allow(unused)]\n"
                 "}\n"
                 "fn b() {}\n",
                 {"6:5-6 block 3..7 [unused]"}},
        ScanCase{"InnerAttributeOfAFunctionWithAWhereClause",
                 "impl S {\n"
                 "    pub fn f<R>(&self) -> R\n"
                 "    where\n"
                 "        R: A + B,\n"
                 "        R::Err: C,\n"
                 "    {\n"
                 "        #![allow(deprecated)]\n"
                 "        g()\n"
                 "    }\n"
                 "}\n",
                 {"7:9-7 block 2..9 [deprecated]"}},
        ScanCase{
            "InnerAttributeOfABlock",
            "fn f() {\n    a();\n    {\n        #![allow(x)]\n        b();\n"
            "    }\n    c();\n}\n",
            {"4:9-4 block 3..6 [x]"}},
        ScanCase{"StrayCommentEndAfterTheAttributeEndsNoEarlier",
                 "/* a\n b */\n#[allow(x)]\nconst C: u8 = 1 */}\n",
                 {"3:1-3 next-line 3..3 [x]"}},
        ScanCase{"ItemWithoutBody",
                 "#[expect(unused_imports)]\nuse std::fmt;\nfn f() {}\n",
                 {"1:1-1 next-line 1..2 [unused_imports]"}},
        ScanCase{"ConstWithArrays",
                 "#[allow(dead_code)]\n"
                 "const X: [u8; 2] =\n"
                 "    [1, 2];\n",
                 {"1:1-1 next-line 1..3 [dead_code]"}},
        ScanCase{"TupleStruct",
                 "#[allow(dead_code)]\nstruct P(u8, u16);\n",
                 {"1:1-1 next-line 1..2 [dead_code]"}},
        ScanCase{"ReturnTypeWithSemicolon",
                 "#[allow(x)]\nfn f() -> [u8; 3] {\n    [0; 3]\n}\n",
                 {"1:1-1 next-line 1..4 [x]"}},
        ScanCase{"NestedBodies",
                 "#[allow(clippy::x)]\n"
                 "impl A {\n"
                 "    fn a() {}\n"
                 "    fn b() { if c { d(); } }\n"
                 "}\n",
                 {"1:1-1 next-line 1..5 [clippy::x]"}},
        ScanCase{"FieldEndsAtItsComma",
                 "struct S<T, U>\nwhere\n    T: A,\n{\n"
                 "    #[allow(dead_code)]\n"
                 "    a: HashMap<T,\n        U>,\n"
                 "    #[allow(dead_code)] // why\n"
                 "    /// Docs with a < in them.\n"
                 "    b: u8,\n"
                 "    #[allow(dead_code)]\n"
                 "    c: u8\n"
                 "}\n",
                 {"5:5-5 next-line 5..7 [dead_code]",
                  "8:5-8 next-line 8..10 [dead_code]",
                  "11:5-11 next-line 11..12 [dead_code]"}},
        ScanCase{"VariantWithFields",
                 "enum E {\n    #[allow(x)]\n    A {\n        a: u8,\n    },\n"
                 "    B(Vec<u8,\n      u8>),\n}\n",
                 {"2:5-2 next-line 2..5 [x]"}},
        ScanCase{"MatchArms",
                 "fn f(x: u8) {\n"
                 "    match x {\n"
                 "        #[allow(unreachable_patterns)]\n"
                 "        0 => g(1, 2),\n"
                 "        #[allow(a)]\n"
                 "        S { b, .. } => S {\n"
                 "            b,\n"
                 "        },\n"
                 "        #[allow(c)]\n"
                 "        _ => {\n"
                 "            h();\n"
                 "        }\n"
                 "        #[allow(d)]\n"
                 "        _ => i()\n"
                 "    }\n"
                 "}\n",
                 {"3:9-3 next-line 3..4 [unreachable_patterns]",
                  "5:9-5 next-line 5..8 [a]", "9:9-9 next-line 9..12 [c]",
                  "13:9-13 next-line 13..14 [d]"}},
        ScanCase{"StructLiteralField",
                 "fn f() -> S {\n    let s = S {\n        #[allow(x)]\n"
                 "        a: g(1,\n            2),\n        b: 3,\n    };\n    "
                 "s\n}\n",
                 {"3:9-3 next-line 3..5 [x]"}},
        ScanCase{"Parameters",
                 "fn f(\n    #[allow(unused)] x: u8,\n"
                 "    #[cfg_attr(a, allow(unused_mut))] mut y: Option<\n"
                 "        u8,\n    >,\n) {\n}\n",
                 {"2:5-2 next-line 2..2 [unused]",
                  "3:5-3 next-line 3..5 [unused_mut]"}},
        ScanCase{"ArrayElement",
                 "const A: [u8; 2] = [\n    #[allow(x)]\n    1, 2];\n",
                 {"2:5-2 next-line 2..3 [x]"}},
        ScanCase{"StatementsPassInnerBlocksToTheirSemicolon",
                 "fn f() {\n"
                 "    #[allow(a)]\n"
                 "    let x = match y {\n        _ => 1,\n    };\n"
                 "    #[allow(b)]\n"
                 "    const C: u8 = { 1 };\n"
                 "    #[allow(c)]\n"
                 "    g(|| {\n        h();\n    });\n"
                 "}\n",
                 {"2:5-2 next-line 2..5 [a]", "6:5-6 next-line 6..7 [b]",
                  "8:5-8 next-line 8..11 [c]"}},
        ScanCase{"BlockLikeExpressions",
                 "fn f() {\n"
                 "    #[allow(a)]\n"
                 "    if a {\n        b();\n    } else if c {\n        d();\n"
                 "    } else {\n        e();\n    }\n"
                 "    #[allow(b)]\n"
                 "    unsafe {\n        g();\n    }\n"
                 "    #[allow(c)]\n"
                 "    'outer: for x in v.iter().map(|x| { x }) {\n    }\n"
                 "    h();\n"
                 "}\n",
                 {"2:5-2 next-line 2..9 [a]", "10:5-10 next-line 10..13 [b]",
                  "14:5-14 next-line 14..16 [c]"}},
        ScanCase{"TailExpressionEndsAtItsLastToken",
                 "fn f() -> u8 {\n    #[allow(deprecated)]\n    g(1)\n"
                 "        .h()\n    // done\n}\n",
                 {"2:5-2 next-line 2..4 [deprecated]"}},
        ScanCase{"ItemsInAMacroRule",
                 "macro_rules! m {\n    () => (\n        #[allow(x)]\n"
                 "        $(#[$meta])*\n        pub struct S<A, B> {\n"
                 "            a: A,\n        }\n        fn g() {}\n    );\n}\n",
                 {"3:9-3 next-line 3..7 [x]"}},
        ScanCase{"AtEndOfFile",
                 "fn main() {}\n#[allow(unused)]",
                 {"2:1-2 next-line 2.. [unused]"}},
        ScanCase{"PunctsBeforeOnSameLineIgnored",
                 "fn a() {} #[allow(x)] fn b() {\n}\n",
                 {"1:11-1 next-line 1..2 [x]"}},
        ScanCase{"MultiLineAttribute",
                 "#[allow(\n"
                 "    dead_code,\n"
                 "    clippy::pedantic,\n"
                 ")]\n"
                 "fn f() {\n"
                 "}\n",
                 {"1:1-4 next-line 1..6 [dead_code, clippy::pedantic]"}},
        ScanCase{"StackedAttributes",
                 "#[derive(Debug)]\n"
                 "#[allow(dead_code)]\n"
                 "#[repr(C)]\n"
                 "struct S { a: u8 }\n",
                 {"2:1-2 next-line 2..4 [dead_code]"}},
        ScanCase{"BracketsInReason",
                 "#[allow(x, reason = \"see [1] (and ]\")]\nfn f() {}\n",
                 {"1:1-1 next-line 1..2 [x] \"see [1] (and ]\""}},
        ScanCase{
            "SeveralInOrder",
            "#![expect(a)]\n"
            "#[allow(b)]\n"
            "fn f() {}\n"
            "#[deny(c)]\n"
            "#[cfg_attr(test, allow(d))]\n"
            "#[allow(e, reason = \"why\")]\n"
            "static S: u8 = 0;\n",
            {"1:1-1 file 1.. [a]", "2:1-2 next-line 2..3 [b]",
             "5:1-5 next-line 5..7 [d]", "6:1-6 next-line 6..7 [e] \"why\""}},
        ScanCase{"CommentsAndStringsHideAttributes",
                 "// #[allow(a)]\n"
                 "/* #[allow(b)] */\n"
                 "let s = \"#[allow(c)]\";\n"
                 "let r = r#\"#[allow(d)]\"#;\n",
                 {}},
        ScanCase{"NoAttributes", "fn main() {}\n", {}},
        // Comments explain a lint list: they are no part of it, and give
        // the reason when the attribute has none.
        ScanCase{"CommentsInsideAreTheReason",
                 "#![allow(\n"
                 "    // the generated bindings trip these\n"
                 "    clippy::all, // \"and this\" ]\n"
                 "    dead_code, /* unused ) in tests */\n"
                 ")]\n",
                 {"1:1-5 file 1.. [clippy::all, dead_code] \"the generated "
                  "bindings trip these \"and this\" ] unused ) in tests\""}},
        ScanCase{"ReasonBeatsComments",
                 "#[allow(\n  x, // note\n  reason = \"why\",\n)]\nfn f() {}\n",
                 {"1:1-4 next-line 1..5 [x] \"why\""}},
        ScanCase{"CommentsOnlyIsNoRule",
                 "#[allow(/* dead_code */)]\n#[allow(// x\n)]\nfn f() {}\n",
                 {}},
        ScanCase{"CommentsOutsideAreNoReason",
                 "// legacy\n#[allow(x)] // why\nfn f() {}\n",
                 {"2:1-2 next-line 2..3 [x]"}},
        ScanCase{"CfgAttrOuter",
                 "#[cfg_attr(not(test), allow(clippy::all, warnings))]\n"
                 "fn f() {\n"
                 "}\n",
                 {"1:1-1 next-line 1..3 [clippy::all, warnings]"}},
        ScanCase{"CfgAttrInnerWithTwoLists",
                 "#![cfg_attr(feature = \"x\", allow(a), expect(b, reason = "
                 "\"r\"))]\n",
                 {"1:1-1 file 1.. [a]", "1:1-1 file 1.. [b] \"r\""}},
        ScanCase{"CfgAttrWithCommentReason",
                 "#[cfg_attr(\n"
                 "    // only on nightly\n"
                 "    feature = \"nightly\",\n"
                 "    allow(unused)\n"
                 ")]\n"
                 "mod m;\n",
                 {"1:1-5 next-line 1..6 [unused] \"only on nightly\""}},
        ScanCase{"CfgAttrWithoutAllowOrExpect",
                 "#[cfg_attr(test, derive(Debug), deny(x))]\nstruct S;\n",
                 {}},
        ScanCase{"SpacedAttributes",
                 "# [allow(dead_code)]\n"
                 "fn f() {}\n"
                 "#! [allow(clippy :: all)]\n",
                 {"1:1-1 next-line 1..2 [dead_code]",
                  "3:1-3 file 1.. [clippy::all]"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RustScanner, FillsTheWholeRecord) {
  const std::string text = "  #[allow(a, b, reason = \"r\")] fn f() {}\n";
  const SourceFile file = scan::make_source_file("./src/main.rs", text);
  const std::vector<model::Suppression> found =
      RustScanner().scan(file).suppressions;
  model::Suppression expected;
  expected.tool = tools::tool_id("rust");
  expected.scope = model::Scope::next_line;
  expected.rules = {"a", "b"};
  expected.reason = "r";
  expected.path = "src/main.rs";
  expected.line = 1;
  expected.end_line = 1;
  expected.column = 3;
  expected.raw = "#[allow(a, b, reason = \"r\")]";
  expected.suppressed = {1, 1};
  EXPECT_EQ(found, std::vector<model::Suppression>{expected});
}

TEST(RustScanner, GivesEachListOfACfgAttrTheWholeAttribute) {
  const std::string text =
      "struct S;\n  #[cfg_attr(test, allow(a), expect(b))] fn f() {}\n";
  const SourceFile file = scan::make_source_file("src/lib.rs", text);
  const std::vector<model::Suppression> found =
      RustScanner().scan(file).suppressions;
  // ASSERT stops the test on a wrong count; continuing would index found[0] and found[1] beyond
  // the end.
  ASSERT_EQ(found.size(), 2u);
  for (const model::Suppression& s : found) {
    // Both records point at the enclosing cfg_attr, not at their own allow or expect, so they
    // share position and raw text and differ in their rules.
    EXPECT_EQ(s.raw, "#[cfg_attr(test, allow(a), expect(b))]");
    EXPECT_EQ(s.line, 2u);
    EXPECT_EQ(s.column, 3u);
  }
  // The records follow the order of the lists inside the attribute.
  EXPECT_EQ(found[0].rules, Rules{"a"});
  EXPECT_EQ(found[1].rules, Rules{"b"});
}

TEST(RustScanner, AppliesToRustOnly) {
  EXPECT_TRUE(applies(tools::tool_id("rust"), scan::language_of("a.rs")));
  EXPECT_FALSE(applies(tools::tool_id("rust"), scan::language_of("a.py")));
  EXPECT_FALSE(applies(tools::tool_id("rust"), scan::language_of("a.sh")));
}

}  // namespace
}  // namespace hushtally::tools
