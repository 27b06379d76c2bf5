#include "diff/reader.h"

#include <cstdint>

#include "util/text.h"

namespace hushtally::diff {
namespace {

// The next non-empty NUL-terminated field of `rest`; the text after the last
// NUL counts as a field too.
std::optional<std::string_view> next_field(std::string_view& rest) {
  while (!rest.empty()) {
    const std::size_t nul = rest.find('\0');
    const std::string_view field = rest.substr(0, nul);
    rest.remove_prefix(nul == std::string_view::npos ? rest.size() : nul + 1);
    if (!field.empty()) return field;
  }
  return std::nullopt;
}

// The next piece of `rest` between runs of whitespace. `rest` is valid UTF-8.
std::optional<std::string_view> next_piece(std::string_view& rest) {
  rest = util::trim_start(rest);
  if (rest.empty()) return std::nullopt;
  std::size_t end = 0;
  while (end < rest.size()) {
    std::size_t next = end;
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
  if (id.size() < 40 || id.size() > 64) return false;
  for (const char c : id) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

bool is_all_digits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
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

struct RecordHeader {
  std::optional<std::string> old_blob;
  int path_count = 1;
};

util::Result<RecordHeader, std::string> read_record_header(
    const std::string& header) {
  const std::string unreadable =
      "unreadable record " + util::quote_literal(header);
  if (header.empty() || header[0] != ':') return util::fail(unreadable);
  std::string_view rest = std::string_view(header).substr(1);
  std::string_view parts[5];
  std::size_t count = 0;
  while (const auto piece = next_piece(rest)) {
    if (count == 5) return util::fail(unreadable);
    parts[count++] = *piece;
  }
  if (count != 5 || !is_object_id(parts[2])) return util::fail(unreadable);
  const auto path_count = paths_of_status(parts[4]);
  if (!path_count) {
    return util::fail("unknown status " + util::quote_literal(parts[4]));
  }
  RecordHeader read;
  read.path_count = *path_count;
  if (parts[2].find_first_not_of('0') != std::string_view::npos) {
    read.old_blob = std::string(parts[2]);
  }
  return read;
}

// One side of a hunk header ("-12,3" without its marker), or nothing for an
// empty side. Fails when the numbers are not u32 or the end overflows.
struct Side {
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

}  // namespace

util::Result<ChangeList, std::string> read_change_list(
    std::string_view output) {
  ChangeList list;
  std::string_view rest = output;
  while (const auto header_field = next_field(rest)) {
    const std::string header = util::lossy_utf8(*header_field);
    auto read = read_record_header(header);
    if (!read.ok()) return util::fail(std::move(read.error()));
    std::string_view paths[2];
    for (int i = 0; i < read.value().path_count; ++i) {
      const auto path = next_field(rest);
      if (!path) {
        return util::fail("record " + util::quote_literal(header) +
                          " names no path");
      }
      paths[i] = *path;
    }
    ChangedFile file;
    if (read.value().path_count == 2) {
      file.old_path = std::string(paths[0]);
      file.path = std::string(paths[1]);
    } else {
      file.path = std::string(paths[0]);
    }
    file.old_blob = std::move(read.value().old_blob);
    if (!util::is_valid_utf8(file.path)) {
      list.invalid_paths.push_back(util::lossy_utf8(file.path));
    } else if (file.old_path && !util::is_valid_utf8(*file.old_path)) {
      list.invalid_paths.push_back(util::lossy_utf8(*file.old_path));
    } else {
      list.files.push_back(std::move(file));
    }
  }
  return list;
}

util::Result<std::vector<Hunk>, std::string> read_hunk_headers(
    std::string_view output) {
  std::vector<Hunk> hunks;
  std::string_view rest = output;
  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest.remove_prefix(newline == std::string_view::npos ? rest.size()
                                                         : newline + 1);
    if (newline != std::string_view::npos && !line.empty() &&
        line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.size() <= 2 || line.substr(0, 3) != "@@ ") continue;
    const std::string_view ranges = line.substr(3);
    const Side old_side = find_side(ranges, '-');
    const Side new_side = old_side.ok ? find_side(ranges, '+') : Side{};
    if (!old_side.ok || !new_side.ok || (!old_side.range && !new_side.range)) {
      return util::fail("unreadable hunk header " + util::quote_literal(line));
    }
    hunks.push_back(Hunk{old_side.range, new_side.range});
  }
  return hunks;
}

}  // namespace hushtally::diff
