// Turns a list of files into a report: each file of a known language is read
// once, validated as UTF-8 once, lexed once, and handed to every applicable
// scanner. A file that cannot be read becomes a ScanError and the scan goes
// on.
#pragma once

#include <string_view>
#include <vector>

#include "scan/discovery.h"
#include "scan/model.h"
#include "tools/scanner.h"

namespace hushtally::scan {

// Scans `files` in order with the scanners the filter selects (empty: all);
// the report comes back sorted. Files of language Other are never opened;
// only regular files are read (anything else is an error, never a blocked
// read).
Report scan_files(const std::vector<NativePath>& files,
                  const std::vector<Tool>& tools);

// The same with the scanners given, which run on each file in list order;
// scan_files passes the registry's list. The wordwarden scanner's errors are
// collected through tools::scan_with_errors.
Report scan_files_using(const std::vector<NativePath>& files,
                        const std::vector<const tools::ToolScanner*>& scanners);

// Builds the SourceFile for `text`, which must be valid UTF-8 and outlive
// the result.
tools::SourceFile make_source_file(std::string_view native_path,
                                   std::string_view text);

// The sorted report for one file already read; nothing when the native
// path's language is Other.
Report scan_source(const tools::SourceFile& file,
                   const std::vector<Tool>& tools);

}  // namespace hushtally::scan
