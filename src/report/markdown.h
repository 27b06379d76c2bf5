// The markdown report: a pull-request comment body with permalinks to the
// code host and excerpts of the silenced code. The body is posted from
// content the pull request's author controls, so scanned text is kept from
// breaking its structure: it never starts a new markdown line and never
// leaves the code span or code block it is placed in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "model/suppression.h"
#include "util/writer.h"

namespace hushtally::report {

inline constexpr std::uint32_t k_default_max_entries = 20;

struct MarkdownOptions {
  std::optional<std::string> github_repo;
  std::optional<std::string> github_sha;
  std::uint32_t max_entries = k_default_max_entries;
};

// Where the excerpts come from: the text of each reported file. The run
// driver supplies it, so rendering does no I/O of its own.
class SourceTexts {
 public:
  // The text of the file with this path text, valid UTF-8; nothing when it
  // cannot be shown.
  virtual std::optional<std::string> text_of(std::string_view path) const = 0;

 protected:
  SourceTexts() = default;
  SourceTexts(const SourceTexts&) = default;
  SourceTexts& operator=(const SourceTexts&) = default;
  ~SourceTexts() = default;
};

// Builds the whole body in memory, then writes and flushes it; returns the
// first write failure. URLs start with the address code_host_base gives for
// the GITHUB_SERVER_URL environment variable.
std::error_code render_markdown(const model::Report& report,
                                const MarkdownOptions& options,
                                const SourceTexts& sources, util::Writer& out);

// The body render_markdown writes, with every URL starting with `base`
// (which ends with '/').
std::string markdown_body(const model::Report& report,
                          const MarkdownOptions& options,
                          const SourceTexts& sources, std::string_view base);

constexpr std::string_view k_default_code_host = "https://github.com/";

// The code host's web address: `server_url` when it is an http:// or
// https:// URL (a trailing '/' added when missing), otherwise
// k_default_code_host. A value with spaces, control characters or
// characters that would end a markdown link target is not a URL here.
std::string code_host_base(std::optional<std::string_view> server_url);

// `text` with a backslash before every '*', '<', '[', '\', ']', '_' and
// backtick; everything else, non-ASCII included, unchanged.
std::string escape_markdown(std::string_view text);

}  // namespace hushtally::report
