#include "diff/reader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "util/text.h"

namespace hushtally::diff {
namespace {

// Has two uses: it marks where the records end and the patch begins, and it starts the lookup keys
// that start_patch builds.
constexpr std::string_view k_section_start = "diff --git ";

// The lines git writes between a section's first line and its first hunk.
// "Binary files ... differ" is not among them: with --text it cannot come,
// and a section that says it instead of showing its lines must not pass
// for one without changes.
constexpr std::string_view k_section_header_lines[] = {
    "old mode ",
    "new mode ",
    "deleted file mode ",
    "new file mode ",
    "copy from ",
    "copy to ",
    "rename from ",
    "rename to ",
    "similarity index ",
    "dissimilarity index ",
    "index ",
    "--- ",
    "+++ ",
};

// A line as it appears in an error: decoded, and cut short, as a line of
// the patch can be as long as a line of any file.
std::string shown(std::string_view line) {
  constexpr std::size_t k_longest = 120;
  // The cut comes before the decoding, so a huge line is not decoded whole. A character split by
  // the cut is handled by the lossy decoding.
  return util::quote_literal(util::lossy_utf8(line.substr(0, k_longest)));
}

// The next piece of `rest` between runs of whitespace. `rest` is valid UTF-8.
std::optional<std::string_view> next_piece(std::string_view& rest) {
  rest = util::trim_start(rest);
  if (rest.empty()) return std::nullopt;
  std::size_t end = 0;
  while (end < rest.size()) {
    std::size_t next = end;
    // `end` moves only once the character at `next` is known not to be whitespace, so the piece
    // stops before the separator even when that is several bytes long.
    if (util::is_whitespace(util::decode_at(rest, next))) break;
    end = next;
  }
  const std::string_view piece = rest.substr(0, end);
  rest.remove_prefix(end);
  return piece;
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

bool is_object_id(std::string_view id) {
  // SHA-1 ids have 40 hex digits and SHA-256 ids 64; a shorter, abbreviated id is refused.
  if (id.size() < 40 || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), is_hex_digit);
}

// True for empty text, which lets a bare "R" pass as a status without a score. A caller that needs
// a number must check for empty text itself.
bool is_all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A printed id of zeros stands for no object.
std::optional<std::string> object_or_none(std::string_view id) {
  if (id.find_first_not_of('0') == std::string_view::npos) return std::nullopt;
  return std::string(id);
}

// Whether a field where a record's path should stand is the patch instead:
// what follows a record that lacks its path (or a rename that lacks its
// second one). git ends every path with a NUL, and ends a section's first
// line with a line feed before any NUL the patch may hold, so a field is
// taken for the patch when it begins as a section does and holds a line
// feed, or runs unended to the end of the output.
bool is_patch_start(std::string_view field, bool unended) {
  return field.starts_with(k_section_start) &&
         (unended || field.find('\n') != std::string_view::npos);
}

// How many path fields a record of this status has; nothing for an unknown
// status. R and C carry an optional similarity score.
std::optional<int> paths_of_status(std::string_view status) {
  if (status == "A" || status == "D" || status == "M" || status == "T" ||
      status == "U") {
    return 1;
  }
  if (!status.empty() && (status[0] == 'R' || status[0] == 'C') &&
      is_all_digits(status.substr(1))) {
    return 2;
  }
  return std::nullopt;
}

// Sorts the new side's mode: a plain or executable file is regular, all zeros means nothing is
// there (a deletion, for instance), and the rest, such as symbolic links and submodules, is other.
NewEntry entry_of_mode(std::string_view mode) {
  if (mode == "100644" || mode == "100755") return NewEntry::regular_file;
  if (mode.find_first_not_of('0') == std::string_view::npos) {
    return NewEntry::none;
  }
  return NewEntry::other;
}

struct RecordHeader {
  std::optional<std::string> old_blob;
  std::optional<std::string> new_blob;
  NewEntry new_entry = NewEntry::regular_file;
  int path_count = 1;
};

// Splits ":100644 100644 <old id> <new id> R087" into five pieces: old mode, new mode, the two ids
// and the status. The example gives path_count 2, so the next two fields are read as paths. The
// old mode is not examined.
util::Result<RecordHeader, std::string> parse_record_header(
    const std::string& header) {
  const std::string unreadable =
      "unreadable record " + util::quote_literal(header);
  if (header.empty() || header[0] != ':') return util::fail(unreadable);
  std::string_view rest = std::string_view(header).substr(1);
  std::string_view parts[5];
  std::size_t count = 0;
  while (const auto piece = next_piece(rest)) {
    // Checked before the store, as a sixth piece would be written past the end of `parts`.
    if (count == 5) return util::fail(unreadable);
    parts[count++] = *piece;
  }
  if (count != 5 || !is_object_id(parts[2]) || !is_object_id(parts[3])) {
    return util::fail(unreadable);
  }
  const auto path_count = paths_of_status(parts[4]);
  if (!path_count) {
    return util::fail("unknown status " + util::quote_literal(parts[4]));
  }
  return RecordHeader{object_or_none(parts[2]), object_or_none(parts[3]),
                      entry_of_mode(parts[1]), *path_count};
}

// One side of a hunk header ("-12,3" without its marker), or nothing for an
// empty side. Fails when the numbers are not u32 or the end overflows.
struct Side {
  // Tells a side that could not be read (false) from one that was read and is empty (true, with no
  // range).
  bool ok = false;
  std::optional<LineRange> range;
};

std::optional<std::uint32_t> read_u32(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit: the value stays below 2^32 before the next multiplication, so the
    // 64-bit sum cannot wrap however many digits follow.
    if (value > util::k_u32_max) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

Side read_side(std::string_view text) {
  const std::size_t comma = text.find(',');
  const auto start = read_u32(text.substr(0, comma));
  const auto count = comma == std::string_view::npos
                         ? std::optional<std::uint32_t>(1)
                         : read_u32(text.substr(comma + 1));
  if (!start || !count) return {};
  if (*count == 0) return {true, std::nullopt};
  // Added in 64 bits so that an overflow shows: "4294967295,2" would end at 4294967296 and is
  // refused instead of wrapping to 0.
  const std::uint64_t end = static_cast<std::uint64_t>(*start) + *count - 1;
  if (end > util::k_u32_max) return {};
  return {true, LineRange{*start, static_cast<std::uint32_t>(end)}};
}

// The first piece after "@@ " that begins with `marker`, read as a side.
Side find_side(std::string_view ranges, char marker) {
  while (const auto piece = next_piece(ranges)) {
    if (piece->front() == marker) return read_side(piece->substr(1));
  }
  return {};
}

// Both ends are included, so 12 to 14 is 3 lines. The result is 64 bits wide because a range from
// 0 to the largest u32 holds 2^32 lines.
std::uint64_t line_count(const std::optional<LineRange>& range) {
  if (!range) return 0;
  return std::uint64_t{range->end} - range->start + 1;
}

// git's C escapes for the bytes it quotes; 0 for those written in octal.
char escape_letter(unsigned char c) {
  switch (c) {
    case '\a':
      return 'a';
    case '\b':
      return 'b';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\v':
      return 'v';
    case '\f':
      return 'f';
    case '\r':
      return 'r';
    case '"':
      return '"';
    case '\\':
      return '\\';
    default:
      return 0;
  }
}

// Bytes from 0x7F up are quoted too, so a non-ASCII name is escaped byte by byte, as git does
// under its default core.quotePath. The rule has to agree with git's, or the section lines built
// from it match nothing.
bool must_quote(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || c >= 0x7F;
}

}  // namespace

// Writes a name as git prints it in a "diff --git" line. A plain name just gets its prefix; one
// byte that needs quoting puts the whole, prefix included, in quotes: "b/" and "café" give
// "b/caf\303\251" with the quotes.
std::string quoted_name(std::string_view prefix, std::string_view name) {
  std::string out;
  if (std::none_of(name.begin(), name.end(), [](char c) {
        return must_quote(static_cast<unsigned char>(c));
      })) {
    out.reserve(prefix.size() + name.size());
    out += prefix;
    out += name;
    return out;
  }
  out += '"';
  out += prefix;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (!must_quote(c)) {
      out += ch;
    } else if (const char letter = escape_letter(c)) {
      out += '\\';
      out += letter;
    } else {
      out += '\\';
      // Three octal digits, from the top two bits, the middle three and the low three: 0xC3
      // becomes 303.
      out += static_cast<char>('0' + ((c >> 6) & 3));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    }
  }
  out += '"';
  return out;
}

util::Result<Hunk, std::string> read_hunk_header(std::string_view line) {
  // The function context after the second "@@" is the file's own text.
  const std::string text =
      util::is_valid_utf8(line) ? std::string(line) : util::lossy_utf8(line);
  const auto unreadable = [&text] {
    return util::fail("unreadable hunk header " + util::quote_literal(text));
  };
  if (text.size() <= 2 || text.compare(0, 3, "@@ ") != 0) return unreadable();
  const std::string_view ranges = std::string_view(text).substr(3);
  const Side old_side = find_side(ranges, '-');
  const Side new_side = old_side.ok ? find_side(ranges, '+') : Side{};
  // One side may be empty, as in a pure insertion or deletion, but a hunk with no lines on either
  // side is refused.
  if (!old_side.ok || !new_side.ok || (!old_side.range && !new_side.range)) {
    return unreadable();
  }
  return Hunk{old_side.range, new_side.range};
}

void ChangeReader::fail(std::string detail) {
  // The first error is kept, since later ones may only follow from it.
  if (!error_) error_ = std::move(detail);
}

void ChangeReader::fail_without_path() {
  fail("record " + util::quote_literal(last_header_) + " names no path");
}

void ChangeReader::feed(std::string_view piece) {
  if (error_) return;
  if (phase_ == Phase::patch) {
    read_lines(piece);
    return;
  }
  // In this phase `pending_` holds record fields not yet complete; in the patch phase it holds the
  // start of a line whose line feed has not arrived.
  pending_ += piece;
  read_records(false);
}

// Fields end at NUL bytes; empty ones are skipped. Where a record header
// would start, "diff --git " starts the patch instead.
void ChangeReader::read_records(bool at_end) {
  std::size_t pos = 0;
  while (!error_ && pos < pending_.size()) {
    if (paths_wanted_ == 0) {
      while (pos < pending_.size() && pending_[pos] == '\0') ++pos;
      if (pos == pending_.size()) break;
      const std::string_view rest = std::string_view(pending_).substr(pos);
      const std::size_t have = std::min(rest.size(), k_section_start.size());
      if (rest[0] != ':' &&
          rest.substr(0, have) == k_section_start.substr(0, have)) {
        if (have == k_section_start.size()) {
          const std::string patch(rest);
          pending_.clear();
          start_patch(patch);
          return;
        }
        if (!at_end) break;  // too short yet to tell
      }
    }
    const std::size_t nul = pending_.find('\0', pos);
    if (paths_wanted_ > 0 &&
        is_patch_start(std::string_view(pending_).substr(pos, nul - pos),
                       at_end && nul == std::string::npos)) {
      fail_without_path();
      break;
    }
    if (nul == std::string::npos && !at_end) break;
    const std::size_t end = nul == std::string::npos ? pending_.size() : nul;
    const std::string_view field(pending_.data() + pos, end - pos);
    pos = nul == std::string::npos ? pending_.size() : nul + 1;
    if (field.empty()) continue;
    if (paths_wanted_ == 0) {
      read_record_header(field);
      continue;
    }
    Record& record = records_.back();
    if (--paths_wanted_ > 0) {
      record.file.old_path = std::string(field);
      continue;
    }
    record.file.path = std::string(field);
    if (!util::is_valid_utf8(record.file.path)) {
      record.invalid_path = util::lossy_utf8(record.file.path);
    } else if (record.file.old_path &&
               !util::is_valid_utf8(*record.file.old_path)) {
      record.invalid_path = util::lossy_utf8(*record.file.old_path);
    }
  }
  pending_.erase(0, std::min(pos, pending_.size()));
}

void ChangeReader::read_record_header(std::string_view field) {
  last_header_ = util::lossy_utf8(field);
  auto header = parse_record_header(last_header_);
  if (!header.ok()) {
    fail(std::move(header.error()));
    return;
  }
  Record record;
  record.file.old_blob = std::move(header.value().old_blob);
  record.file.new_blob = std::move(header.value().new_blob);
  record.file.new_entry = header.value().new_entry;
  records_.push_back(std::move(record));
  // Set once the record is in the list, as read_records stores the coming paths in the last
  // record.
  paths_wanted_ = header.value().path_count;
}

void ChangeReader::start_patch(std::string_view rest) {
  phase_ = Phase::patch;
  if (paths_wanted_ > 0) {
    fail_without_path();
    return;
  }
  sections_.reserve(records_.size());
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const ChangedFile& file = records_[i].file;
    std::string line(k_section_start);
    line += quoted_name("a/", file.old_path.value_or(file.path));
    line += ' ';
    line += quoted_name("b/", file.path);
    sections_.try_emplace(std::move(line), i);
  }
  read_lines(rest);
}

