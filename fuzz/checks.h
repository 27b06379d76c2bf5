// The properties the fuzz targets assert, as plain functions of the input
// bytes, so that the test suite replays every corpus file through exactly
// the checks the fuzzer ran. Each returns nothing when the input passes and
// a description of the first broken property otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hushtally::fuzz {

using Verdict = std::optional<std::string>;

// The first byte picks a language; the rest is a file of it. Text that is
// not UTF-8 is passed over, as the pipeline never lexes it. Checks the
// extraction (positions, views, order, the markers of each kind) and every
// suppression of every scanner that applies (positions, ranges, raw text
// where the tool copies it, normalised reasons), and that a second run gives
// the same.
Verdict check_scan(std::string_view data);

// The input is `git diff --raw -z -p` output. Checks what the change reader
// accepts (UTF-8 paths, object ids, hunks in order, an error text of the
// documented forms), that reading it in pieces gives the same, and that
// writing the records and their sections back out reads the same again.
Verdict check_change_list(std::string_view data);

// The input is zero-context `git diff` output. Checks every hunk header line
// read (a side at least, ranges in order), the error text, and that each
// hunk written back as a header reads the same.
Verdict check_hunk_headers(std::string_view data);

// The first byte picks flags, a NUL splits a pattern (or ignore file, or git
// configuration) from a path. Checks that the glob matcher and the ignore
// list agree with what escaping, `*` and `**` must give (and a glob
// glob_problem finds fault with matches nothing), and that the
// excludes-file reader returns.
Verdict check_ignore(std::string_view data);

// The input is a configuration file. Checks that the tools' configuration
// readers and the INI reader place everything they find inside it, and,
// for hushtally's own configuration, that an error names a line of it, that
// judging a fixed report by its rules points only at that report's
// suppressions, and that what --print-config lists reads back as the same
// configuration.
Verdict check_config(std::string_view data);

// The first byte picks `git log -z --raw` output, `git ls-tree -r -z`
// output or a history cache pack (an entry of it). Checks that the log
// reads the same whole and in pieces, the log, the tree and the pack the
// same once written back out, and that the pack's entries lie inside it and
// decode again as they decoded.
Verdict check_history(std::string_view data);

struct Target {
  std::string_view name;  // also the corpus directory's name
  Verdict (*check)(std::string_view data);
};

inline constexpr Target k_targets[] = {
    {"scan", check_scan},
    {"change_list", check_change_list},
    {"hunk_headers", check_hunk_headers},
    {"ignore", check_ignore},
    {"config", check_config},
    {"history", check_history},
};

}  // namespace hushtally::fuzz
