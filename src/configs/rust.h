// The Rust compiler's and clippy's configuration: `Cargo.toml`'s
// `[lints.TOOL]` and `[workspace.lints.TOOL]` entries at `allow` (a string,
// or a table with `level` and `priority`); `.cargo/config.toml` (and the
// older `.cargo/config`) `rustflags` under `[build]` and `[target.*]` that
// allow a lint (`-A NAME`, `-ANAME`, `--allow NAME`, `--allow=NAME`) or cap
// every lint at allow (`--cap-lints allow`); and the `clippy.toml` settings
// that switch a lint off in tests (`allow-unwrap-in-tests = true`).
// Lints are named as attributes name them: `dead_code`,
// `clippy::too_many_arguments`, `rustdoc::broken_intra_doc_links`.
#pragma once

#include "configs/reader.h"

namespace hushtally::configs {

tools::ScanResult read_cargo_manifest(const ConfigText& file,
                                      const ToolMask& wanted);
tools::ScanResult read_cargo_config(const ConfigText& file,
                                    const ToolMask& wanted);
tools::ScanResult read_clippy_toml(const ConfigText& file,
                                   const ToolMask& wanted);

}  // namespace hushtally::configs
