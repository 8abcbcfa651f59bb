/*
 * Converts between calendar parts and a single count of ticks, and formats the result as text. The
 * two civil-date helpers count days from 1970, and UnixEpochDays shifts that count to and from
 * year 1. Date getters go through these helpers, while time getters need only division and
 * remainder. Both constructors that take values check their range, so the getters can rely on
 * ticks that are not negative.
 */
#include "Misc/DateTime.h"

#include "Misc/AssertionMacros.h"

#include <algorithm>
#include <ctime>

namespace
{
// Days between 0001-01-01 and 1970-01-01.
constexpr int64 UnixEpochDays = 719162;
// Years 1 to 9999 hold 9999 * 365 + 2424 leap days = 3652059 days.
constexpr int64 MaxTicks = 3652059 * FDateTime::TicksPerDay - 1;  // 9999-12-31 23:59:59.9999999

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-date algorithm).
int64 DaysFromCivil(int64 Year, int64 Month, int64 Day)
{
  // Years are counted from March, so January and February belong to the year before and the leap
  // day comes last.
  Year -= Month <= 2 ? 1 : 0;
  // Integer division rounds toward zero; the -399 makes it round down for negative years.
  const int64 Era = (Year >= 0 ? Year : Year - 399) / 400;
  const int64 YearOfEra = Year - Era * 400;
  // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April,
  // 61 for May.
  const int64 DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  const int64 DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  // An era of 400 years has 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01. For
  // 1970-01-01 the era is 4 and the day of the era 135080, so 584388 + 135080 - 719468 gives 0.
  return Era * 146097 + DayOfEra - 719468;
}

// The inverse of DaysFromCivil, with the same eras and years starting in March.
void CivilFromDays(int64 Days, int32& Year, int32& Month, int32& Day)
{
  Days += 719468;
  const int64 Era = (Days >= 0 ? Days : Days - 146096) / 146097;
  const int64 DayOfEra = Days - Era * 146097;
  // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
  // spill into the next year.
  const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  // Inverts the month formula: day 30 gives 152 / 153 = 0, March, and day 31 gives 157 / 153 = 1,
  // April.
  const int64 MonthIndex = (5 * DayOfYear + 2) / 153;
  Day = static_cast<int32>(DayOfYear - (153 * MonthIndex + 2) / 5 + 1);
  Month = static_cast<int32>(MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9);
  // Needs Month already converted, since January and February move back into the following
  // calendar year.
  Year = static_cast<int32>(YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0));
}

FDateTime FromClock(bool bLocal)
{
  timespec Now{};
  // One reading supplies both the seconds and the milliseconds, so the two cannot come from
  // different moments.
  clock_gettime(CLOCK_REALTIME, &Now);
  std::tm Parts{};
  if (bLocal)
  {
    localtime_r(&Now.tv_sec, &Parts);
  }
  else
  {
    gmtime_r(&Now.tv_sec, &Parts);
  }
  // A leap second (tm_sec 60) is shown as the second before it.
  return FDateTime(Parts.tm_year + 1900, Parts.tm_mon + 1, Parts.tm_mday, Parts.tm_hour, Parts.tm_min,
                   std::min(Parts.tm_sec, 59), static_cast<int32>(Now.tv_nsec / 1000000));
}

// Digits is a minimum width filled with zeros; a longer number is not cut.
void AppendNumber(FString& Out, int32 Value, int32 Digits)
{
  Out += FString::Printf(TEXT("%0*d"), Digits, Value);
}
}  // namespace

FDateTime::FDateTime(int64 InTicks)
  : Ticks(InTicks)
{
  checkf(InTicks >= 0 && InTicks <= MaxTicks, "Ticks out of the range of FDateTime: %lld",
         static_cast<long long>(InTicks));
}

FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
  // Checked before the conversion, because DaysFromCivil would turn an impossible day into some
  // other date without complaint.
  checkf(Validate(Year, Month, Day, Hour, Minute, Second, Millisecond), "Invalid date %d-%d-%d %d:%d:%d.%d", Year,
         Month, Day, Hour, Minute, Second, Millisecond);
  const int64 Days = DaysFromCivil(Year, Month, Day) + UnixEpochDays;
  // The tick constants are int64, so each product is computed in 64 bits.
  Ticks = Days * TicksPerDay + Hour * TicksPerHour + Minute * TicksPerMinute + Second * TicksPerSecond +
          Millisecond * TicksPerMillisecond;
}

void FDateTime::GetDate(int32& Year, int32& Month, int32& Day) const
{
  CivilFromDays(Ticks / TicksPerDay - UnixEpochDays, Year, Month, Day);
}

int32 FDateTime::GetYear() const
{
  int32 Year, Month, Day;
  GetDate(Year, Month, Day);
  return Year;
}

int32 FDateTime::GetMonth() const
{
  int32 Year, Month, Day;
  GetDate(Year, Month, Day);
  return Month;
}

int32 FDateTime::GetDay() const
{
  int32 Year, Month, Day;
  GetDate(Year, Month, Day);
  return Day;
}

