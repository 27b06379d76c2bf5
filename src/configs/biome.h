// Biome's configuration, `biome.json` (JSON) and `biome.jsonc` (JSON with
// comments and trailing commas; biome.json wins when both are there): the
// lint rules at "off" (or {"level": "off"}), a group at "off" or with
// "recommended": false (`lint/<group>`), "recommended": false for all the
// rules (the whole tool but those set on), `linter.enabled: false`, the
// same inside `overrides` for their `includes`, and the exclusions of
// `files.includes` and `linter.includes` ("!pattern", and Biome 1's
// `ignore` lists), which Biome does not lint at all.
#pragma once

#include "configs/reader.h"

namespace hushtally::configs {

tools::ScanResult read_biome_json(const ConfigText& file,
                                  const ToolMask& wanted);
tools::ScanResult read_biome_jsonc(const ConfigText& file,
                                   const ToolMask& wanted);

}  // namespace hushtally::configs
