#include "scan/expiry.h"

#include "util/text.h"

namespace hushtally::scan {
namespace {

constexpr std::string_view k_keywords[] = {"until", "expires"};
constexpr std::size_t k_date_size = 10;  // YYYY-MM-DD

// Whether the characters on either side of text[begin, end) leave it a word
// of its own: a letter, digit or '_' next to it would make it part of a
// longer word ("contuntil") or number ("2027-01-150").
bool stands_alone(std::string_view text, std::size_t begin, std::size_t end) {
  const auto is_word_char = [](char32_t c) {
    return c == U'_' || util::is_alphanumeric(c);
  };
  if (begin > 0 && is_word_char(util::decode_before(text, begin))) return false;
  if (end < text.size()) {
    std::size_t at = end;
    if (is_word_char(util::decode_at(text, at))) return false;
  }
  return true;
}

bool is_ascii_digit_at(std::string_view text, std::size_t i) {
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The date after the keyword that ends at `after`, if one follows: after
// whitespace, or after a colon and any whitespace ("expires: 2027-03-31").
// A time may follow the date ("2027-03-31T12:00Z"); the day is what counts.
std::optional<util::CivilDate> date_after(std::string_view text,
                                          std::size_t after) {
  const bool colon = after < text.size() && text[after] == ':';
  if (colon) ++after;
  const std::size_t gap = util::leading_whitespace(text.substr(after));
  if (gap == 0 && !colon) return std::nullopt;
  const std::size_t start = after + gap;
  const std::size_t end = start + k_date_size;
  if (text.size() < end) return std::nullopt;
  const bool time_follows =
      (end < text.size() && (text[end] == 'T' || text[end] == 't')) &&
      is_ascii_digit_at(text, end + 1);
  if (!time_follows && !stands_alone(text, start, end)) return std::nullopt;
  return util::parse_date(text.substr(start, k_date_size));
}

}  // namespace

std::optional<util::CivilDate> expiry_of(std::string_view reason) {
  std::optional<util::CivilDate> earliest;
  for (std::size_t i = 0; i < reason.size(); ++i) {
    for (const std::string_view keyword : k_keywords) {
      if (!util::starts_with_ascii_ci(reason.substr(i), keyword) ||
          !stands_alone(reason, i, i + keyword.size())) {
        continue;
      }
      const auto date = date_after(reason, i + keyword.size());
      if (date && (!earliest || *date < *earliest)) earliest = date;
    }
  }
  return earliest;
}

bool is_expired(const model::Suppression& suppression, util::CivilDate today) {
  if (!suppression.reason) return false;
  const auto date = expiry_of(*suppression.reason);
  return date && *date < today;
}

}  // namespace hushtally::scan
