// What the readers of JSON, YAML and JavaScript configuration files share:
// the value tree of util/jsonc.h read into records and problems, with each
// record's justification from the comments beside its setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configs/reader.h"
#include "util/jsonc.h"

namespace hushtally::configs {

// The value as a setting's raw text shows it: JSON, compact, an unread
// value as `...`.
std::string render(const util::jsonc::Value& value);

// The comments of a JSON with comments document, for the justifications.
Justifications justifications_of(const std::vector<util::jsonc::Comment>& list);

// Collects one file's records and problems.
class Recorder {
 public:
  Recorder(const ConfigText& file, Justifications reasons)
      : file_(file), reasons_(std::move(reasons)) {}

  // A record of `tool` at `at` (its key): `rules` switched off (none: the
  // whole tool) for `files`, shown as `raw`.
  void record(model::Tool tool, util::jsonc::Place at,
              std::vector<std::string> rules, std::vector<std::string> files,
              std::string raw);

  void problem(util::jsonc::Place at, std::string_view message);
  // "could not read {what}: {value's description}", at the value.
  void unread(const util::jsonc::Value& value, std::string_view what);

  // The records in file order, and the problems.
  tools::ScanResult take();

 private:
  const ConfigText& file_;
  Justifications reasons_;
  tools::ScanResult out_;
};

// The strings of a pattern setting: one string, or an array of them (an
// inner array, ESLint's "all of these", joined with " && "). What is not a
// string is reported to `recorder` as `what`, and left out.
std::vector<std::string> patterns_of(const util::jsonc::Value& value,
                                     Recorder& recorder, std::string_view what);

// A parse error of the whole file as its problem.
void parse_problem(Recorder& recorder, const util::jsonc::Error& error,
                   std::string_view format);

// `file` parsed as `syntax` and given to `read(root, recorder)`, the
// recorder taking its comments for the justifications; a file that does not
// parse is its one problem.
template <typename Read>
tools::ScanResult read_json_file(const ConfigText& file,
                                 util::jsonc::Syntax syntax, Read read) {
  auto parsed = util::jsonc::parse(file.text, syntax);
  if (!parsed.ok()) {
    Recorder recorder(file, Justifications{});
    parse_problem(recorder, parsed.error(),
                  syntax.comments ? "JSON with comments" : "JSON");
    return recorder.take();
  }
  Recorder recorder(file, justifications_of(parsed.value().comments));
  read(parsed.value().root, recorder);
  return recorder.take();
}

}  // namespace hushtally::configs
