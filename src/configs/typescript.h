// TypeScript's `tsconfig*.json` (JSON with comments and trailing commas, as
// tsc reads it), following `extends` (a path, or a package under a
// `node_modules` of the tree) for what the bases set. Each setting that
// switches checks off is a rule of the report, at its key:
// `"strict": false` when no stricter flag is on, `"noImplicitAny": false`,
// `"strictNullChecks": false`, `"skipLibCheck": true`, and `"checkJs":
// false` where `allowJs` is on. A base the table reads on its own (a
// tsconfig*.json) reports its own settings; those of a base it does not
// read are reported at the `extends` that brings them. A base that is
// missing, outside the tree or unreadable is a problem, not a guess.
#pragma once

#include "configs/reader.h"

namespace hushtally::configs {

tools::ScanResult read_tsconfig(const ConfigText& file, const ToolMask& wanted);

}  // namespace hushtally::configs
