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
#include "report/locations.h"
#include "report/source_texts.h"
#include "util/writer.h"

namespace hushtally::report {

inline constexpr std::uint32_t k_default_max_entries = 20;

// GitHub refuses a comment body longer than this many characters. The body
// is measured in bytes, which are never fewer than its characters however
// they are counted (code points or UTF-16 units).
inline constexpr std::size_t k_markdown_limit = 65536;

struct MarkdownOptions {
  std::optional<std::string> github_repo;
  std::optional<std::string> github_sha;
  std::uint32_t max_entries = k_default_max_entries;
  Locations locations;  // what permalinks point at
  // What the change does to the configuration file, said at the top.
  std::optional<std::string> config_note = std::nullopt;
};

// Builds the whole body in memory, then writes and flushes it; returns the
// first write failure. URLs start with the address code_host_base gives for
// the GITHUB_SERVER_URL environment variable. The body never passes
// k_markdown_limit bytes: it lists fewer entries (and scan errors, which
// may take half of it) than it would, and its overflow line counts the rest.
// Mentions (@name, @org/team) in scanned text outside code spans and
// blocks get an invisible word joiner after the '@', so posting the body
// notifies no one.
std::error_code render_markdown(const model::Report& report,
                                const MarkdownOptions& options,
                                const SourceTexts& sources, util::Writer& out);

// The body render_markdown writes, with every URL starting with `base`
// (which ends with '/').
std::string markdown_body(const model::Report& report,
                          const MarkdownOptions& options,
                          const SourceTexts& sources, std::string_view base);

constexpr std::string_view k_default_code_host = "https://github.com/";

// code_host_base for the GITHUB_SERVER_URL environment variable.
std::string code_host_base_from_environment();

// The code host's web address: `server_url` when it is an http:// or
// https:// URL (a trailing '/' added when missing), otherwise
// k_default_code_host. A value with spaces, control characters or
// characters that would end a markdown link target is not a URL here.
std::string code_host_base(std::optional<std::string_view> server_url);

// `text` with U+2060 WORD JOINER after every '@' that an ASCII letter or
// digit follows: it shows the same, and GitHub no longer reads a mention.
std::string neutralize_mentions(std::string_view text);

// `text` with a backslash before every '*', '<', '[', '\', ']', '_' and
// backtick; everything else, non-ASCII included, unchanged.
std::string escape_markdown(std::string_view text);

}  // namespace hushtally::report
