#include "scan/notebook.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "util/text.h"

namespace hushtally::scan {
namespace {

bool is_json_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits at `at` (checked by the reader).
char32_t hex4(std::string_view raw, std::size_t at) {
  char32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    value = value * 16 + static_cast<char32_t>(hex_value(raw[at + k]));
  }
  return value;
}

// Decodes the character of a checked JSON string at `at`, moving past it;
// appends it to `out` when given, and returns its length in UTF-8. A lone
// surrogate becomes U+FFFD, so the text stays UTF-8.
std::size_t decode_step(std::string_view raw, std::size_t& at,
                        std::string* out) {
  if (raw[at] != '\\') {
    const std::size_t start = at;
    util::decode_at(raw, at);
    if (out != nullptr) out->append(raw.substr(start, at - start));
    return at - start;
  }
  const char kind = raw[at + 1];
  at += 2;
  char32_t c = 0;
  switch (kind) {
    case 'b':
      c = U'\b';
      break;
    case 'f':
      c = U'\f';
      break;
    case 'n':
      c = U'\n';
      break;
    case 'r':
      c = U'\r';
      break;
    case 't':
      c = U'\t';
      break;
    case 'u':
      c = hex4(raw, at);
      at += 4;
      if (c >= 0xD800 && c <= 0xDBFF && at + 6 <= raw.size() &&
          raw[at] == '\\' && raw[at + 1] == 'u') {
        const char32_t low = hex4(raw, at + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          at += 6;
        }
      }
      if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
      break;
    default:  // '"', '\\', '/'
      c = static_cast<char32_t>(kind);
      break;
  }
  std::string encoded;
  util::append_utf8(encoded, c);
  if (out != nullptr) out->append(encoded);
  return encoded.size();
}

// A JSON reader that checks the whole text and keeps only what a notebook
// needs; nesting is followed on a stack of its own, so no depth of it can
// overflow the call stack.
class Reader {
 public:
  explicit Reader(std::string_view text) : t_(text) {}

  const std::optional<std::string>& error() const { return error_; }
  bool at_end() {
    space();
    return pos_ == t_.size();
  }

  bool fail(std::string_view what) {
    if (!error_) {
      error_ = std::string(what) + " at byte " + std::to_string(pos_ + 1);
    }
    return false;
  }

  void space() {
    while (pos_ < t_.size() && is_json_space(t_[pos_])) ++pos_;
  }
  char peek() {
    space();
    return pos_ < t_.size() ? t_[pos_] : '\0';
  }
  bool expect(char c) {
    if (peek() != c) return fail(std::string("expected '") + c + "'");
    ++pos_;
    return true;
  }

  // The string at the cursor: the offsets of its content, inside the
  // quotes, and its decoded text when `out` is given.
  bool string(std::size_t& begin, std::size_t& end, std::string* out) {
    if (peek() != '"') return fail("expected a string");
    begin = ++pos_;
    for (;;) {
      if (pos_ >= t_.size()) return fail("unterminated string");
      const auto c = static_cast<unsigned char>(t_[pos_]);
      if (c == '"') break;
      if (c < 0x20) return fail("control character in a string");
      if (c == '\\') {
        const char kind = pos_ + 1 < t_.size() ? t_[pos_ + 1] : '\0';
        if (kind == 'u') {
          for (std::size_t k = 2; k < 6; ++k) {
            if (pos_ + k >= t_.size() || hex_value(t_[pos_ + k]) < 0) {
              return fail("bad \\u escape");
            }
          }
          pos_ += 6;
        } else if (std::string_view("\"\\/bfnrt").find(kind) !=
                   std::string_view::npos) {
          pos_ += 2;
        } else {
          return fail("bad escape");
        }
        continue;
      }
      ++pos_;
    }
    end = pos_++;
    if (out != nullptr) {
      out->clear();
      for (std::size_t at = begin; at < end;) decode_step(t_, at, out);
    }
    return true;
  }

  bool key(std::string& name) {
    std::size_t begin = 0;
    std::size_t end = 0;
    return string(begin, end, &name) && expect(':');
  }

  // Reads an object member by member: `member` reads the value of each
  // key, or returns false after a failure.
  template <typename F>
  bool object(F&& member) {
    if (!expect('{')) return false;
    if (peek() == '}') {
      ++pos_;
      return true;
    }
    std::string name;
    for (;;) {
      if (!key(name) || !member(name)) return false;
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      return expect('}');
    }
  }

