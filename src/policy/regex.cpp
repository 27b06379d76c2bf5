#include "policy/regex.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <utility>

namespace hushtally::policy {
namespace {

// ICU's time limit counts steps of about a millisecond.
constexpr std::int32_t k_time_limit = 100;

// "U_REGEX_MISSING_CLOSE_BRACKET" as "missing close bracket".
std::string reason_of(UErrorCode status) {
  std::string_view name = u_errorName(status);
  if (name.starts_with("U_REGEX_")) name.remove_prefix(8);
  if (name.starts_with("U_")) name.remove_prefix(2);
  std::string reason;
  for (const char c : name) {
    reason += c == '_'
                  ? ' '
                  : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return reason;
}

// A UText over UTF-8 bytes that stay where they are.
class Utf8Text {
 public:
  explicit Utf8Text(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&text_, text.data(), static_cast<std::int64_t>(text.size()),
                   &status);
    ok_ = U_SUCCESS(status);
  }
  Utf8Text(const Utf8Text&) = delete;
  Utf8Text& operator=(const Utf8Text&) = delete;
  ~Utf8Text() { utext_close(&text_); }

  bool ok() const { return ok_; }
  UText* get() { return &text_; }

 private:
  UText text_ = UTEXT_INITIALIZER;
  bool ok_ = false;
};

}  // namespace

struct Regex::State {
  std::string pattern;
  std::unique_ptr<icu::RegexPattern> compiled;
  // One matcher reused for every search: making one allocates.
  std::unique_ptr<icu::RegexMatcher> matcher;
};

Regex::Regex(std::unique_ptr<State> state) : state_(std::move(state)) {}
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

util::Result<Regex, RegexError> Regex::compile(std::string_view pattern) {
  auto state = std::make_unique<State>();
  state->pattern = std::string(pattern);
  Utf8Text text(state->pattern);
  if (!text.ok()) return util::fail(RegexError{"not valid UTF-8", 0});
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  state->compiled.reset(
      icu::RegexPattern::compile(text.get(), 0, where, status));
  if (U_FAILURE(status) || !state->compiled) {
    return util::fail(RegexError{
        reason_of(status),
        static_cast<std::size_t>(where.offset < 0 ? 0 : where.offset)});
  }
  state->matcher.reset(state->compiled->matcher(status));
  if (U_FAILURE(status) || !state->matcher) {
    return util::fail(RegexError{reason_of(status), 0});
  }
  state->matcher->setTimeLimit(k_time_limit, status);
  return Regex(std::move(state));
}

std::optional<bool> Regex::search(std::string_view text) const {
  Utf8Text input(text);
  if (!input.ok()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icu::RegexMatcher& matcher = *state_->matcher;
  matcher.reset(input.get());
  // The matcher keeps a view of `text` past this call; it reads it only
  // after the next reset, which replaces the view.
  const bool found = matcher.find(status);
  if (U_FAILURE(status)) return std::nullopt;
  return found;
}

const std::string& Regex::pattern() const {
  return state_->pattern;
}

}  // namespace hushtally::policy
