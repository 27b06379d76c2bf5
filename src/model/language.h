// The languages whose files are scanned, and how a path is held before it
// becomes text: both are facts every layer above shares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace hushtally::model {

// One enumerator per row of the table of languages (comments/languages.h),
// in its order; `other` last, for a file of no language scanned.
enum class Language : std::uint8_t {
  python,
  rust,
  javascript,
  typescript,
  shell,
  yaml,
  toml,
  java,
  kotlin,
  scala,
  c,
  cpp,
  objc,
  go,
  css,
  scss,
  less,
  sass,
  vue,
  svelte,
  astro,
  ruby,
  php,
  dockerfile,
  hcl,
  markdown,
  sql,
  notebook,
  csharp,
  swift,
  other,
};

inline constexpr std::size_t k_language_count =
    static_cast<std::size_t>(Language::other);

// A set of languages, for the tool table: up to 128 of them.
class LanguageSet {
 public:
  constexpr LanguageSet() = default;
  constexpr LanguageSet(std::initializer_list<Language> languages) {
    for (const Language language : languages) add(language);
  }
  // Every language a file can be scanned in: all but `other`.
  static constexpr LanguageSet all_known() {
    LanguageSet set;
    for (std::size_t i = 0; i < k_language_count; ++i) {
      set.add(static_cast<Language>(i));
    }
    return set;
  }
  constexpr bool contains(Language language) const {
    const auto index = static_cast<std::size_t>(language);
    return index < k_language_count &&
           ((words_[index / 64] >> (index % 64)) & 1u) != 0;
  }

 private:
  constexpr void add(Language language) {
    const auto index = static_cast<std::size_t>(language);
    if (index < k_language_count) {
      words_[index / 64] |= std::uint64_t{1} << (index % 64);
    }
  }
  std::array<std::uint64_t, 2> words_{};
};

static_assert(k_language_count <= 2 * 64, "LanguageSet holds 128 languages");

// Native paths are the operating system's bytes, not necessarily UTF-8.
using NativePath = std::string;

}  // namespace hushtally::model
