#include "report/values.h"

#include "util/text.h"

namespace hushtally::report {
namespace {

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

bool is_repo_part(std::string_view part) {
  // GitHub takes neither "." nor ".." for a name; in a link either would
  // step out of the repository.
  if (part.empty() || part == "." || part == "..") return false;
  for (const char c : part) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

util::Result<std::string, std::string> validate_commit_sha(
    std::string_view text) {
  // Both bounds are inclusive. The length test also refuses empty text, which the loop below would
  // let through.
  bool ok = text.size() >= 7 && text.size() <= 64;
  for (const char c : text) ok = ok && is_hex_digit(c);
  if (!ok) {
    return util::fail("expected a commit sha of 7 to 64 hex digits, got " +
                      util::quote_literal(text));
  }
  return std::string(text);
}

util::Result<std::string, std::string> validate_owner_repo(
    std::string_view text) {
  // The split is at the first slash. A second one falls into the right-hand part, where '/' is
  // refused, so "a/b/c" fails on "b/c".
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos || !is_repo_part(text.substr(0, slash)) ||
      !is_repo_part(text.substr(slash + 1))) {
    return util::fail("expected owner/repo, got " + util::quote_literal(text));
  }
  return std::string(text);
}

}  // namespace hushtally::report