void ChangeReader::read_lines(std::string_view piece) {
  while (!piece.empty() && !error_) {
    const std::size_t newline = piece.find('\n');
    if (newline == std::string_view::npos) {
      // Only a line cut by the end of a piece is copied; a line that lies whole within one is read
      // in place.
      pending_ += piece;
      return;
    }
    if (pending_.empty()) {
      read_line(piece.substr(0, newline));
    } else {
      pending_.append(piece.data(), newline);
      read_line(pending_);
      pending_.clear();
    }
    piece.remove_prefix(newline + 1);
  }
}

void ChangeReader::read_line(std::string_view line) {
  // Inside a hunk the counts decide, not the look of the line: a removed line "-- x" is printed as
  // "--- x" and would pass for a header. Returning here also leaves a carriage return in file
  // content alone.
  if (place_ == Place::hunks && (old_left_ > 0 || new_left_ > 0)) {
    read_hunk_line(line);
    return;
  }
  // Markup lines may come with a carriage return before the line feed.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.starts_with(k_section_start)) {
    start_section(line);
    return;
  }
  const bool in_section = place_ != Place::before_sections;
  if (in_section && line.starts_with("@@ ")) {
    auto hunk = read_hunk_header(line);
    if (!hunk.ok()) {
      fail(std::move(hunk.error()));
      return;
    }
    // These counts say how many lines belong to the hunk: "@@ -12,3 +14 @@" is followed by 3
    // removed lines and 1 added line.
    old_left_ = line_count(hunk.value().old_lines);
    new_left_ = line_count(hunk.value().new_lines);
    hunk_header_ = line;
    // For a file whose path is not UTF-8 `section_` is empty: the hunk is not stored, but its
    // lines are still counted off.
    if (section_) records_[*section_].file.hunks.push_back(hunk.value());
    place_ = Place::hunks;
    return;
  }
  // "\ No newline at end of file" after a hunk's last line.
  if (place_ == Place::hunks && line.starts_with('\\')) return;
  // Accepted only before the section's first hunk; after it, such a line is an error.
  if (place_ == Place::section_header &&
      std::any_of(
          std::begin(k_section_header_lines), std::end(k_section_header_lines),
          [line](std::string_view start) { return line.starts_with(start); })) {
    return;
  }
  fail("unexpected patch line " + shown(line));
}

