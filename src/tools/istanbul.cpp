#include "tools/istanbul.h"

#include <optional>

#include "tools/nodes.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

struct Hint {
  std::string_view kind;  // next, if, else or file
  std::string_view rest;
};

bool is_space(char c) {
  return is_space_byte(c);
}

// A word followed by whitespace, which it skips.
bool take_word(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word) || text.size() == word.size() ||
      !is_space(text[word.size()])) {
    return false;
  }
  text = util::trim_start(text.substr(word.size()));
  return true;
}

// ^\s*istanbul\s+ignore\s+(if|else|next|file)(?=\W|$)
std::optional<Hint> parse(std::string_view text) {
  std::string_view body = util::trim_start(text);
  if (!take_word(body, "istanbul") || !take_word(body, "ignore")) {
    return std::nullopt;
  }
  for (const std::string_view kind : {"next", "if", "else", "file"}) {
    if (!body.starts_with(kind)) continue;
    const std::string_view rest = body.substr(kind.size());
    if (!rest.empty()) {
      const auto c = static_cast<unsigned char>(rest.front());
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9') || c == '_') {
        return std::nullopt;
      }
    }
    return Hint{kind, rest};
  }
  return std::nullopt;
}

// The free text after the kind, without the colon or dash that leads it.
std::optional<std::string> reason_of(std::string_view rest) {
  std::string_view text = util::trim_start(rest);
  while (!text.empty() && (text.front() == ':' || text.front() == '-')) {
    text.remove_prefix(1);
  }
  if (text.ends_with("*")) text = util::trim_end(text);
  return normalize_reason(text);
}

}  // namespace

bool is_istanbul_directive(std::string_view text) {
  return parse(text).has_value();
}

ScanResult IstanbulScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  for (const comments::Comment& comment : file.extraction.comments) {
    const std::optional<Hint> hint = parse(comment.text);
    if (!hint) continue;
    model::Suppression s = suppression_from(tool_id("istanbul"), file, comment);
    if (hint->kind == "file") {
      s.scope = model::Scope::file;
      s.suppressed = whole_file();
    } else {
      s.scope = model::Scope::next_line;
      s.suppressed = node_range(file, comment, NodeSyntax::script);
    }
    s.reason = reason_of(hint->rest);
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
