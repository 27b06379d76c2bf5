// The markdown report: a pull-request comment body with permalinks to the
// code host and excerpts of the silenced code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "scan/model.h"
#include "util/writer.h"

namespace hushtally::cli {

struct MarkdownOptions {
  std::optional<std::string> github_repo;
  std::optional<std::string> github_sha;
  std::uint32_t max_entries = 20;
};

// Builds the whole body in memory, then writes and flushes it; returns the
// first write failure.
std::error_code render_markdown(const scan::Report& report,
                                const MarkdownOptions& options,
                                util::Writer& out);

}  // namespace hushtally::cli
