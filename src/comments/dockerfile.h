// The comments of Dockerfiles, and the instructions they stand between, as
// BuildKit's parser reads them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "comments/lexer.h"

namespace hushtally::comments {

// A comment is a line whose first non-blank character is `#`, at the top
// level or between the continuation lines of an instruction (the parser
// removes those before it joins them); a `#` anywhere else is an argument.
// The lines of a here-document an instruction opens (`RUN <<EOF`,
// `COPY <<-EOT /x`) are its body, text up to the delimiter line. A
// trailing escape character continues a line: `\`, or the one an
// `# escape=` parser directive at the top sets.
void lex_dockerfile(std::string_view text, Extraction& out,
                    const CommentFilter* filter);

// One instruction: the line it starts on and its last one (after its
// continuation lines and the here-document bodies it opens).
struct DockerInstruction {
  std::uint32_t line = 1;
  std::uint32_t end_line = 1;
  bool from = false;  // a FROM, which starts a build stage
};

// The instructions of `text` in order, read as lex_dockerfile reads them.
std::vector<DockerInstruction> dockerfile_instructions(std::string_view text);

}  // namespace hushtally::comments
