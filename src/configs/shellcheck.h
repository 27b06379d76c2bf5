// ShellCheck's rc files: `.shellcheckrc` and `shellcheckrc` beside a script
// or in a directory above it, and `shellcheckrc` in $XDG_CONFIG_HOME. Each
// line holds key=value words as a directive comment does (a value may be
// quoted), and `#` starts a comment; `disable=` lists the checks switched
// off for every script below.
#pragma once

#include "configs/reader.h"

namespace hushtally::configs {

// One record per code of every disable= word (`all`: every check), at the
// code's place; a word without `=`, or a code ShellCheck does not take, is
// a problem, as ShellCheck refuses the file for it.
tools::ScanResult read_shellcheckrc(const ConfigText& file,
                                    const ToolMask& wanted);

}  // namespace hushtally::configs
