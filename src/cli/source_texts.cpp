#include "cli/source_texts.h"

#include <utility>

#include "scan/language.h"
#include "scan/source_text.h"
#include "util/file.h"

namespace hushtally::cli {

std::optional<std::string> FileTexts::text_of(std::string_view path) const {
  if (path.empty()) return std::nullopt;
  auto bytes = util::read_file(path);
  if (!bytes.ok()) return std::nullopt;
  std::string decoded;
  const auto text = scan::source_text(scan::language_of(path, bytes.value()),
                                      bytes.value(), decoded);
  if (!text) return std::nullopt;
  if (text->data() == decoded.data()) return decoded;
  // The text is the bytes, or their end past a byte order mark.
  const auto skipped =
      static_cast<std::size_t>(text->data() - bytes.value().data());
  std::string own = std::move(bytes.value());
  own.erase(0, skipped);
  return own;
}

std::optional<std::string> ChangeTexts::text_of(std::string_view path) const {
  const auto entry = diff_map_.find(path);
  // An entry without new text falls through to the disk.
  if (entry != diff_map_.end() && entry->second.new_text) {
    const std::string& bytes = *entry->second.new_text;
    std::string decoded;
    const auto text =
        scan::source_text(scan::language_of(path, bytes), bytes, decoded);
    if (!text) return std::nullopt;
    return std::string(*text);
  }
  return FileTexts().text_of(path);
}

}  // namespace hushtally::cli
