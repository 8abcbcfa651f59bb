// The system routines of the configuration library.
#include "mdk/SystemUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Table of texts, each parsed over a pre-filled endpoint; accepted ones are also formatted back,
// which is why forms such as 01 have to be refused: they could not return as the same text.
TEST(MdkSystemUtil, ParseIPv4AcceptsOnlyTheCanonicalForm)
{
  const struct
  {
    const char* Text;
    bool bAccepted;
    uint32_t Address;
  } Cases[] = {
      {"127.0.0.1", true, 0x0100007Fu},
      {"0.0.0.0", true, 0},
      {"255.255.255.255", true, 0xFFFFFFFFu},
      {"192.168.1.20", true, 0x1401A8C0u},
      {"192.168.01.20", false, 0},
      {"256.1.1.1", false, 0},
      {"-1.1.1.1", false, 0},
      {"+1.1.1.1", false, 0},
      {" 1.1.1.1", false, 0},
      {"1.1.1.1 ", false, 0},
      {"1.1.1", false, 0},
      {"1.1.1.1.1", false, 0},
      {"99999999999999999999.1.1.1", false, 0},
      {"", false, 0},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Text);
    // Marker values show that a refused text leaves both address and port as they were.
    mdk::IPv4Endpoint Endpoint{0xDEADBEEFu, 1};
    EXPECT_EQ(mdk::ParseIPv4(Case.Text, 8080, Endpoint), Case.bAccepted);
    EXPECT_EQ(Endpoint.Address, Case.bAccepted ? Case.Address : 0xDEADBEEFu);
    EXPECT_EQ(Endpoint.Port, Case.bAccepted ? 8080 : 1);
    if (Case.bAccepted)
    {
      // Fits the longest address, 15 characters, plus the terminator.
      char Buffer[16];
      EXPECT_EQ(mdk::FormatIPv4(Endpoint, Buffer, sizeof(Buffer)), 8080);
      EXPECT_STREQ(Buffer, Case.Text);
    }
  }
  mdk::IPv4Endpoint Endpoint;
  EXPECT_FALSE(mdk::ParseIPv4(nullptr, 1, Endpoint));
  char Small[8];
  // Eight bytes leave room for seven characters, so the text is cut to 255.255 and still
  // terminated.
  mdk::FormatIPv4({0xFFFFFFFFu, 2}, Small, sizeof(Small));
  EXPECT_STREQ(Small, "255.255");
}

TEST(MdkSystemUtil, FilesAndFolders)
{
  const fs::path Dir = fs::temp_directory_path() / ("mdk-sys-" + std::to_string(mdk::CurrentTime()) + "-" +
                                                    std::to_string(std::hash<std::thread::id>()(mdk::CurrentThreadId())));
  fs::create_directories(Dir);
  const fs::path File = Dir / "f";
  // The unnamed stream closes at the end of this statement, so all five bytes are in the file
  // before it is examined.
  std::ofstream(File) << "12345";

  mdk::FileStatus Status;
  ASSERT_TRUE(mdk::StatFile(File.c_str(), Status));
  EXPECT_EQ(Status.Type, fs::file_type::regular);
  EXPECT_EQ(Status.Size, 5);
  EXPECT_LE(Status.ModifiedTime, mdk::CurrentTime() + 1);
  EXPECT_EQ(mdk::FileSizeOf(File.c_str()), 5);
  EXPECT_FALSE(mdk::StatFile((Dir / "none").c_str(), Status));
  EXPECT_EQ(mdk::FileSizeOf((Dir / "none").c_str()), 0);
  // A folder gives 0 just as a missing file does, so 0 alone does not mean an empty file.
  EXPECT_EQ(mdk::FileSizeOf(Dir.c_str()), 0);
  fs::remove_all(Dir);

  char Folder[4096];
  ASSERT_TRUE(mdk::ExecutableFolder(Folder, sizeof(Folder)));
  const std::string Text = Folder;
  EXPECT_TRUE(Text.ends_with('/'));
  EXPECT_TRUE(fs::is_directory(Text));
  // Too small for the folder; the old content must survive the failed call.
  char Tiny[4] = "abc";
  EXPECT_FALSE(mdk::ExecutableFolder(Tiny, sizeof(Tiny)));
  EXPECT_STREQ(Tiny, "abc");
}

TEST(MdkSystemUtil, TimesAndCounts)
{
  const int64_t Now = mdk::CurrentTime();
  const int64_t Midnight = mdk::TodayMidnight();
  EXPECT_LE(Midnight, Now);
  // A day on which clocks go back lasts 25 hours.
  EXPECT_LT(Now - Midnight, 25 * 3600);
  EXPECT_EQ(mdk::LocalTimeOf(Now).tm_year, mdk::LocalTimeOf(Midnight).tm_year);

  const int64_t Millis = mdk::LocalMillisecondsMinus8h();
  const std::tm Local = mdk::LocalTimeOf(mdk::CurrentTime());
  // Adding back 8 hours in milliseconds restores local time: at 13:00:05, 18005000 + 28800000
  // gives second 46805 of the day.
  const int64_t SecondOfDay = ((Millis + 28'800'000) / 1000) % 86400;
  EXPECT_NEAR(double(SecondOfDay), double(Local.tm_hour * 3600 + Local.tm_min * 60 + Local.tm_sec), 2.0);

  EXPECT_EQ(mdk::SwapBytes32(0x11223344u), 0x44332211u);
  // The second argument is returned when the count exceeds the first; an unknown count of 0 does
  // not exceed 0 and comes back itself.
  EXPECT_EQ(mdk::CappedProcessorCount(0, -5), std::thread::hardware_concurrency() > 0 ? -5 : 0);
  EXPECT_EQ(mdk::CappedProcessorCount(1 << 20, -5), int32_t(std::thread::hardware_concurrency()));
  mdk::SleepMs(1);
}

TEST(MdkSystemUtil, FatalStopEndsWithFailureAndReason)
{
  // The call runs in a child process, so its exit does not end the test run.
  EXPECT_EXIT(mdk::FatalStop("cannot go on"), testing::ExitedWithCode(1), "mdk: cannot go on");
}
} // namespace