int32 FDateTime::GetDayOfYear() const
{
  const int64 Days = Ticks / TicksPerDay - UnixEpochDays;
  // The difference from 1 January starts at 0, hence the + 1: 1 February gives 31 + 1 = 32.
  return static_cast<int32>(Days - DaysFromCivil(GetYear(), 1, 1) + 1);
}

int32 FDateTime::GetHour() const
{
  // The quotient counts hours since year 1; the remainder leaves those of the current day. The
  // other time getters work the same way.
  return static_cast<int32>((Ticks / TicksPerHour) % 24);
}

int32 FDateTime::GetHour12() const
{
  // Midnight and noon both leave 0 and become 12, while 15 becomes 3.
  const int32 Hour = GetHour() % 12;
  return Hour == 0 ? 12 : Hour;
}

int32 FDateTime::GetMinute() const
{
  return static_cast<int32>((Ticks / TicksPerMinute) % 60);
}

int32 FDateTime::GetSecond() const
{
  return static_cast<int32>((Ticks / TicksPerSecond) % 60);
}

int32 FDateTime::GetMillisecond() const
{
  return static_cast<int32>((Ticks / TicksPerMillisecond) % 1000);
}

FString FDateTime::ToString() const
{
  return ToString(TEXT("%Y.%m.%d-%H.%M.%S"));
}

FString FDateTime::ToString(const TCHAR* Format) const
{
  FString Out;
  if (!Format)
  {
    return Out;
  }
  for (const TCHAR* Ch = Format; *Ch; ++Ch)
  {
    // A '%' at the very end has no code after it and is copied, which also keeps the loop from
    // stepping past the terminator.
    if (*Ch != TEXT('%') || Ch[1] == 0)
    {
      Out += *Ch;
      continue;
    }
    ++Ch;
    switch (*Ch)
    {
      case TEXT('Y'): AppendNumber(Out, GetYear(), 4); break;
      case TEXT('y'): AppendNumber(Out, GetYear() % 100, 2); break;
      case TEXT('m'): AppendNumber(Out, GetMonth(), 2); break;
      case TEXT('d'): AppendNumber(Out, GetDay(), 2); break;
      case TEXT('D'): AppendNumber(Out, GetDayOfYear(), 3); break;
      case TEXT('H'): AppendNumber(Out, GetHour(), 2); break;
      case TEXT('h'): AppendNumber(Out, GetHour12(), 2); break;
      case TEXT('M'): AppendNumber(Out, GetMinute(), 2); break;
      case TEXT('S'): AppendNumber(Out, GetSecond(), 2); break;
      case TEXT('s'): AppendNumber(Out, GetMillisecond(), 3); break;
      case TEXT('a'): Out += IsMorning() ? TEXT("am") : TEXT("pm"); break;
      case TEXT('A'): Out += IsMorning() ? TEXT("AM") : TEXT("PM"); break;
      case TEXT('%'): Out += TEXT('%'); break;
      default:
        Out += TEXT('%');
        Out += *Ch;
        break;
    }
  }
  return Out;
}

int64 FDateTime::ToUnixTimestamp() const
{
  // Half a second before 1970 is -5000000 ticks: (5000000 + 9999999) / 10000000 = 1, so the result
  // is -1, where plain division would give 0.
  const int64 Relative = Ticks - UnixEpochDays * TicksPerDay;
  // Division that rounds toward the past, also before 1970.
  return Relative >= 0 ? Relative / TicksPerSecond : -((-Relative + TicksPerSecond - 1) / TicksPerSecond);
}

FDateTime FDateTime::FromUnixTimestamp(int64 UnixTime)
{
  constexpr int64 MinUnix = -UnixEpochDays * 86400;
  constexpr int64 MaxUnix = MaxTicks / TicksPerSecond - UnixEpochDays * 86400;
  // Clamped before the shift and the multiplication, so that neither can overflow. The upper bound
  // is the last whole second, so the result never reaches the fraction held by MaxValue.
  const int64 Clamped = std::clamp(UnixTime, MinUnix, MaxUnix);
  return FDateTime((Clamped + UnixEpochDays * 86400) * TicksPerSecond);
}

FDateTime FDateTime::Now()
{
  return FromClock(true);
}

FDateTime FDateTime::UtcNow()
{
  return FromClock(false);
}

FDateTime FDateTime::MaxValue()
{
  return FDateTime(MaxTicks);
}

bool FDateTime::IsLeapYear(int32 Year)
{
  // 1900 is not a leap year, 2000 is.
  return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
  static const int32 Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12)
  {
    // Zero days means that no day can be valid in such a month.
    return 0;
  }
  return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second,
                         int32 Millisecond)
{
  // Month is tested before DaysInMonth uses it. Second 60 is refused, which is why FromClock
  // limits it to 59.
  return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month) &&
         Hour >= 0 && Hour <= 23 && Minute >= 0 && Minute <= 59 && Second >= 0 && Second <= 59 &&
         Millisecond >= 0 && Millisecond <= 999;
}
