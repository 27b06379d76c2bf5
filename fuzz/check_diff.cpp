#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checker.h"
#include "checks.h"
#include "diff/reader.h"
#include "util/text.h"

namespace hushtally::fuzz {
namespace {

// Written in a record where a blob is absent. It must read back as absent, because same_files
// compares the blobs, and is_object_id refuses an id made up of zeros for the same reason.
const std::string k_zero_id(40, '0');

// Accepts any length from 40 to 64 and both letter cases; the last condition asks for at least one
// digit other than zero.
bool is_object_id(std::string_view id) {
  return id.size() >= 40 && id.size() <= 64 &&
         id.find_first_not_of("0123456789abcdefABCDEF") ==
             std::string_view::npos &&
         id.find_first_not_of('0') != std::string_view::npos;
}

// NUL needs its own test: it is valid in UTF-8, but it ends a field in the records that
// write_change produces.
bool is_usable_path(std::string_view path) {
  return !path.empty() && path.find('\0') == std::string_view::npos &&
         util::is_valid_utf8(path);
}

// A path that begins as a patch section does and holds a line feed is the
// patch read in place of a missing path.
bool is_patch_text(std::string_view path) {
  return path.starts_with("diff --git ") &&
         path.find('\n') != std::string_view::npos;
}

// Tests for `before`, a quoted part and `after`, without looking at what is quoted. The 2 stands
// for the two quotes, so one character cannot serve as both: for "record " and " names no path"
// the shortest match has 7 + 14 + 2 = 23 characters. The size test must stay first, as it keeps
// the indexes below in range.
bool is_quoted_error(std::string_view error, std::string_view before,
                     std::string_view after) {
  return error.size() >= before.size() + after.size() + 2 &&
         error.starts_with(before) && error[before.size()] == '"' &&
         error.ends_with(after) &&
         error[error.size() - after.size() - 1] == '"';
}

// Order counts: the same records in another sequence are not the same change.
bool same_files(const std::vector<diff::ChangedFile>& a,
                const std::vector<diff::ChangedFile>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].path != b[i].path || a[i].old_path != b[i].old_path ||
        a[i].old_blob != b[i].old_blob || a[i].new_blob != b[i].new_blob ||
        a[i].new_entry != b[i].new_entry || !(a[i].hunks == b[i].hunks)) {
      return false;
    }
  }
  return true;
}

std::string write_side(char marker, const std::optional<diff::LineRange>& r) {
  std::string out(1, marker);
  if (!r) return out + "0,0";
  const std::uint64_t count = static_cast<std::uint64_t>(r->end) - r->start + 1;
  return out + std::to_string(r->start) + ',' + std::to_string(count);
}

std::string write_mode(diff::NewEntry entry) {
  switch (entry) {
    case diff::NewEntry::none:
      return "000000";
    case diff::NewEntry::regular_file:
      return "100644";
    // The enumerator does not say which kind of entry it was, so git's mode for a symbolic link
    // stands for all that are not regular files.
    case diff::NewEntry::other:
      return "120000";
  }
  return "100644";
}

// The change as git would print it: every record, then a section per
// record with its hunks, each with as many lines as its header counts
// (only when that stays small).
std::optional<std::string> write_change(
    const std::vector<diff::ChangedFile>& files) {
  std::string out;
  // Counts patch lines over all files and both sides, so the limit below applies to the whole
  // change and not to one hunk.
  std::uint64_t lines = 0;
  for (const diff::ChangedFile& file : files) {
    // The old mode is fixed because same_files compares no such field; only the new mode has to
    // survive the round trip.
    out += ":100644 " + write_mode(file.new_entry) + ' ';
    out += file.old_blob ? *file.old_blob : k_zero_id;
    out += ' ';
    out += file.new_blob ? *file.new_blob : k_zero_id;
    // The status decides how many paths follow: a rename has the old path and then the new one,
    // everything else a single path. Additions and deletions are written as "M" too, and differ
    // only in their blobs and new mode.
    out += file.old_path ? " R100" : " M";
    out += '\0';
    if (file.old_path) {
      out += *file.old_path;
      out += '\0';
    }
    out += file.path;
    out += '\0';
  }
  // One more NUL after the last record sets the records off from the patch. Without any files it
  // is the whole output.
  out += '\0';
  for (const diff::ChangedFile& file : files) {
    out += "diff --git " +
           diff::quoted_name("a/", file.old_path.value_or(file.path)) + ' ' +
           diff::quoted_name("b/", file.path) + '\n';
    for (const diff::Hunk& hunk : file.hunks) {
      out += "@@ " + write_side('-', hunk.old_lines) + ' ' +
             write_side('+', hunk.new_lines) + " @@\n";
      for (const auto& [side, marker] :
           {std::pair{hunk.old_lines, '-'}, std::pair{hunk.new_lines, '+'}}) {
        if (!side) continue;
        const std::uint64_t count =
            static_cast<std::uint64_t>(side->end) - side->start + 1;
        lines += count;
        // Tested before the lines are written, since a short header can claim billions of them.
        // Without a result the caller leaves out the round trip.
        if (lines > 100000) return std::nullopt;
        for (std::uint64_t i = 0; i < count; ++i) {
          out += marker;
          // The content is arbitrary: only the ranges are compared afterwards, so just the number
          // of lines and their markers have to be right.
          out += "x\n";
        }
      }
    }
  }
  return out;
}

}  // namespace

