#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checker.h"
#include "checks.h"
#include "history/cache.h"
#include "history/log.h"

namespace hushtally::fuzz {
namespace {

using history::EntryKind;
using history::TreeEntry;

std::string mode_of(EntryKind kind) {
  switch (kind) {
    case EntryKind::none:
      return "000000";
    case EntryKind::regular_file:
      return "100644";
    case EntryKind::other:
      return "120000";
  }
  return "000000";
}

std::string id_or_zeros(const std::string& blob) {
  return blob.empty() ? std::string(40, '0') : blob;
}

// The commits as git prints them with the log's format, with records of
// the modes the reader tells apart.
std::string written_log(const std::vector<history::Commit>& commits) {
  std::string out;
  for (const history::Commit& commit : commits) {
    out += "commit " + commit.id + ' ' + std::to_string(commit.author_time) +
           ' ' + std::to_string(commit.commit_time) + ' ' + commit.author_date;
    for (const std::string& parent : commit.parents) out += ' ' + parent;
    out += '\0';
    for (const TreeEntry& change : commit.changes) {
      out += ':' + mode_of(change.before_kind) + ' ' + mode_of(change.kind) +
             ' ' + id_or_zeros(change.before_blob) + ' ' +
             id_or_zeros(change.blob) +
             (change.kind == EntryKind::none ? " D" : " M");
      out += '\0';
      out += change.path;
      out += '\0';
    }
  }
  return out;
}

bool same_commits(const std::vector<history::Commit>& a,
                  const std::vector<history::Commit>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].parents != b[i].parents ||
        a[i].author_time != b[i].author_time ||
        a[i].commit_time != b[i].commit_time ||
        a[i].author_date != b[i].author_date || a[i].changes != b[i].changes) {
      return false;
    }
  }
  return true;
}

void check_log(std::string_view data, Checker& check) {
  check.about("log");
  history::LogReader whole;
  whole.feed(data);
  auto read = whole.finish();
  history::LogReader pieces;
  for (std::size_t at = 0; at < data.size(); at += 7) {
    pieces.feed(data.substr(at, 7));
  }
  auto read_in_pieces = pieces.finish();
  check.expect(read.ok() == read_in_pieces.ok(),
               "read whole and in pieces, one fails alone");
  if (!read.ok() || !read_in_pieces.ok()) return;
  check.expect(same_commits(read.value(), read_in_pieces.value()),
               "read in pieces, it reads otherwise");
  for (const history::Commit& commit : read.value()) {
    check.expect(commit.id.size() == 40 || commit.id.size() == 64,
                 "a commit id of another length");
    for (const TreeEntry& change : commit.changes) {
      check.expect(
          (change.kind == EntryKind::regular_file) != change.blob.empty(),
          "a blob without a regular file, or the other way round");
    }
  }
  history::LogReader again;
  again.feed(written_log(read.value()));
  auto reread = again.finish();
  check.expect(reread.ok() && same_commits(reread.value(), read.value()),
               "written back out, it reads otherwise");
}

void check_tree(std::string_view data, Checker& check) {
  check.about("tree");
  auto read = history::read_tree(data);
  if (!read.ok()) return;
  std::string written;
  for (const TreeEntry& entry : read.value()) {
    check.expect(entry.before_kind == EntryKind::none,
                 "a tree entry replaces something");
    written += mode_of(entry.kind) +
               (entry.kind == EntryKind::other ? " commit " : " blob ") +
               id_or_zeros(entry.blob) + '\t' + entry.path;
    written += '\0';
  }
  auto reread = history::read_tree(written);
  check.expect(reread.ok() && reread.value() == read.value(),
               "written back out, it reads otherwise");
}

// The word after `label` on a line of `text`, up to the line's end.
std::string line_after(std::string_view text, std::string_view label) {
  const std::size_t at = text.find(label);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = text.substr(at + label.size());
  return std::string(rest.substr(0, rest.find('\n')));
}

// The key and version an entry names, as the run would look it up.
std::pair<history::BlobKey, std::string> named_in(std::string_view entry) {
  return {history::key_named_in(entry).value_or(history::BlobKey{}),
          line_after(entry, "\nversion ")};
}

void check_cache(std::string_view data, Checker& check) {
  check.about("cache");
  const history::PackEntries pack = history::entries_of(data);
  std::vector<std::string> entries;
  for (const std::string_view entry : pack.entries) {
    check.expect(entry.data() >= data.data() &&
                     entry.data() + entry.size() <= data.data() + data.size(),
                 "an entry outside the pack");
    entries.emplace_back(entry);
  }
  const std::string again = history::pack_of(entries);
  const history::PackEntries reread = history::entries_of(again);
  check.expect(
      reread.whole && reread.entries.size() == entries.size() &&
          std::equal(entries.begin(), entries.end(), reread.entries.begin()),
      "written back out, the pack reads otherwise");
  std::vector<std::string_view> texts = pack.entries;
  texts.push_back(data);
  for (const std::string_view text : texts) {
    const auto [key, version] = named_in(text);
    const auto result = history::decode_entry(text, key, version);
    if (!result) continue;
    const std::string encoded = history::encode_entry(key, *result, version);
    check.expect(history::decode_entry(encoded, key, version) == result,
                 "a decoded entry, encoded again, decodes otherwise");
    check.expect(!history::decode_entry(encoded, key, version + "+"),
                 "another version's entry decodes");
  }
}

}  // namespace

Verdict check_history(std::string_view data) {
  Checker check;
  if (data.empty()) return std::move(check).verdict();
  const std::string_view rest = data.substr(1);
  switch (static_cast<unsigned char>(data[0]) % 3) {
    case 0:
      check_log(rest, check);
      break;
    case 1:
      check_tree(rest, check);
      break;
    default:
      check_cache(rest, check);
      break;
  }
  return std::move(check).verdict();
}

}  // namespace hushtally::fuzz
