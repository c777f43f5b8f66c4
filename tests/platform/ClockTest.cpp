/*
 * Checks calendar arithmetic, two date text formats and the clocks against dates whose answers are
 * known beforehand. Dates become seconds counted from 0001-01-01 00:00:00 and come back again,
 * while sums and day differences are tried where a month, a year or a leap day is crossed. The
 * text tests pair formatting with parsing, so each must undo the other, and then feed the parsers
 * malformed text, which must give nullopt. The remaining tests move a fake clock by hand and ask
 * the system clock for a date that survives the round trip through text.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace platform {

// Found by GoogleTest through the type's namespace, so failures read as dates.
void PrintTo(const LocalDateTime& t, std::ostream* os) { *os << FormatGeneral(t); }

namespace {

// Leaving out the time gives midnight. Nothing is validated here, so the caller must pass a real
// date.
LocalDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return {y, mo, d, h, mi, s}; }

struct DayCase {
  LocalDateTime date;
  int dayOfYear;
};

TEST(Calendar, DayOfYear) {
  // 1900 divides by 100 but not by 400 and has no leap day, so 1 March is day 31 + 28 + 1 = 60;
  // 2000 divides by 400, which makes it 61.
  const DayCase cases[] = {
      {At(2024, 1, 1), 1},     {At(2023, 12, 31), 365}, {At(2024, 12, 31), 366}, {At(2024, 2, 29), 60},
      {At(2024, 3, 1), 61},    {At(2023, 3, 1), 60},    {At(1900, 3, 1), 60},    {At(2000, 3, 1), 61},
      {At(2000, 12, 31), 366}, {At(1900, 12, 31), 365}, {At(1, 1, 1), 1},        {At(9999, 12, 31), 365},
  };
  for (const DayCase& c : cases) {
    SCOPED_TRACE(FormatGeneral(c.date));
    EXPECT_EQ(DayOfYear(c.date), c.dayOfYear);
  }
}

TEST(Calendar, SerialSecondsOfKnownInstants) {
  EXPECT_EQ(ToSerialSeconds(At(1, 1, 1)), 0);
  EXPECT_EQ(ToSerialSeconds(At(1, 1, 2)), 86400);
  // The Unix epoch: 719162 days after 0001-01-01.
  EXPECT_EQ(ToSerialSeconds(At(1970, 1, 1)), 62135596800);
  // 3723 is 1 * 3600 + 2 * 60 + 3.
  EXPECT_EQ(ToSerialSeconds(At(1970, 1, 1, 1, 2, 3)), 62135596800 + 3723);
}

// Walks the calendar one day at a time with a naive month table, independent
// of the closed-form arithmetic under test.
TEST(Calendar, EveryDayFromYear1To9999MatchesANaiveCount) {
  auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Days before the current one: 0 on 0001-01-01, and carried across months and years without a
  // reset.
  std::int64_t serialDay = 0;
  for (int y = 1; y <= 9999; ++y) {
    int dayOfYear = 0;
    for (int m = 1; m <= 12; ++m) {
      const int days = monthDays[m - 1] + (m == 2 && leap(y) ? 1 : 0);
      for (int d = 1; d <= days; ++d, ++serialDay) {
        ++dayOfYear;
        // Noon adds 43200 seconds, so the way back has to split the time of day from the day count
        // as well.
        const LocalDateTime t = At(y, m, d, 12);
        const std::int64_t serial = ToSerialSeconds(t);
        // One test for all three results, with FAIL leaving at the first bad day; separate EXPECTs
        // could report millions of lines.
        if (serial != serialDay * 86400 + 43200 || FromSerialSeconds(serial) != t || DayOfYear(t) != dayOfYear) {
          FAIL() << FormatGeneral(t) << " serial " << serial << " day of year " << DayOfYear(t);
        }
      }
    }
  }
  // 9999 * 365 + 2499 - 99 + 24 leap days, which also shows that the walk reached its end.
  EXPECT_EQ(serialDay, 3652059);
}

struct AddCase {
  LocalDateTime from;
  std::int64_t seconds;
  LocalDateTime to;
};

TEST(Calendar, AddSecondsCrossesDaysMonthsAndYears) {
  // Negative seconds step backwards, and 366 days from 2024-01-01 land on 2025-01-01 because 2024
  // is a leap year.
  const AddCase cases[] = {
      {At(2023, 12, 31, 23, 59, 59), 1, At(2024, 1, 1)},
      {At(2024, 1, 1), -1, At(2023, 12, 31, 23, 59, 59)},
      {At(2024, 2, 28, 12), 86400, At(2024, 2, 29, 12)},
      {At(2023, 2, 28, 12), 86400, At(2023, 3, 1, 12)},
      {At(1900, 2, 28), 86400, At(1900, 3, 1)},
      {At(2000, 2, 28), 86400, At(2000, 2, 29)},
      {At(2024, 1, 1), 366 * 86400, At(2025, 1, 1)},
      {At(2024, 3, 10, 8, 30), 90 * 60, At(2024, 3, 10, 10, 0)},
      {At(2024, 3, 1), -86400, At(2024, 2, 29)},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(FormatGeneral(c.from) + " + " + std::to_string(c.seconds));
    EXPECT_EQ(AddSeconds(c.from, c.seconds), c.to);
  }
}

struct SpanCase {
  LocalDateTime a, b;
  std::int64_t days;
};

TEST(Calendar, WholeDaysBetweenTruncatesTowardZero) {
  // Full 86400-second spans count, not midnights passed: 23:00 to 01:00 is two hours and gives 0.
  // One second backwards gives 0 too, where flooring would give -1.
  const SpanCase cases[] = {
      {At(2024, 1, 1), At(2024, 1, 1, 23, 59, 59), 0},
      {At(2024, 1, 1), At(2024, 1, 2), 1},
      {At(2024, 1, 1), At(2024, 1, 2, 23, 59, 59), 1},
      {At(2024, 1, 2, 12), At(2024, 1, 1), -1},  // -1.5 days: truncated, not floored
      {At(2024, 1, 1, 0, 0, 1), At(2024, 1, 1), 0},
      {At(2024, 1, 1), At(2025, 1, 1), 366},
      {At(2023, 1, 1), At(2024, 1, 1), 365},
      {At(2023, 12, 31, 23), At(2024, 1, 1, 1), 0},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(FormatGeneral(c.a) + " -> " + FormatGeneral(c.b));
    EXPECT_EQ(WholeDaysBetween(c.a, c.b), c.days);
  }
}

TEST(DateText, GeneralFormatIsZeroPaddedAndRoundTrips) {
  const LocalDateTime t = At(987, 2, 3, 4, 5, 6);
  EXPECT_EQ(FormatGeneral(t), "0987-02-03 04:05:06");
  for (const LocalDateTime& u : {t, At(2024, 2, 29, 23, 59, 59), At(1, 1, 1), At(9999, 12, 31, 23, 59, 59)}) {
    // An empty optional never equals a date, so a failed parse fails here too.
    EXPECT_EQ(ParseGeneral(FormatGeneral(u)), u);
  }
}

TEST(DateText, ParseGeneralReadsEveryField) {
  // The six values all differ, so two swapped fields would show.
  EXPECT_EQ(ParseGeneral("2400-02-29 13:14:15"), At(2400, 2, 29, 13, 14, 15));
}

TEST(DateText, ParseGeneralRejectsMalformedText) {
  // Wrong lengths and separators come first, then signs and letters where digits belong, then
  // fields out of range. The text with a NUL needs its length of 19 spelled out, or the view would
  // stop at the NUL and only test a short string.
  const std::string_view bad[] = {
      "",
      "2024-01-01",
      "2024-01-01 00:00",
      "2024-01-01 00:00:00 ",
      " 2024-01-01 00:00:00",
      "2024-1-01 00:00:00",
      "2024-01-01T00:00:00",
      "2024/01/01 00:00:00",
      "2024-01-01 00-00-00",
      "+024-01-01 00:00:00",
      "2024-01-01 0a:00:00",
      "2024-01-01 -1:00:00",
      std::string_view("2024-01-01 00:00:0\0", 19),
      "0000-01-01 00:00:00",
      "2024-00-10 00:00:00",
      "2024-13-01 00:00:00",
      "2024-01-00 00:00:00",
      "2024-01-32 00:00:00",
      "2024-04-31 00:00:00",
      "2023-02-29 00:00:00",
      "1900-02-29 00:00:00",
      "2024-02-30 00:00:00",
      "2024-01-01 24:00:00",
      "2024-01-01 00:60:00",
      "2024-01-01 00:00:60",
  };
  for (std::string_view text : bad) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(ParseGeneral(text), std::nullopt);
  }
}

TEST(DateText, DayMonthYear) {
  EXPECT_EQ(FormatDayMonthYear(At(2024, 3, 7, 10, 11, 12)), "07/03/2024");
  // This format has no time of day, so parsing gives midnight.
  EXPECT_EQ(ParseDayMonthYear("29/02/2024"), At(2024, 2, 29));
  EXPECT_EQ(ParseDayMonthYear(FormatDayMonthYear(At(5, 12, 31))), At(5, 12, 31));
  for (std::string_view text : {"", "29/02/2023", "31/04/2024", "00/01/2024", "01/13/2024", "1/02/2024",
                                "01-02-2024", "01/02/24", "01/02/2024 ", "aa/02/2024", "01/02/0000"}) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(ParseDayMonthYear(text), std::nullopt);
  }
}

TEST(Clocks, FakeClockMovesOnlyWhenTold) {
  FakeClock clock(At(2024, 12, 31, 23, 0));
  EXPECT_EQ(clock.Now(), At(2024, 12, 31, 23, 0));
  clock.AdvanceSeconds(3600);
  EXPECT_EQ(clock.Now(), At(2025, 1, 1));
  // Set may also go back in time, here from 2025 to 2020.
  clock.Set(At(2020, 6, 1));
  EXPECT_EQ(clock.Now(), At(2020, 6, 1));
}

TEST(Clocks, SystemClockGivesAValidDate) {
  SystemClock clock;
  const LocalDateTime now = clock.Now();
  EXPECT_GE(now.year, 2024);
  // The real time is unknown, so validity is shown indirectly: ParseGeneral rejects impossible
  // fields, and only a real date comes back equal.
  EXPECT_EQ(ParseGeneral(FormatGeneral(now)), now);
}

}  // namespace
}  // namespace platform
