// Regular expressions in the syntax users write (ICU's, which is Perl's and
// Java's), compiled once and searched in UTF-8 text as it is, without a
// conversion to UTF-16.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace hushtally::policy {

// Why a pattern does not compile, and where: `offset` counts the pattern's
// characters from 0.
struct RegexError {
  std::string reason;  // "missing close bracket"
  std::size_t offset = 0;
};

class Regex {
 public:
  static util::Result<Regex, RegexError> compile(std::string_view pattern);

  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  ~Regex();

  // Whether the pattern matches somewhere in `text`, which is valid UTF-8;
  // nothing when the search gives up, after about a tenth of a second (a
  // pattern that backtracks without end must not stall the run).
  std::optional<bool> search(std::string_view text) const;

  const std::string& pattern() const;

 private:
  struct State;
  explicit Regex(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace hushtally::policy
