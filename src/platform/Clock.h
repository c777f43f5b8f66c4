#pragma once
// Local date and time. Dates are naive local time: arithmetic ignores zones.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct LocalDateTime {
  int year = 2000, month = 1, day = 1;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

/// Day of the year, 1..366.
int DayOfYear(const LocalDateTime& t);
/// Seconds since 0001-01-01 00:00:00 (proleptic Gregorian).
std::int64_t ToSerialSeconds(const LocalDateTime& t);
/// Inverse of ToSerialSeconds; negative s gives dates before year 1.
LocalDateTime FromSerialSeconds(std::int64_t s);
/// t moved by seconds (may be negative), across days, months and years.
LocalDateTime AddSeconds(const LocalDateTime& t, std::int64_t seconds);
/// Whole days from a to b, truncated towards zero (negative when b is earlier).
std::int64_t WholeDaysBetween(const LocalDateTime& a, const LocalDateTime& b);

/// The general date-and-time text format: "yyyy-MM-dd HH:mm:ss" (24 h).
std::string FormatGeneral(const LocalDateTime& t);
/// Exact inverse of FormatGeneral; nullopt for any other text or an invalid date.
std::optional<LocalDateTime> ParseGeneral(std::string_view text);
/// "dd/MM/yyyy".
std::string FormatDayMonthYear(const LocalDateTime& t);
/// Exact inverse of FormatDayMonthYear (time of day 00:00:00); nullopt otherwise.
std::optional<LocalDateTime> ParseDayMonthYear(std::string_view text);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
};

/// The machine's local time.
class SystemClock final : public Clock {
 public:
  LocalDateTime Now() override;
};

/// A settable clock for tests.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(LocalDateTime start = {}) : now_(start) {}
  LocalDateTime Now() override { return now_; }
  void Set(const LocalDateTime& t) { now_ = t; }
  void AdvanceSeconds(std::int64_t s) { now_ = AddSeconds(now_, s); }

 private:
  LocalDateTime now_;
};

}  // namespace platform