  template <typename F>
  bool array(F&& element) {
    if (!expect('[')) return false;
    if (peek() == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      if (!element()) return false;
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      return expect(']');
    }
  }

  // Checks and passes over one value of any shape.
  bool skip() {
    std::vector<char> open;
    std::string name;
    for (;;) {
      const char c = peek();
      if (c == '{' || c == '[') {
        ++pos_;
        const char close = c == '{' ? '}' : ']';
        if (peek() == close) {
          ++pos_;
        } else {
          open.push_back(close);
          if (close == '}' && !key(name)) return false;
          continue;
        }
      } else if (c == '"') {
        std::size_t begin = 0;
        std::size_t end = 0;
        if (!string(begin, end, nullptr)) return false;
      } else if (!scalar()) {
        return false;
      }
      // After a value: the next member or element, or closings.
      for (;;) {
        if (open.empty()) return true;
        const char d = peek();
        if (d == ',') {
          ++pos_;
          if (open.back() == '}' && !key(name)) return false;
          break;
        }
        if (d != open.back()) return fail("expected ',' or a closing bracket");
        ++pos_;
        open.pop_back();
      }
    }
  }

 private:
  bool scalar() {
    for (const std::string_view word : {"true", "false", "null"}) {
      if (t_.substr(pos_, word.size()) == word) {
        pos_ += word.size();
        return true;
      }
    }
    const std::size_t start = pos_;
    if (pos_ < t_.size() && t_[pos_] == '-') ++pos_;
    const auto digits = [&] {
      const std::size_t from = pos_;
      while (pos_ < t_.size() && t_[pos_] >= '0' && t_[pos_] <= '9') ++pos_;
      return pos_ > from;
    };
    if (!digits()) return fail("expected a value");
    if (pos_ < t_.size() && t_[pos_] == '.') {
      ++pos_;
      if (!digits()) return fail("bad number");
    }
    if (pos_ < t_.size() && (t_[pos_] == 'e' || t_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < t_.size() && (t_[pos_] == '+' || t_[pos_] == '-')) ++pos_;
      if (!digits()) return fail("bad number");
    }
    return pos_ > start;
  }