void ChangeReader::start_section(std::string_view line) {
  const auto found = sections_.find(std::string(line));
  if (found == sections_.end()) {
    fail("patch section " + shown(line) + " names no changed file");
    return;
  }
  section_.reset();
  if (!records_[found->second].invalid_path) section_ = found->second;
  place_ = Place::section_header;
}

void ChangeReader::read_hunk_line(std::string_view line) {
  // Context lines are refused, an empty line included, so the patch must be made with --unified=0.
  // A '-' or '+' beyond its side's count fails as well. A line starting with a backslash uses up
  // no count, as it can stand between the removed and the added lines.
  const char kind = line.empty() ? ' ' : line[0];
  if (kind == '-' && old_left_ > 0) {
    --old_left_;
  } else if (kind == '+' && new_left_ > 0) {
    --new_left_;
  } else if (kind != '\\') {
    fail("hunk " + shown(hunk_header_) + " ends early, at " + shown(line));
  }
}

util::Result<ChangeList, std::string> ChangeReader::finish() {
  if (!error_ && phase_ == Phase::records) {
    read_records(true);
    if (!error_ && paths_wanted_ > 0) fail_without_path();
  } else if (!error_) {
    if (!pending_.empty()) {
      const std::string last = std::move(pending_);
      pending_.clear();
      read_line(last);
    }
    if (!error_ && (old_left_ > 0 || new_left_ > 0)) {
      fail("the output ends inside hunk " + shown(hunk_header_));
    }
  }
  if (error_) return util::fail(std::move(*error_));
  ChangeList list;
  list.files.reserve(records_.size());
  for (Record& record : records_) {
    if (record.invalid_path) {
      list.invalid_paths.push_back(std::move(*record.invalid_path));
    } else {
      list.files.push_back(std::move(record.file));
    }
  }
  records_.clear();
  return list;
}