Verdict check_change_list(std::string_view data) {
  Checker check;
  auto read = diff::read_change(data);
  check.about("change");
  // Fed in two pieces, or byte by byte, as git's output arrives.
  diff::ChangeReader halves;
  halves.feed(data.substr(0, data.size() / 2));
  halves.feed(data.substr(data.size() / 2));
  auto split = halves.finish();
  diff::ChangeReader bytes;
  for (const char c : data) bytes.feed(std::string_view(&c, 1));
  auto by_byte = bytes.finish();
  if (!read.ok()) {
    const std::string& error = read.error();
    check.expect(!split.ok() && split.error() == error && !by_byte.ok() &&
                     by_byte.error() == error,
                 "a reading in pieces fails the same way");
    check.expect(util::is_valid_utf8(error), "the error is UTF-8");
    check.expect(
        is_quoted_error(error, "unreadable record ", "") ||
            is_quoted_error(error, "unknown status ", "") ||
            is_quoted_error(error, "record ", " names no path") ||
            is_quoted_error(error, "unreadable hunk header ", "") ||
            is_quoted_error(error, "patch section ",
                            " names no changed file") ||
            is_quoted_error(error, "unexpected patch line ", "") ||
            is_quoted_error(error, "the output ends inside hunk ", "") ||
            (error.starts_with("hunk \"") &&
             error.find("\" ends early, at \"") != std::string::npos &&
             error.ends_with('"')),
        "the error has one of the documented forms");
    return std::move(check).verdict();
  }
  const diff::ChangeList& list = read.value();
  check.expect(split.ok() && same_files(split.value().files, list.files) &&
                   split.value().invalid_paths == list.invalid_paths &&
                   by_byte.ok() &&
                   same_files(by_byte.value().files, list.files) &&
                   by_byte.value().invalid_paths == list.invalid_paths,
               "a reading in pieces gives the same records");
  for (const diff::ChangedFile& file : list.files) {
    check.about("record " + util::quote_literal(file.path));
    check.expect(is_usable_path(file.path), "the path is non-empty UTF-8");
    check.expect(!file.old_path || is_usable_path(*file.old_path),
                 "the old path is non-empty UTF-8");
    check.expect(!is_patch_text(file.path) &&
                     !(file.old_path && is_patch_text(*file.old_path)),
                 "no path is the patch's text");
    check.expect(!file.old_blob || is_object_id(*file.old_blob),
                 "an old blob is 40 to 64 hex digits, not all zeros");
    check.expect(!file.new_blob || is_object_id(*file.new_blob),
                 "a new blob is 40 to 64 hex digits, not all zeros");
    for (const diff::Hunk& hunk : file.hunks) {
      check.expect(hunk.old_lines || hunk.new_lines, "a hunk has a side");
      check.expect(
          !hunk.old_lines || hunk.old_lines->start <= hunk.old_lines->end,
          "the old range is in order");
      check.expect(
          !hunk.new_lines || hunk.new_lines->start <= hunk.new_lines->end,
          "the new range is in order");
    }
  }
  for (const std::string& path : list.invalid_paths) {
    check.about("invalid path");
    check.expect(!path.empty() && util::is_valid_utf8(path),
                 "an unusable path is reported as non-empty UTF-8");
  }
  if (const auto written = write_change(list.files)) {
    const auto reread = diff::read_change(*written);
    check.about("change written back");
    check.expect(reread.ok() && same_files(reread.value().files, list.files) &&
                     reread.value().invalid_paths.empty(),
                 "reads back as the same records and hunks");
  }
  return std::move(check).verdict();
}

Verdict check_hunk_headers(std::string_view data) {
  Checker check;
  std::size_t at = 0;
  while (at < data.size()) {
    // For a last line without a line feed, min replaces npos by the end of the data; `at` then
    // lands one past the end and the loop stops.
    const std::size_t newline = std::min(data.find('\n', at), data.size());
    const std::string_view line = data.substr(at, newline - at);
    at = newline + 1;
    if (!line.starts_with("@@ ")) continue;
    check.about("hunk header");
    auto read = diff::read_hunk_header(line);
    if (!read.ok()) {
      check.expect(
          util::is_valid_utf8(read.error()) &&
              is_quoted_error(read.error(), "unreadable hunk header ", ""),
          "the error names the header line");
      // A refused header does not end the run; the lines after it are still tested.
      continue;
    }
    const diff::Hunk& hunk = read.value();
    check.expect(hunk.old_lines || hunk.new_lines, "a hunk has a side");
    check.expect(
        !hunk.old_lines || hunk.old_lines->start <= hunk.old_lines->end,
        "the old range is in order");
    check.expect(
        !hunk.new_lines || hunk.new_lines->start <= hunk.new_lines->end,
        "the new range is in order");
    const auto reread =
        diff::read_hunk_header("@@ " + write_side('-', hunk.old_lines) + ' ' +
                               write_side('+', hunk.new_lines) + " @@");
    check.expect(reread.ok() && reread.value() == hunk,
                 "the hunk written back as a header reads the same");
  }
  return std::move(check).verdict();
}

}  // namespace hushtally::fuzz