  std::string_view t_;
  std::size_t pos_ = 0;
  std::optional<std::string> error_;
};

struct SourcePiece {
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct CodeCell {
  std::uint32_t number = 1;
  std::vector<SourcePiece> pieces;
};

// Whether a cell's source starts with a cell magic (`%%bash`), which makes
// the whole cell something other than Python.
bool is_magic_cell(std::string_view source) {
  std::size_t start = 0;
  while (start < source.size()) {
    const std::size_t feed = std::min(source.find('\n', start), source.size());
    const std::string_view line =
        util::trim(source.substr(start, feed - start));
    if (!line.empty()) return line.starts_with("%%");
    start = feed + 1;
  }
  return false;
}

// IPython's line magics and shell escapes, which Ruff reads as one token
// each, with no comment inside.
bool is_escape_line(std::string_view line) {
  const std::string_view t = util::trim_start(line);
  return t.starts_with('%') || t.starts_with('!');
}

}  // namespace

util::Result<Notebook, std::string> Notebook::read(std::string_view json) {
  Reader reader(json);
  std::vector<CodeCell> cells;
  bool has_cells = false;
  bool python = true;
  std::uint32_t number = 0;
  std::string scratch;
  const auto read_cell = [&] {
    ++number;
    std::string type;
    CodeCell cell{number, {}};
    bool ok = reader.object([&](const std::string& name) {
      std::size_t begin = 0;
      std::size_t end = 0;
      if (name == "cell_type") return reader.string(begin, end, &type);
      if (name != "source") return reader.skip();
      cell.pieces.clear();
      if (reader.peek() == '"') {
        if (!reader.string(begin, end, nullptr)) return false;
        cell.pieces.push_back({begin, end});
        return true;
      }
      if (reader.peek() != '[') {
        return reader.fail("a cell's source is neither a string nor a list");
      }
      return reader.array([&] {
        if (!reader.string(begin, end, nullptr)) return false;
        cell.pieces.push_back({begin, end});
        return true;
      });
    });
    if (ok && type == "code") cells.push_back(std::move(cell));
    return ok;
  };
  const auto read_language = [&](const std::string& name) {
    if (name != "language_info") return reader.skip();
    if (reader.peek() != '{') return reader.skip();
    return reader.object([&](const std::string& key) {
      std::size_t begin = 0;
      std::size_t end = 0;
      if (key != "name" || reader.peek() != '"') return reader.skip();
      if (!reader.string(begin, end, &scratch)) return false;
      python = scratch == "python";
      return true;
    });
  };
  const bool ok = reader.object([&](const std::string& name) {
    if (name == "cells") {
      has_cells = true;
      cells.clear();
      number = 0;
      return reader.array(read_cell);
    }
    if (name == "metadata" && reader.peek() == '{') {
      return reader.object(read_language);
    }
    return reader.skip();
  });
  if (!ok || !reader.at_end()) {
    if (ok) reader.fail("text after the notebook");
    return util::fail(*reader.error());
  }
  if (!has_cells) return util::fail(std::string("no \"cells\" list"));

  Notebook book;
  book.json_ = json;
  if (!python) cells.clear();
  std::string source;
  for (const CodeCell& cell : cells) {
    source.clear();
    const std::size_t first_piece = book.pieces_.size();
    for (const SourcePiece& piece : cell.pieces) {
      book.pieces_.push_back({piece.begin, source.size(), piece.end});
      for (std::size_t at = piece.begin; at < piece.end;) {
        decode_step(json, at, &source);
      }
    }
    const std::size_t piece_end = book.pieces_.size();
    if (is_magic_cell(source)) {
      book.pieces_.resize(first_piece);
      continue;
    }
    if (!source.ends_with('\n')) source += '\n';
    std::uint32_t row = 0;
    for (std::size_t start = 0; start < source.size();) {
      const std::size_t feed = source.find('\n', start);
      const std::string_view line =
          std::string_view(source).substr(start, feed - start);
      book.lines_.push_back(
          {start, cell.number, ++row, first_piece, piece_end});
      book.script_lines_.push_back(book.script_.size());
      if (!is_escape_line(line)) book.script_ += line;
      book.script_ += '\n';
      start = feed + 1;
    }
  }
  for (std::size_t at = json.find('\n'); at != std::string_view::npos;
       at = json.find('\n', at + 1)) {
    book.feeds_.push_back(at);
  }
  return book;
}

std::size_t Notebook::raw_offset(std::size_t line, std::size_t offset) const {
  const Line& where = lines_[line];
  const std::size_t target = where.cell_offset + offset;
  std::size_t k = where.first_piece;
  while (k + 1 < where.piece_end && pieces_[k + 1].decoded <= target) ++k;
  if (k >= where.piece_end) return 0;
  const Piece& piece = pieces_[k];
  std::size_t at = piece.raw;
  for (std::size_t counted = piece.decoded;
       counted < target && at < piece.raw_end;) {
    counted += decode_step(json_, at, nullptr);
  }
  return at;
}

std::pair<std::uint32_t, std::uint32_t> Notebook::file_position(
    std::size_t raw) const {
  const auto before = static_cast<std::size_t>(
      std::lower_bound(feeds_.begin(), feeds_.end(), raw) - feeds_.begin());
  const std::size_t start = before == 0 ? 0 : feeds_[before - 1] + 1;
  return {util::saturate_u32(before + 1),
          util::saturating_add(
              1, util::count_code_points(json_.substr(start, raw - start)))};
}

std::uint32_t Notebook::file_line_of(std::uint32_t script_line) const {
  if (script_line == 0 || script_line > lines_.size()) {
    return util::saturate_u32(feeds_.size() + 1);
  }
  return file_position(raw_offset(script_line - 1, 0)).first;
}

void Notebook::place(model::Suppression& s) const {
  if (s.line == 0 || s.line > lines_.size()) return;
  const std::size_t index = s.line - 1;
  const std::string_view line =
      std::string_view(script_).substr(script_lines_[index]);
  std::size_t offset = 0;
  for (std::uint32_t k = 1;
       k < s.column && offset < line.size() && line[offset] != '\n'; ++k) {
    util::decode_at(line, offset);
  }
  const auto [file_line, file_column] =
      file_position(raw_offset(index, offset));
  s.cell = model::CellPosition{lines_[index].cell, lines_[index].row, s.column};
  s.end_line = std::max(file_line, file_line_of(s.end_line));
  s.line = file_line;
  s.column = file_column;
  const model::SuppressedRange everything{1, std::nullopt};
  if (s.suppressed == everything) return;
  s.suppressed.start_line = file_line_of(s.suppressed.start_line);
  if (s.suppressed.end_line) {
    s.suppressed.end_line =
        std::max(s.suppressed.start_line, file_line_of(*s.suppressed.end_line));
  }
}

}  // namespace hushtally::scan
