#include "tools/phpcs.h"

#include <algorithm>
#include <utility>

#include "tools/php_code.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// PHP's trim(): blanks, NUL and vertical tabs.
std::string_view php_trim(std::string_view text) {
  constexpr std::string_view blanks(" \t\n\r\0\x0B", 6);
  const std::size_t start = text.find_first_not_of(blanks);
  if (start == k_none) return {};
  return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

// The codes after a keyword, split at commas; none when the text is
// empty (or "0", which PHP's empty() takes for nothing too).
std::vector<std::string> codes_of(std::string_view text) {
  std::vector<std::string> codes;
  if (text.empty() || text == "0") return codes;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view code = php_trim(text.substr(0, comma));
    if (!code.empty()) codes.emplace_back(code);
    if (comma == k_none) return codes;
    text.remove_prefix(comma + 1);
  }
}

// Text after the first `length` bytes, as PHP's substr() gives it.
std::string_view after(std::string_view text, std::size_t length) {
  return text.substr(std::min(length, text.size()));
}

std::optional<PhpcsDirective> legacy(std::string_view text) {
  PhpcsDirective d;
  if (text.find("@codingStandardsIgnoreFile") != k_none) {
    d.kind = PhpcsKind::legacy_file;
  } else if (text.find("@codingStandardsIgnoreStart") != k_none) {
    d.kind = PhpcsKind::legacy_start;
  } else if (text.find("@codingStandardsIgnoreEnd") != k_none) {
    d.kind = PhpcsKind::legacy_end;
  } else if (text.find("@codingStandardsIgnoreLine") != k_none) {
    d.kind = PhpcsKind::legacy_line;
  } else {
    return std::nullopt;
  }
  return d;
}

// Whether a disabled `code` is enabled again by `enabled`: the same code,
// or a standard or category that holds it.
bool covers(std::string_view enabled, std::string_view code) {
  return code == enabled ||
         (code.size() > enabled.size() && code.starts_with(enabled) &&
          code[enabled.size()] == '.');
}

struct Region {
  std::size_t index = 0;  // in the scan's suppressions
  std::vector<std::string> left;
  bool all = false;
};

class Scan {
 public:
  explicit Scan(const SourceFile& file) : file_(file) {}

  ScanResult run() {
    for (const comments::Comment& comment : file_.extraction.comments) {
      for (const PhpPiece& piece : php_comment_pieces(file_.text, comment)) {
        std::optional<PhpcsDirective> d = parse_phpcs(piece.text);
        if (d) directive(comment, piece, std::move(*d));
      }
    }
    return {std::move(found_), {}};
  }

 private:
  void directive(const comments::Comment& comment, const PhpPiece& piece,
                 PhpcsDirective d);
  void enable(const std::vector<std::string>& codes, std::uint32_t line);
  void close_all(std::uint32_t line) {
    for (const Region& region : open_) {
      found_[region.index].suppressed.end_line = line;
    }
    open_.clear();
  }

  const SourceFile& file_;
  std::vector<model::Suppression> found_;
  std::vector<Region> open_;
};

void Scan::directive(const comments::Comment& comment, const PhpPiece& piece,
                     PhpcsDirective d) {
  model::Suppression s =
      piece_suppression(tool_id("phpcs"), file_, comment, piece);
  const bool content = piece.content_before || piece.content_after;
  switch (d.kind) {
    case PhpcsKind::enable:
      enable(d.codes, piece.line);
      return;
    case PhpcsKind::legacy_end:
      close_all(piece.line);
      return;
    case PhpcsKind::legacy_start:
    case PhpcsKind::legacy_line:
      // Inside a region neither does anything.
      if (!open_.empty()) return;
      break;
    default:
      break;
  }
  switch (d.kind) {
    case PhpcsKind::ignore_file:
    case PhpcsKind::legacy_file:
      s.scope = model::Scope::file;
      s.suppressed = whole_file();
      break;
    case PhpcsKind::ignore:
      // On a line of its own it silences that line too, whole.
      s.scope = content ? model::Scope::line : model::Scope::next_line;
      s.suppressed = {piece.line, content
                                      ? piece.line
                                      : util::saturating_add(piece.line, 1)};
      break;
    case PhpcsKind::legacy_line:
      // Its own line and the next when nothing else comes before it.
      s.scope =
          piece.token_before ? model::Scope::line : model::Scope::next_line;
      s.suppressed = {piece.line, piece.token_before
                                      ? piece.line
                                      : util::saturating_add(piece.line, 1)};
      break;
    case PhpcsKind::disable:
    case PhpcsKind::legacy_start:
      s.scope = model::Scope::block;
      s.suppressed = open_region(piece.line);
      open_.push_back({found_.size(), d.codes, d.codes.empty()});
      break;
    case PhpcsKind::enable:
    case PhpcsKind::legacy_end:
      return;
  }
  s.rules = std::move(d.codes);
  s.reason = std::move(d.reason);
  found_.push_back(std::move(s));
}

// An enable naming no code ends every region; one naming codes ends the
// regions none of whose codes is left (a blanket region stays).
void Scan::enable(const std::vector<std::string>& codes, std::uint32_t line) {
  if (codes.empty()) {
    close_all(line);
    return;
  }
  std::size_t kept = 0;
  for (std::size_t k = 0; k < open_.size(); ++k) {
    Region& region = open_[k];
    std::erase_if(region.left, [&](const std::string& code) {
      return std::any_of(codes.begin(), codes.end(),
                         [&](const std::string& e) { return covers(e, code); });
    });
    if (region.all || !region.left.empty()) {
      // A region that stays where it is is not moved onto itself.
      if (kept != k) open_[kept] = std::move(region);
      ++kept;
    } else {
      found_[region.index].suppressed.end_line = line;
    }
  }
  open_.resize(kept);
}

}  // namespace

std::optional<PhpcsDirective> parse_phpcs(std::string_view piece) {
  std::string_view text = piece;
  text.remove_prefix(std::min(text.find_first_not_of(" \t/*#"), text.size()));
  const std::size_t last = text.find_last_not_of(" */\t\r\n");
  text = last == k_none ? std::string_view() : text.substr(0, last + 1);
  if (text.find("@codingStandards") != k_none) return legacy(text);
  std::string low = lower(text.substr(0, 7));
  if (!low.starts_with("phpcs:") && !low.starts_with("@phpcs:")) {
    return std::nullopt;
  }
  if (text[0] == '@') text.remove_prefix(1);
  PhpcsDirective d;
  const std::size_t comment = lower(text).find(" --");
  if (comment != k_none) {
    d.reason = normalize_reason(text.substr(comment + 3));
    text = text.substr(0, comment);
  }
  low = lower(text);
  if (low.starts_with("phpcs:set")) return std::nullopt;
  if (low.starts_with("phpcs:ignorefile")) {
    d.kind = PhpcsKind::ignore_file;
  } else if (low.starts_with("phpcs:disable")) {
    d.kind = PhpcsKind::disable;
    d.codes = codes_of(after(text, 14));
  } else if (low.starts_with("phpcs:enable")) {
    d.kind = PhpcsKind::enable;
    d.codes = codes_of(after(text, 13));
  } else if (low.starts_with("phpcs:ignore")) {
    d.kind = PhpcsKind::ignore;
    d.codes = codes_of(after(text, 13));
  } else {
    return std::nullopt;
  }
  return d;
}

ScanResult PhpcsScanner::scan(const SourceFile& file) const {
  return Scan(file).run();
}

}  // namespace hushtally::tools
