// The languages whose files are scanned, and how a path is held before it
// becomes text: both are facts every layer above shares.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace hushtally::model {

enum class Language : std::uint8_t {
  python,
  rust,
  javascript,
  typescript,
  shell,
  yaml,
  toml,
  other,
};

// A set of languages, for the tool table.
class LanguageSet {
 public:
  constexpr LanguageSet() = default;
  constexpr LanguageSet(std::initializer_list<Language> languages) {
    for (const Language language : languages) bits_ |= bit(language);
  }
  // Every language a file can be scanned in: all but `other`.
  static constexpr LanguageSet all_known() {
    LanguageSet set;
    set.bits_ = static_cast<std::uint8_t>(bit(Language::other) - 1);
    return set;
  }
  constexpr bool contains(Language language) const {
    return (bits_ & bit(language)) != 0;
  }

 private:
  static constexpr std::uint8_t bit(Language language) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(language));
  }
  std::uint8_t bits_ = 0;
};

// Native paths are the operating system's bytes, not necessarily UTF-8.
using NativePath = std::string;

}  // namespace hushtally::model
