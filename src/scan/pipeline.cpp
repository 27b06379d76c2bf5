#include "scan/pipeline.h"

namespace hushtally::scan {

// Placeholders until the pipeline lands (make_source_file is complete).
Report scan_files(const std::vector<NativePath>&, const std::vector<Tool>&) {
  return {};
}

tools::SourceFile make_source_file(std::string_view native_path,
                                   std::string_view text) {
  tools::SourceFile file;
  file.native_path = std::string(native_path);
  file.path = path_text(native_path);
  file.text = text;
  file.language = language_of(native_path);
  file.extraction = comments::extract(text, file.language);
  return file;
}

Report scan_source(const tools::SourceFile&, const std::vector<Tool>&) {
  return {};
}

}  // namespace hushtally::scan
