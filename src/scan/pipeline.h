// Turns a list of files into a report: each file of a known language is read
// once, validated as UTF-8 once (or decoded once, for a Python file that
// declares another encoding), lexed once, and handed to every applicable
// scanner. A file that cannot be read becomes a ScanError and the scan goes
// on.
#pragma once

#include <string_view>
#include <vector>

#include "model/language.h"
#include "model/suppression.h"
#include "tools/registry.h"
#include "tools/scanner.h"

namespace hushtally::scan {

// Scans `files` in order with the tools the filter selects (empty: all);
// the report comes back sorted. Files whose name gives no language are
// never opened, but for a file without an extension, whose first bytes are
// read for a shebang line and which is read whole only when that names a
// language; only regular files are read (anything else is an error, never
// a blocked read).
model::Report scan_files(const std::vector<model::NativePath>& files,
                         const std::vector<model::Tool>& tools);

// The same with the tools given, whose scanners run on each file in list
// order where the tool applies; scan_files passes the table's selection.
model::Report scan_files_using(
    const std::vector<model::NativePath>& files,
    const std::vector<const tools::ToolInfo*>& tools);

// Builds the SourceFile for `text`, which must be valid UTF-8 and outlive
// the result; a native path without an extension takes its language from
// the text's shebang line.
tools::SourceFile make_source_file(std::string_view native_path,
                                   std::string_view text);

// The sorted report for one file already read; nothing when the file's
// language is other.
model::Report scan_source(const tools::SourceFile& file,
                          const std::vector<model::Tool>& tools);

}  // namespace hushtally::scan
