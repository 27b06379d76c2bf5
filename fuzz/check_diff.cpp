#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker.h"
#include "checks.h"
#include "diff/git.h"
#include "util/text.h"

namespace hushtally::fuzz {
namespace {

const std::string k_zero_id(40, '0');

bool is_object_id(std::string_view id) {
  return id.size() >= 40 && id.size() <= 64 &&
         id.find_first_not_of("0123456789abcdefABCDEF") ==
             std::string_view::npos &&
         id.find_first_not_of('0') != std::string_view::npos;
}

bool is_usable_path(std::string_view path) {
  return !path.empty() && path.find('\0') == std::string_view::npos &&
         util::is_valid_utf8(path);
}

bool same_files(const std::vector<diff::ChangedFile>& a,
                const std::vector<diff::ChangedFile>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].path != b[i].path || a[i].old_path != b[i].old_path ||
        a[i].old_blob != b[i].old_blob) {
      return false;
    }
  }
  return true;
}

// The records as git would print them: a rename where there is an old path.
std::string write_change_list(const std::vector<diff::ChangedFile>& files) {
  std::string out;
  for (const diff::ChangedFile& file : files) {
    out += ":100644 100644 ";
    out += file.old_blob ? *file.old_blob : k_zero_id;
    out += ' ';
    out += k_zero_id;
    out += file.old_path ? " R100" : " M";
    out += '\0';
    if (file.old_path) {
      out += *file.old_path;
      out += '\0';
    }
    out += file.path;
    out += '\0';
  }
  return out;
}

bool is_quoted_error(std::string_view error, std::string_view before,
                     std::string_view after) {
  return error.size() >= before.size() + after.size() + 2 &&
         error.starts_with(before) && error[before.size()] == '"' &&
         error.ends_with(after) &&
         error[error.size() - after.size() - 1] == '"';
}

std::string write_side(char marker, const std::optional<diff::LineRange>& r) {
  std::string out(1, marker);
  if (!r) return out + "0,0";
  const std::uint64_t count = static_cast<std::uint64_t>(r->end) - r->start + 1;
  return out + std::to_string(r->start) + ',' + std::to_string(count);
}

std::size_t count_header_lines(std::string_view text) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.substr(at, 3) == "@@ ") ++count;
    const std::size_t newline = text.find('\n', at);
    if (newline == std::string_view::npos) break;
    at = newline + 1;
  }
  return count;
}

}  // namespace

Verdict check_change_list(std::string_view data) {
  Checker check;
  auto read = diff::read_change_list(data);
  auto again = diff::read_change_list(data);
  check.about("change list");
  if (!read.ok()) {
    const std::string& error = read.error();
    check.expect(!again.ok() && again.error() == error,
                 "a second reading fails the same way");
    check.expect(util::is_valid_utf8(error), "the error is UTF-8");
    check.expect(is_quoted_error(error, "unreadable record ", "") ||
                     is_quoted_error(error, "unknown status ", "") ||
                     is_quoted_error(error, "record ", " names no path"),
                 "the error has one of the documented forms");
    return std::move(check).verdict();
  }
  const diff::ChangeList& list = read.value();
  check.expect(again.ok() && same_files(again.value().files, list.files) &&
                   again.value().invalid_paths == list.invalid_paths,
               "a second reading gives the same records");
  std::size_t fields = 0;
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t nul = std::min(data.find('\0', at), data.size());
    if (nul > at) ++fields;
    at = nul + 1;
  }
  check.expect((list.files.size() + list.invalid_paths.size()) * 2 <= fields,
               "every record takes a header and a path");
  for (const diff::ChangedFile& file : list.files) {
    check.about("record " + util::quote_literal(file.path));
    check.expect(is_usable_path(file.path), "the path is non-empty UTF-8");
    check.expect(!file.old_path || is_usable_path(*file.old_path),
                 "the old path is non-empty UTF-8");
    check.expect(!file.old_blob || is_object_id(*file.old_blob),
                 "an old blob is 40 to 64 hex digits, not all zeros");
  }
  for (const std::string& path : list.invalid_paths) {
    check.about("invalid path");
    check.expect(!path.empty() && util::is_valid_utf8(path),
                 "an unusable path is reported as non-empty UTF-8");
  }
  const auto reread = diff::read_change_list(write_change_list(list.files));
  check.about("change list written back");
  check.expect(reread.ok() && same_files(reread.value().files, list.files) &&
                   reread.value().invalid_paths.empty(),
               "reads back as the same records");
  return std::move(check).verdict();
}

Verdict check_hunk_headers(std::string_view data) {
  Checker check;
  // The hunks come from run_git_text, which decodes git's output this way.
  const std::string text = util::lossy_utf8(data);
  auto read = diff::read_hunk_headers(text);
  check.about("hunk headers");
  if (!read.ok()) {
    check.expect(
        util::is_valid_utf8(read.error()) &&
            is_quoted_error(read.error(), "unreadable hunk header ", ""),
        "the error names the header line");
    return std::move(check).verdict();
  }
  const std::vector<diff::Hunk>& hunks = read.value();
  check.expect(hunks.size() <= count_header_lines(text),
               "one hunk per header line at most");
  std::string written;
  for (const diff::Hunk& hunk : hunks) {
    check.expect(hunk.old_lines || hunk.new_lines, "a hunk has a side");
    check.expect(
        !hunk.old_lines || hunk.old_lines->start <= hunk.old_lines->end,
        "the old range is in order");
    check.expect(
        !hunk.new_lines || hunk.new_lines->start <= hunk.new_lines->end,
        "the new range is in order");
    written += "@@ " + write_side('-', hunk.old_lines) + ' ' +
               write_side('+', hunk.new_lines) + " @@\n";
  }
  const auto reread = diff::read_hunk_headers(written);
  check.expect(reread.ok() && reread.value() == hunks,
               "the hunks written back as headers read the same");
  return std::move(check).verdict();
}

}  // namespace hushtally::fuzz
