#include "report/source_texts.h"

#include "scan/language.h"

namespace hushtally::report {

const util::LineIndex& LastFile::lines_of(const std::string& path) {
  if (path_ == nullptr || *path_ != path) {
    path_ = &path;
    text_ = sources_.text_of(path);
    lines_ = text_ ? util::LineIndex(*text_) : util::LineIndex();
    // The text as well as the name: a script may have no extension.
    language_ = scan::language_of(path, text_ ? *text_ : "");
  }
  return lines_;
}

}  // namespace hushtally::report
