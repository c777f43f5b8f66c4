/*
 * Converts between calendar dates, a running count of seconds and two fixed text formats, and
 * reads the machine's local time. Arithmetic goes through the seconds count: a date becomes a day
 * number, the time of day is added, and the sum is split back into fields. The parsers check
 * layout, digits and ranges before returning a value, while the conversions and formatters take
 * their fields as given.
 */
#include "platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace platform {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Howard Hinnant's days_from_civil: days since 1970-01-01, proleptic Gregorian.
// Valid for any year; months and days outside their ranges are not normalised.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end.
  y -= m <= 2;
  // Subtracting 399 first makes the division round down for negative years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);                               // [0, 399]
  // 1 March gives day 0 and 29 February gives 337 + 28 = 365.
  const unsigned doy = (153u * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;  // [0, 365]
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                          // [0, 146096]
  // The constant shifts day 0 from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, era 4 and doe
  // 135080 add up to 719468, so the result is 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  int month, day;
};

// Undoes DaysFromCivil step by step: era, year of the era, day of the March-based year, then month
// and day.
Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);                    // [0, 146096]
  // Takes out the leap days passed so far, so that dividing by 365 cannot run into the next year.
  // Day 135080 becomes 134991, which gives year 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
  const unsigned mp = (5 * doy + 2) / 153;                                     // [0, 11]
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Months count from March, so 10 and 11 are January and February, and the next line moves those
  // into the following year.
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  return {y, m, d};
}

// Negative, because year 1 lies before 1970; subtracting it makes 0001-01-01 day 0.
const std::int64_t kEpochDay = DaysFromCivil(1, 1, 1);

// Floor division, so times before the epoch still land on the right day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // -1 divided by 86400 truncates to 0 and is then lowered to -1, so one second before the epoch
  // becomes 23:59:59 of the previous day.
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table directly.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Reads exactly n ASCII digits at text[pos]; -1 when any is not a digit.
int Digits(std::string_view text, std::size_t pos, std::size_t n) {
  // The caller must have checked that the text reaches pos + n. Signs and spaces count as
  // non-digits.
  int value = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsValidDate(int y, int m, int d) {
  // The month is tested before DaysInMonth runs, which keeps the table index in range.
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

}  // namespace

int DayOfYear(const LocalDateTime& t) {
  return static_cast<int>(DaysFromCivil(t.year, t.month, t.day) - DaysFromCivil(t.year, 1, 1)) + 1;
}

std::int64_t ToSerialSeconds(const LocalDateTime& t) {
  const std::int64_t days = DaysFromCivil(t.year, t.month, t.day) - kEpochDay;
  return days * kSecondsPerDay + std::int64_t{t.hour} * 3600 + std::int64_t{t.minute} * 60 + t.second;
}

LocalDateTime FromSerialSeconds(std::int64_t s) {
  const std::int64_t days = FloorDiv(s, kSecondsPerDay);
  const auto inDay = static_cast<int>(s - days * kSecondsPerDay);
  const Civil c = CivilFromDays(days + kEpochDay);
  return {static_cast<int>(c.year), c.month, c.day, inDay / 3600, inDay / 60 % 60, inDay % 60};
}

LocalDateTime AddSeconds(const LocalDateTime& t, std::int64_t seconds) {
  return FromSerialSeconds(ToSerialSeconds(t) + seconds);
}

std::int64_t WholeDaysBetween(const LocalDateTime& a, const LocalDateTime& b) {
  // 47 hours give 1 day, and 36 hours backwards give -1.
  return (ToSerialSeconds(b) - ToSerialSeconds(a)) / kSecondsPerDay;  // C++ division truncates
}

std::string FormatGeneral(const LocalDateTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

std::optional<LocalDateTime> ParseGeneral(std::string_view text) {
  // yyyy-MM-dd HH:mm:ss
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  // A group with a non-digit becomes -1, which the range checks below refuse.
  const LocalDateTime t{Digits(text, 0, 4), Digits(text, 5, 2),  Digits(text, 8, 2),
                        Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)};
  if (!IsValidDate(t.year, t.month, t.day)) return std::nullopt;
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

std::string FormatDayMonthYear(const LocalDateTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", t.day, t.month, t.year);
  return buf;
}

std::optional<LocalDateTime> ParseDayMonthYear(std::string_view text) {
  // dd/MM/yyyy
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
  // The time of day keeps its default of midnight.
  LocalDateTime t;
  t.day = Digits(text, 0, 2);
  t.month = Digits(text, 3, 2);
  t.year = Digits(text, 6, 4);
  if (!IsValidDate(t.year, t.month, t.day)) return std::nullopt;
  return t;
}

LocalDateTime SystemClock::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // If the conversion fails, the caller gets the default date, 2000-01-01 00:00:00.
  if (localtime_r(&now, &tm) == nullptr) return {};
  // A leap second (tm_sec 60) would not survive formatting and parsing.
  const int second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, second};
}

}  // namespace platform
