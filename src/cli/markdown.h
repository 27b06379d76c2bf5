// The markdown report: a pull-request comment body with permalinks to the
// code host and excerpts of the silenced code. The body is posted from
// content the pull request's author controls, so scanned text is kept from
// breaking its structure: it never starts a new markdown line and never
// leaves the code span or code block it is placed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "scan/model.h"
#include "util/writer.h"

namespace hushtally::cli {

struct MarkdownOptions {
  std::optional<std::string> github_repo;
  std::optional<std::string> github_sha;
  std::uint32_t max_entries = 20;
};

// Builds the whole body in memory, then writes and flushes it; returns the
// first write failure. URLs start with the address code_host_base gives for
// the GITHUB_SERVER_URL environment variable.
std::error_code render_markdown(const scan::Report& report,
                                const MarkdownOptions& options,
                                util::Writer& out);

// The body render_markdown writes, with every URL starting with `base`
// (which ends with '/'). Excerpts read the reported paths relative to the
// working directory.
std::string markdown_body(const scan::Report& report,
                          const MarkdownOptions& options,
                          std::string_view base);

constexpr std::string_view k_default_code_host = "https://github.com/";

// The code host's web address: `server_url` when it is an http:// or
// https:// URL (a trailing '/' added when missing), otherwise
// k_default_code_host. A value with spaces, control characters or
// characters that would end a markdown link target is not a URL here.
std::string code_host_base(std::optional<std::string_view> server_url);

// `text` with a backslash before every '*', '<', '[', '\', ']', '_' and
// backtick; everything else, non-ASCII included, unchanged.
std::string escape_markdown(std::string_view text);

// `path` with every byte other than an ASCII letter, digit, '-', '.', '/',
// '_' or '~' written as '%' and two upper-case hex digits.
std::string percent_encode_path(std::string_view path);

// A text cut into lines: at every line feed, with a carriage return directly
// before it dropped; a final line feed starts no extra empty line, and an
// empty text has no lines.
class SourceLines {
 public:
  explicit SourceLines(std::string text);

  std::size_t size() const { return starts_.size(); }
  // Line `index` (0-based), without its line ending.
  std::string_view operator[](std::size_t index) const;

 private:
  std::string text_;
  std::vector<std::size_t> starts_;  // byte offset of each line in text_
};

// The lines of the regular file at `path`, read whole. Nothing when it
// cannot be opened or read, is not a regular file (a FIFO never blocks the
// caller), or is not valid UTF-8.
std::optional<SourceLines> read_source_lines(const std::string& path);

}  // namespace hushtally::cli
