// Prints the comments and attributes the lexer finds in each file named on
// the command line, as the language its name gives reads them and with no
// filter, for comparing the lexer with a language's own tokenizer
// (bench/cpp_lexing_check.py). One record a line:
//   PATH <tab> comment|attribute <tab> LINE <tab> BYTE_COLUMN
// Not installed.
#include <string>
#include <string_view>

#include "comments/lexer.h"
#include "scan/language.h"
#include "util/file.h"
#include "util/writer.h"

int main(int argc, char** argv) {
  using namespace hushtally;
  util::FdWriter out(1);
  util::FileReader reader;
  std::string record;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    const auto content = reader.read(path, util::Follow::yes);
    if (!content.ok()) continue;
    const std::string_view text = content.value();
    const comments::Extraction found =
        comments::extract(text, scan::language_of(path));
    const auto emit = [&](std::string_view kind, std::string_view raw,
                          std::uint32_t line) {
      const auto offset = static_cast<std::size_t>(raw.data() - text.data());
      const std::size_t feed =
          offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
      const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
      record = path + "\t" + std::string(kind) + "\t" + std::to_string(line) +
               "\t" + std::to_string(offset - start + 1) + "\n";
      return out.write(record);
    };
    for (const comments::Comment& c : found.comments) {
      if (emit("comment", c.raw, c.line)) return 2;
    }
    for (const comments::Attribute& a : found.attributes) {
      if (emit("attribute", a.raw, a.line)) return 2;
    }
  }
  return out.flush() ? 2 : 0;
}
