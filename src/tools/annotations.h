// What the JVM annotation scanners share: reading an annotation the lexer
// recorded (`Name(arguments)`, its text after the `@`) into its name and
// its arguments' string values, and turning one that suppresses into a
// suppression that covers the declaration it stands on.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/suppression.h"
#include "tools/declarations.h"
#include "tools/scanner.h"

namespace hushtally::tools {

struct Annotation {
  std::string_view target;  // Kotlin's use-site target: `file` in
                            // `@file:Suppress`; empty when none is written
  std::string_view name;    // as written: `java.lang.SuppressWarnings`
  // Between the parentheses; absent for a marker annotation.
  std::optional<std::string_view> arguments;
};

// The annotation whose lexed text (after the `@`, comments replaced by
// spaces) is `text`; absent when it has no name or its parentheses are not
// closed.
std::optional<Annotation> parse_annotation(std::string_view text);

// The last segment of a dotted name: `SuppressWarnings` of
// `java.lang.SuppressWarnings`.
std::string_view simple_name(std::string_view name);

// One argument of an annotation: `value = {"a", "b"}` is named `value` and
// gives `a` and `b`. String literals joined by `+` give their text joined;
// any other value (a constant `Names.X`) cannot be read without compiling:
// it is given as written, whitespace collapsed.
struct AnnotationArgument {
  std::string_view name;            // empty for an unnamed value
  std::vector<std::string> values;  // each element of the value
  friend bool operator==(const AnnotationArgument&,
                         const AnnotationArgument&) = default;
};

// The arguments of `arguments` (the text between an annotation's
// parentheses), split at the commas outside strings and brackets; an array
// value (`{...}` in Java, `[...]` or `arrayOf(...)` in Kotlin) gives each of
// its elements, and Kotlin's varargs (`"a", "b"`) are one unnamed argument.
// String literals are read with their escapes; a text block or raw string
// gives its text trimmed.
std::vector<AnnotationArgument> annotation_arguments(
    std::string_view arguments);

// The values of the arguments with one of `names`, in order; the name ""
// stands for an unnamed argument.
std::vector<std::string> argument_values(
    const std::vector<AnnotationArgument>& arguments,
    std::initializer_list<std::string_view> names);

// The comments that justify an annotation: those inside it, else those on
// its last line after it, up to one that begins another tool's directive.
// Their words, or none.
std::optional<std::string> annotation_comment_reason(
    const SourceFile& file, const comments::Attribute& annotation);

// The lexed text of `annotation` with its comments replaced by spaces, kept
// in `buffer` when it has any.
std::string_view annotation_text(const SourceFile& file,
                                 const comments::Attribute& annotation,
                                 std::string& buffer);

// A suppression of `tool` for `annotation`: its place and raw text, and the
// lines from its own to the end of the declaration it stands on (scope
// next-line), or with `whole_file_scope` the file.
model::Suppression annotation_suppression(model::Tool tool,
                                          const SourceFile& file,
                                          const comments::Attribute& annotation,
                                          const Declarations& declarations,
                                          bool whole_file_scope = false);

}  // namespace hushtally::tools
