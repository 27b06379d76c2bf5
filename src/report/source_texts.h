// Where the reports that show or measure source lines get them: the text of
// each reported file. The run driver supplies it, so rendering does no I/O
// of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/language.h"
#include "util/lines.h"

namespace hushtally::report {

class SourceTexts {
 public:
  // The text of the file with this path text, valid UTF-8; nothing when it
  // cannot be shown.
  virtual std::optional<std::string> text_of(std::string_view path) const = 0;

 protected:
  SourceTexts() = default;
  SourceTexts(const SourceTexts&) = default;
  SourceTexts& operator=(const SourceTexts&) = default;
  ~SourceTexts() = default;
};

// The last file's text and lines, kept while the entries that follow are in
// the same file (reports are sorted by path), so a file is asked for once
// per run of entries rather than once per entry.
class LastFile {
 public:
  explicit LastFile(const SourceTexts& sources) : sources_(sources) {}

  // The lines of the file at `path`; empty when it cannot be shown. Valid
  // until the next call with another path.
  const util::LineIndex& lines_of(const std::string& path);
  // The language of the file lines_of last read.
  model::Language language() const { return language_; }

 private:
  const SourceTexts& sources_;
  const std::string* path_ = nullptr;
  std::optional<std::string> text_;
  util::LineIndex lines_;
  model::Language language_ = model::Language::other;
};

}  // namespace hushtally::report
