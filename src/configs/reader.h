// What every reader of a tool's configuration file is handed and gives
// back, and the helpers readers share. A configuration suppression is a
// setting that switches a rule (or a whole tool) off for the files the
// configuration covers: one record per rule switched off, at the place the
// rule (or, for a setting that is itself the switch, its key) is written.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "model/suppression.h"
#include "tools/registry.h"
#include "tools/scanner.h"

namespace hushtally::configs {

// Where a reader finds the files a configuration names beside itself (a
// base it extends), by absolute path.
class OtherFiles {
 public:
  enum class Found : std::uint8_t { text, missing, unreadable };
  virtual ~OtherFiles() = default;
  // The content of the regular file at `path`, into `into`; with none,
  // only whether there is one.
  virtual Found read(const std::string& path, std::string* into) const = 0;
};

// The files on disk.
const OtherFiles& disk_files();

// One configuration file's text, valid UTF-8, with the names its records
// carry; views, valid while the reader runs.
struct ConfigText {
  std::string_view native_path;
  model::SharedPath path;  // path text
  std::string_view text;
  // The directory the scan walks, outside which a reader follows no other
  // file (a tsconfig's base); empty: the current directory.
  std::string_view root = {};
  // Where its bases are read from. None: the text stands alone, as one
  // that came from git does, whose bases the disk does not hold; a reader
  // then follows no other file, and what only a base sets is not counted.
  const OtherFiles* others = &disk_files();
};

// `path` with its `.` and `..` steps taken, lexically.
std::string normalized_path(std::string_view path);
// `path` as an absolute path, normalized, from the current directory.
std::string absolute_path(std::string_view path);
// `path` below `directory`, unless it is absolute.
std::string joined_path(std::string_view directory, std::string_view path);
// The directory of `path`: "." for a bare name.
std::string directory_of(std::string_view path);
// Whether the absolute `path` is `root` or below it.
bool is_inside(const std::string& root, const std::string& path);

// The tools whose settings a reader is asked for. A reader reads nothing of
// a tool outside the mask: no record, and no problem with its settings.
class ToolMask {
 public:
  ToolMask() = default;
  ToolMask(std::initializer_list<model::Tool> tools) {
    for (const model::Tool tool : tools) add(tool);
  }
  void add(model::Tool tool) { bits_.set(tool.row()); }
  void remove(model::Tool tool) { bits_.reset(tool.row()); }
  bool contains(model::Tool tool) const { return bits_.test(tool.row()); }
  bool empty() const { return bits_.none(); }

 private:
  std::bitset<256> bits_;
};

// A reader: the file's configuration suppressions, in file order, and the
// problems that kept it from reading them (text that is not the format,
// a setting of the wrong type), each naming its line and column. It never
// fails otherwise and reads another file only through `file.others`.
using ConfigReader = tools::ScanResult (*)(const ConfigText& file,
                                           const ToolMask& wanted);

// A record of `tool` at `line`:`column` of `file`: scope config, its own
// line as extent and as what it silences in this file. The caller sets
// rules, files, raw, reason and end_line.
model::Suppression config_suppression(model::Tool tool, const ConfigText& file,
                                      std::uint32_t line, std::uint32_t column);

// A problem of `file` at a place: "line 3, column 7: {message}".
model::ScanError config_problem(const ConfigText& file, std::uint32_t line,
                                std::uint32_t column, std::string_view message);

// The comments of a configuration file by line, for the justifications: a
// setting's reason is the comment that ends its line, or else the comments
// that stand alone on the lines right above it (joined, each trimmed).
class Justifications {
 public:
  // From the comments a lexer found (every comment, no filter).
  static Justifications from(const comments::Extraction& extraction);

  // A comment ending `line` (after code), or standing alone on it.
  void add(std::uint32_t line, std::string_view text, bool own_line);

  // The reason for a setting written on `line`; absent when there is none.
  std::optional<std::string> reason_for(std::uint32_t line) const;

 private:
  struct Entry {
    std::uint32_t line = 0;
    std::string_view text;
    bool own_line = false;
  };
  const Entry* at(std::uint32_t line) const;
  std::vector<Entry> entries_;  // by line
};

}  // namespace hushtally::configs
