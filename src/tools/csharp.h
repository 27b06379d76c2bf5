// The C# compiler's and its analyzers' suppressions. `#pragma warning
// disable CS0168, CA2000 // reason` opens a region of those warnings (of
// every warning without a list) that a `#pragma warning restore` naming
// them, or naming none, closes (`enable` too, since C# 8); the compiler
// keeps no stack, and a region left open runs to the end of the file. Ids
// are read as written (`168`, `CS0168`, `CA1822`, `nullable`); a number
// stands for the compiler's `CS` id of four digits or more when a restore
// is matched. The trailing comment is the justification.
//
// `[SuppressMessage("Category", "CA1822:MarkMembersAsStatic", Justification
// = "...")]` (also `SuppressMessageAttribute`, `UnconditionalSuppress
// Message`, and under `System.Diagnostics.CodeAnalysis` or `global::`)
// covers the declaration it stands on (tools/declarations.h); its rule is
// the check id before any `:`, which is all the analyzers compare. With the
// target `assembly:` or `module:` it is a global suppression, scope file:
// the member its `Target` names is in its raw text. ReSharper's own
// category (`[SuppressMessage("ReSharper", "InconsistentNaming")]`) is
// ReSharper's (tools/resharper.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/declarations.h"
#include "tools/scanner.h"

namespace hushtally::tools {

// One `SuppressMessage` attribute of an attribute section.
struct CsharpSuppressMessage {
  std::string category;
  std::string check_id;  // as written: `CA1822:MarkMembersAsStatic`
  std::optional<std::string> justification;
  bool global = false;  // `[assembly: ...]`, `[module: ...]`

  friend bool operator==(const CsharpSuppressMessage&,
                         const CsharpSuppressMessage&) = default;
};

// The `SuppressMessage` attributes of the attribute section whose brackets
// hold `section` (comments replaced by spaces), in order.
std::vector<CsharpSuppressMessage> csharp_suppress_messages(
    std::string_view section);

// The `SuppressMessage` attributes of `attribute`, when it is one of the
// attribute sections of `file`; `buffer` holds its text while it is read.
std::vector<CsharpSuppressMessage> csharp_suppress_messages(
    const SourceFile& file, const comments::Attribute& attribute,
    std::string& buffer);

// The suppression of `tool` for `message`, of the attribute section
// `section` of `file`: one rule, the check id before its `:`; the
// justification, else a comment inside the section or after it on its last
// line. A global one covers the file, any other the declaration it stands
// on.
model::Suppression csharp_message_suppression(
    model::Tool tool, const SourceFile& file,
    const comments::Attribute& section, const CsharpSuppressMessage& message,
    const Declarations& declarations);

class CsharpScanner final : public ToolScanner {
 public:
  // One suppression per `#pragma warning disable` and per SuppressMessage,
  // in text order.
  ScanResult scan(const SourceFile& file) const override;
};

}  // namespace hushtally::tools
