// FDateTime: a moment as 100-nanosecond ticks since 0001-01-01 00:00:00, in the proleptic
// Gregorian calendar, years 1 to 9999. Whether it is local time or UTC depends on its source.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"

class FDateTime
{
public:
  static constexpr int64 TicksPerMillisecond = 10000;
  static constexpr int64 TicksPerSecond = 10000000;
  static constexpr int64 TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64 TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64 TicksPerDay = 24 * TicksPerHour;

  FDateTime() = default;
  explicit FDateTime(int64 InTicks);
  // The parts must make a valid date and time (Validate); anything else is fatal.
  FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0,
            int32 Millisecond = 0);

  int64 GetTicks() const { return Ticks; }
  int32 GetYear() const;
  int32 GetMonth() const;
  int32 GetDay() const;
  // Day of the year, 1 to 366.
  int32 GetDayOfYear() const;
  int32 GetHour() const;
  // 1 to 12.
  int32 GetHour12() const;
  int32 GetMinute() const;
  int32 GetSecond() const;
  int32 GetMillisecond() const;
  bool IsMorning() const { return GetHour() < 12; }

  // "%Y.%m.%d-%H.%M.%S".
  FString ToString() const;
  // Replaces the codes of Format: %Y year (four digits), %y year (two digits), %m month, %d day,
  // %D day of the year (three digits), %H hour 00-23, %h hour 01-12, %M minute, %S second,
  // %s millisecond (three digits), %a "am"/"pm", %A "AM"/"PM", %% a percent sign. Any other
  // text, an unknown code included, is copied as it stands.
  FString ToString(const TCHAR* Format) const;

  // Seconds since 1970-01-01 00:00:00 (rounded toward the past).
  int64 ToUnixTimestamp() const;
  // Clamped to the range of FDateTime.
  static FDateTime FromUnixTimestamp(int64 UnixTime);

  // The local time and the UTC time of the system clock, to the millisecond.
  static FDateTime Now();
  static FDateTime UtcNow();
  static FDateTime MinValue() { return FDateTime(0); }
  static FDateTime MaxValue();

  static bool IsLeapYear(int32 Year);
  static int32 DaysInMonth(int32 Year, int32 Month);
  static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second,
                       int32 Millisecond);

  friend bool operator==(const FDateTime& A, const FDateTime& B) { return A.Ticks == B.Ticks; }
  friend bool operator!=(const FDateTime& A, const FDateTime& B) { return A.Ticks != B.Ticks; }
  friend bool operator<(const FDateTime& A, const FDateTime& B) { return A.Ticks < B.Ticks; }
  friend bool operator>(const FDateTime& A, const FDateTime& B) { return A.Ticks > B.Ticks; }
  friend bool operator<=(const FDateTime& A, const FDateTime& B) { return A.Ticks <= B.Ticks; }
  friend bool operator>=(const FDateTime& A, const FDateTime& B) { return A.Ticks >= B.Ticks; }

private:
  void GetDate(int32& Year, int32& Month, int32& Day) const;

  int64 Ticks = 0;
};