util::Result<ChangeList, std::string> read_change(std::string_view output) {
  ChangeReader reader;
  reader.feed(output);
  return reader.finish();
}

void BlobReader::feed(std::string_view piece) {
  while (!piece.empty() && !error_) {
    if (in_content_) {
      const std::size_t take = static_cast<std::size_t>(
          std::min<std::uint64_t>(content_left_, piece.size()));
      if (keep_) blobs_.back()->append(piece.data(), take);
      content_left_ -= take;
      piece.remove_prefix(take);
      if (content_left_ == 0) {
        in_content_ = false;
        want_newline_ = true;
      }
      continue;
    }
    if (want_newline_) {
      if (piece[0] != '\n') {
        error_ = "an object does not end with a line feed";
        return;
      }
      piece.remove_prefix(1);
      want_newline_ = false;
      complete();
      continue;
    }
    const std::size_t newline = piece.find('\n');
    if (newline == std::string_view::npos) {
      header_ += piece;
      return;
    }
    header_.append(piece.data(), newline);
    piece.remove_prefix(newline + 1);
    read_header();
    header_.clear();
  }
}

// "<id> blob <size>", or "<id> missing" (or "ambiguous") for an object git
// cannot give.
void BlobReader::read_header() {
  if (read_ == requested_) {
    error_ = "more objects than were asked for";
    return;
  }
  const std::size_t last_space = header_.rfind(' ');
  const std::string_view last =
      last_space == std::string::npos
          ? std::string_view()
          : std::string_view(header_).substr(last_space + 1);
  if (last == "missing" || last == "ambiguous") {
    blobs_.emplace_back();
    want_newline_ = false;
    complete();
    return;
  }
  const std::size_t first_space = header_.find(' ');
  const std::string_view type =
      first_space == last_space || last_space == std::string::npos
          ? std::string_view()
          : std::string_view(header_).substr(first_space + 1,
                                             last_space - first_space - 1);
  if (type.empty() || last.empty() || !is_all_digits(last) ||
      last.size() > 19) {
    error_ = "unreadable object header " + shown(header_);
    return;
  }
  std::uint64_t size = 0;
  for (const char c : last) size = size * 10 + static_cast<unsigned>(c - '0');
  keep_ = type == "blob";
  blobs_.emplace_back();
  if (keep_) {
    blobs_.back().emplace();
    blobs_.back()->reserve(static_cast<std::size_t>(size));
  }
  content_left_ = size;
  in_content_ = size > 0;
  want_newline_ = size == 0;
}

// With a sink the object leaves as soon as it is whole, so that only the
// one being read is held.
void BlobReader::complete() {
  ++read_;
  if (!sink_) return;
  sink_(read_ - 1, std::move(blobs_.back()));
  blobs_.pop_back();
}

util::Result<std::vector<std::optional<std::string>>, std::string>
BlobReader::finish() {
  if (!error_ && (in_content_ || want_newline_ || !header_.empty())) {
    error_ = "the output ends inside an object";
  }
  if (!error_ && read_ != requested_) {
    error_ = std::to_string(read_) + " objects for " +
             std::to_string(requested_) + " asked for";
  }
  if (error_) return util::fail(std::move(*error_));
  return std::move(blobs_);
}

}  // namespace hushtally::diff
