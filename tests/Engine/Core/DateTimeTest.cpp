/*
 * Checks calendar dates, their text formats and Unix timestamps, and then the application clock. A
 * date is stored as a count of ticks since 1 January of year 1, and its parts are computed back
 * from that count. The test for the current time changes the process's time zone, brackets the
 * clock reads between two bounds and then restores the zone. The helpers build dates from table
 * rows and from the C library's local time.
 */
#include "CoreTestPrinters.h"

#include "HAL/PlatformTime.h"
#include "Misc/App.h"
#include "Misc/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace
{
struct FDateCase
{
  int32 Year, Month, Day, Hour, Minute, Second, Millisecond;
};

FDateTime MakeDate(const FDateCase& C)
{
  return FDateTime(C.Year, C.Month, C.Day, C.Hour, C.Minute, C.Second, C.Millisecond);
}

// Gives a whole second in the zone that is set at the time of the call. The C structure counts
// years from 1900 and months from 0, hence the two additions.
FDateTime FromLocalTime(time_t Seconds)
{
  std::tm Parts{};
  localtime_r(&Seconds, &Parts);
  return FDateTime(Parts.tm_year + 1900, Parts.tm_mon + 1, Parts.tm_mday, Parts.tm_hour, Parts.tm_min, Parts.tm_sec);
}
}  // namespace

TEST(DateTime, FormatCodes)
{
  const FDateTime Morning(2015, 6, 1, 9, 5, 3, 7);
  const FDateTime Evening(2008, 12, 31, 23, 59, 58, 999);
  const FDateTime Midnight(2000, 1, 2, 0, 10, 0);
  struct FCase
  {
    // A reference, so the dates above must outlive the table.
    const FDateTime& Date;
    const TCHAR* Format;
    const TCHAR* Expected;
  };
  // %h is the 12-hour clock, on which hour 0 shows as 12. %D is the day of the year: 1 June 2015
  // is 151 + 1 = 152, and 31 December of the leap year 2008 is 366. An unknown code such as %q and
  // a lone % at the end are copied as they stand.
  const FCase Cases[] = {
    {Morning, TEXT("%Y%m%d%H%M%S"), TEXT("20150601090503")},
    {Morning, TEXT("%Y.%m.%d-%H.%M.%S"), TEXT("2015.06.01-09.05.03")},
    {Morning, TEXT("%y|%h|%a|%A|%s|%D"), TEXT("15|09|am|AM|007|152")},
    {Evening, TEXT("%y|%h|%a|%A|%s|%D"), TEXT("08|11|pm|PM|999|366")},
    {Midnight, TEXT("%h:%M %A"), TEXT("12:10 AM")},
    {Morning, TEXT("100%% %q 截图%"), TEXT("100% %q 截图%")},
    {Morning, TEXT(""), TEXT("")},
  };
  for (const FCase& Case : Cases)
  {
    // Case matters here because %a and %A differ only in it.
    EXPECT_TRUE(Case.Date.ToString(Case.Format).Equals(Case.Expected, ESearchCase::CaseSensitive))
      << ToUtf8(FString(Case.Format)) << " gave " << ToUtf8(Case.Date.ToString(Case.Format));
  }
  EXPECT_EQ(Morning.ToString(), FString(TEXT("2015.06.01-09.05.03")));
  // The snapshot number: the default form without its dots and dashes.
  EXPECT_EQ(Morning.ToString().Replace(TEXT("."), TEXT("")).Replace(TEXT("-"), TEXT("")),
            FString(TEXT("20150601090503")));
}

TEST(DateTime, PartsSurviveTheCalendarsEdges)
{
  // 2000 is a leap year and 2100 is not, as a century year must divide by 400. The rows for 1969
  // and 1970 lie on both sides of the Unix epoch.
  const FDateCase Cases[] = {
    {1, 1, 1, 0, 0, 0, 0},          {1969, 12, 31, 23, 59, 59, 999}, {1970, 1, 1, 0, 0, 0, 0},
    {2000, 2, 29, 12, 0, 0, 500},   {2100, 2, 28, 1, 2, 3, 4},       {2100, 3, 1, 0, 0, 0, 0},
    {2024, 12, 31, 18, 30, 15, 1},  {9999, 12, 31, 23, 59, 59, 999},
  };
  for (const FDateCase& C : Cases)
  {
    const FDateTime Date = MakeDate(C);
    SCOPED_TRACE(ToUtf8(Date.ToString(TEXT("%Y-%m-%d %H:%M:%S.%s"))));
    EXPECT_EQ(Date.GetYear(), C.Year);
    EXPECT_EQ(Date.GetMonth(), C.Month);
    EXPECT_EQ(Date.GetDay(), C.Day);
    EXPECT_EQ(Date.GetHour(), C.Hour);
    EXPECT_EQ(Date.GetMinute(), C.Minute);
    EXPECT_EQ(Date.GetSecond(), C.Second);
    EXPECT_EQ(Date.GetMillisecond(), C.Millisecond);
    EXPECT_EQ(FDateTime(Date.GetTicks()), Date);
  }
  EXPECT_EQ(FDateTime(1, 1, 1).GetTicks(), 0);
  // A tick is 100 nanoseconds, so a day has 864000000000 of them, and this count is exactly 735749
  // days.
  EXPECT_EQ(FDateTime(2015, 6, 1).GetTicks(), 635687136000000000LL);
  // Ticks are finer than milliseconds, so the maximum still lies beyond the last millisecond of
  // 9999.
  EXPECT_EQ(FDateTime(9999, 12, 31, 23, 59, 59, 999) < FDateTime::MaxValue(), true);
}

