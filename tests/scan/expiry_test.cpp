#include "scan/expiry.h"

#include <gtest/gtest.h>

namespace hushtally::scan {
namespace {

using util::CivilDate;

TEST(Expiry, FindsTheDateAfterEitherKeyword) {
  const struct {
    const char* reason;
    std::optional<CivilDate> date;
  } rows[] = {
      {"until 2027-01-05", CivilDate{2027, 1, 5}},
      {"flaky upstream, expires 2027-01-05.", CivilDate{2027, 1, 5}},
      {"UNTIL 2027-01-05", CivilDate{2027, 1, 5}},
      {"Expires\t 2027-01-05 (ticket 12)", CivilDate{2027, 1, 5}},
      {"until\xE3\x80\x80"
       "2027-01-05",
       CivilDate{2027, 1, 5}},  // U+3000
      // An impossible date is no date; a later real one still counts.
      {"until 2027-02-30", std::nullopt},
      {"until 2027-02-30, then expires 2027-03-01", CivilDate{2027, 3, 1}},
      // Of two dates the earliest counts.
      {"until 2027-01-05 or until 2026-01-01", CivilDate{2026, 1, 1}},
      {"expires 2026-01-01, until 2027-01-05", CivilDate{2026, 1, 1}},
      // A colon may follow the keyword; a time may follow the date.
      {"expires: 2027-01-05", CivilDate{2027, 1, 5}},
      {"until:2027-01-05", CivilDate{2027, 1, 5}},
      {"until 2027-01-05T00:00Z", CivilDate{2027, 1, 5}},
      {"expires: 2027-01-05T23:59:59+02:00 at the latest",
       CivilDate{2027, 1, 5}},
      {"until 2027-01-05T", std::nullopt},
      {"until 2027-01-05Tx", std::nullopt},
      // Keyword and date must stand alone, with space or a colon between.
      {"until2027-01-05", std::nullopt},
      {"until : 2027-01-05", std::nullopt},
      {"until:: 2027-01-05", std::nullopt},
      {"contuntil 2027-01-05", std::nullopt},
      {"until_ 2027-01-05", std::nullopt},
      {"until 2027-01-050", std::nullopt},
      {"until 2027-01-05x", std::nullopt},
      {"until 12027-01-05", std::nullopt},
      {"until 2027-1-5", std::nullopt},
      {"expired 2027-01-05", std::nullopt},
      {"until", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reason);
    EXPECT_EQ(expiry_of(row.reason), row.date);
  }
}

TEST(Expiry, ExpiresTheDayAfterItsDate) {
  model::Suppression s;
  s.reason = "until 2027-01-05";
  // The named date is itself still covered; the 6th is the first expired day.
  EXPECT_FALSE(is_expired(s, CivilDate{2027, 1, 4}));
  EXPECT_FALSE(is_expired(s, CivilDate{2027, 1, 5}));
  EXPECT_TRUE(is_expired(s, CivilDate{2027, 1, 6}));
  // February 30 yields no date, so even the last day of 9999 does not expire it.
  s.reason = "until 2027-02-30";
  EXPECT_FALSE(is_expired(s, CivilDate{9999, 12, 31}));
  s.reason.reset();
  EXPECT_FALSE(is_expired(s, CivilDate{9999, 12, 31}));
}

}  // namespace
}  // namespace hushtally::scan
