// Compilers' warning pragmas, each compiler a tool of its own: GCC's
// `#pragma GCC diagnostic ignored "-Wx"` and `#pragma GCC system_header`,
// Clang's `#pragma clang diagnostic ...` and `system_header`, and MSVC's
// `#pragma warning(disable: 4996)`, with their push and pop, also written as
// the operators `_Pragma("...")` and `__pragma(...)`. They read the pragmas
// the lexer records as attributes; a pragma in a comment, a string or an
// #error line is none. An operator in a macro definition acts where the
// macro is expanded, which the file does not show: it is reported as
// covering its own line, and opens or closes no region.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scanner.h"

namespace hushtally::tools {

// What a pragma says as the compiler reads it: comments are spaces and
// continued lines are joined, an operator's string is unescaped. The words
// of its comments are its reason.
struct PragmaWords {
  std::string text;
  std::optional<std::string> reason;
};

PragmaWords pragma_words(const SourceFile& file,
                         const comments::Attribute& pragma);

enum class DiagnosticAction : std::uint8_t {
  ignored,  // ignored "-Wx"
  enabled,  // warning, error or fatal "-Wx"
  push,
  pop,
  system_header,  // no warning from here to the end of the file
};

// `GCC diagnostic ignored "-Wx"`, `clang diagnostic push`, ...
struct DiagnosticPragma {
  std::string_view space;  // "GCC" or "clang"
  DiagnosticAction action = DiagnosticAction::ignored;
  std::string_view kind;  // for enabled: warning, error or fatal
  std::string option;     // its strings joined, as the compilers join them

  friend bool operator==(const DiagnosticPragma&,
                         const DiagnosticPragma&) = default;
};

std::optional<DiagnosticPragma> parse_diagnostic_pragma(std::string_view words);

enum class WarningAction : std::uint8_t {
  disable,
  suppress,  // for the next line only
  enable,    // default, error, once or a level 1 to 4
  push,
  pop,
};

// One specifier of `warning(disable: 4996 4018; once: 4385)`.
struct WarningSpec {
  WarningAction action = WarningAction::disable;
  std::vector<std::string> numbers;  // as written
  std::optional<std::string> justification;
  std::string level;  // push's: `push, 0` lowers the level to none

  friend bool operator==(const WarningSpec&, const WarningSpec&) = default;
};

// The specifiers of an MSVC warning pragma, up to the first it cannot
// read; none for any other pragma.
std::optional<std::vector<WarningSpec>> parse_warning_pragma(
    std::string_view words);

// GCC reads its own pragmas only: an `ignored` runs to the `pop` of the
// `push` before it, or to a `warning` or `error` of its option, else to the
// end of the file; a `pop` without a `push` restores every warning.
class GccScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

// Clang reports its own pragmas, and keeps one stack for its and GCC's: a
// push or pop, a warning or error of either ends its regions alike; a pop
// without a push does nothing.
class ClangScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

// MSVC: a `disable` runs to the `pop` of the `push` before it, or until a
// `default`, `error`, `once` or level has taken back each of its numbers,
// else to the end of the file; `suppress` covers the next line; `push, 0`
// silences every warning up to its pop. The reason is a `justification`,
// else the pragma's comments.
class MsvcScanner final : public ToolScanner {
 public:
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