TEST(DateTime, UnixTimestamps)
{
  EXPECT_EQ(FDateTime(1970, 1, 1).ToUnixTimestamp(), 0);
  EXPECT_EQ(FDateTime(2015, 6, 1, 9, 45, 3).ToUnixTimestamp(), 1433151903);
  EXPECT_EQ(FDateTime::FromUnixTimestamp(1433151903), FDateTime(2015, 6, 1, 9, 45, 3));
  // Half a second before the epoch rounds down to -1; cutting off the fraction would give 0, the
  // same as the epoch itself.
  EXPECT_EQ(FDateTime(1969, 12, 31, 23, 59, 59, 500).ToUnixTimestamp(), -1);
  // Both timestamps lie about 31700 years from 1970, outside the range of years 1 to 9999, so they
  // clamp to its ends.
  EXPECT_EQ(FDateTime::FromUnixTimestamp(-1000000000000LL), FDateTime::MinValue());
  EXPECT_EQ(FDateTime::FromUnixTimestamp(1000000000000LL).GetYear(), 9999);
}

TEST(DateTime, Validation)
{
  EXPECT_TRUE(FDateTime::Validate(2000, 2, 29, 23, 59, 59, 999));
  EXPECT_FALSE(FDateTime::Validate(1900, 2, 29, 0, 0, 0, 0));
  EXPECT_FALSE(FDateTime::Validate(2015, 4, 31, 0, 0, 0, 0));
  EXPECT_FALSE(FDateTime::Validate(2015, 13, 1, 0, 0, 0, 0));
  EXPECT_FALSE(FDateTime::Validate(0, 1, 1, 0, 0, 0, 0));
  EXPECT_FALSE(FDateTime::Validate(2015, 1, 1, 24, 0, 0, 0));
  EXPECT_FALSE(FDateTime::Validate(2015, 1, 1, 0, 0, 60, 0));
  EXPECT_FALSE(FDateTime::Validate(2015, 1, 1, 0, 0, 0, 1000));
  // The constructor aborts on parts that Validate rejects, so parts from outside have to be
  // validated first.
  EXPECT_DEATH(FDateTime(2015, 2, 30), "Invalid date");
}

TEST(DateTime, NowIsLocalTimeAndUtcNowIsNot)
{
  // Eight hours east of UTC, with no daylight saving, whatever the machine's zone.
  const char* SavedZone = std::getenv("TZ");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string Saved = SavedZone ? SavedZone : "";
  ::setenv("TZ", "XST-8", 1);
  ::tzset();

  // The bounds come from the clock the layer reads: std::time() may use a coarser clock that still
  // shows the previous second.
  const auto RealtimeSeconds = [] {
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    return Now.tv_sec;
  };
  // The order matters: both dates are read between the two bounds, so each must fall within them.
  const time_t Before = RealtimeSeconds();
  const FDateTime Local = FDateTime::Now();
  const FDateTime Utc = FDateTime::UtcNow();
  const time_t After = RealtimeSeconds();

  EXPECT_GE(Local, FromLocalTime(Before));
  // Local carries a fraction of a second while After is whole, so the bound is the next second,
  // exclusive: with After = 100, a time of 100.7 must pass.
  EXPECT_LT(Local, FromLocalTime(After + 1));
  EXPECT_GE(Utc.ToUnixTimestamp(), static_cast<int64>(Before));
  EXPECT_LE(Utc.ToUnixTimestamp(), static_cast<int64>(After));
  const int64 Offset = Local.GetTicks() - Utc.GetTicks();
  // POSIX zone strings count hours west of UTC as positive, so "XST-8" is eight hours east. The
  // two clock reads are a moment apart, and 0.01 hours allows 36 seconds for that.
  EXPECT_NEAR(static_cast<double>(Offset) / FDateTime::TicksPerHour, 8.0, 0.01);

  // An unset TZ and an empty one mean different things, so a variable that was missing is removed
  // again instead of being set to "".
  if (SavedZone)
  {
    ::setenv("TZ", Saved.c_str(), 1);
  }
  else
  {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(App, ClockIsWhatTheLoopSets)
{
  FApp::SetCurrentTime(12.5);
  FApp::SetDeltaTime(1.0 / 60.0);
  EXPECT_DOUBLE_EQ(FApp::GetCurrentTime(), 12.5);
  EXPECT_DOUBLE_EQ(FApp::GetDeltaTime(), 1.0 / 60.0);
  // Setting the delta does not move the current time; the loop has to add it itself.
  FApp::SetCurrentTime(FApp::GetCurrentTime() + FApp::GetDeltaTime());
  EXPECT_DOUBLE_EQ(FApp::GetCurrentTime(), 12.5 + 1.0 / 60.0);

  FApp::SetGameName(TEXT("VR"));
  EXPECT_EQ(FString(FApp::GetGameName()), FString(TEXT("VR")));

  const double First = FPlatformTime::Seconds();
  // Two quick reads may return the same value, so only going backwards counts as a failure.
  EXPECT_GE(FPlatformTime::Seconds(), First);
}
