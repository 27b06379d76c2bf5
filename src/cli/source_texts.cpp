#include "cli/source_texts.h"

#include <utility>

#include "util/file.h"
#include "util/text.h"

namespace hushtally::cli {

std::optional<std::string> FileTexts::text_of(std::string_view path) const {
  if (path.empty()) return std::nullopt;
  auto text = util::read_file(path);
  if (!text.ok() || !util::is_valid_utf8(text.value())) return std::nullopt;
  return std::move(text.value());
}

std::optional<std::string> ChangeTexts::text_of(std::string_view path) const {
  const auto entry = diff_map_.find(path);
  if (entry != diff_map_.end() && entry->second.new_text) {
    if (!util::is_valid_utf8(*entry->second.new_text)) return std::nullopt;
    return *entry->second.new_text;
  }
  return FileTexts().text_of(path);
}

}  // namespace hushtally::cli
