/*
 * Checks saving and loading of strings and byte arrays on a real file system, with byte-exact
 * expectations. The tests work in their own scoped temporary folder: they prepare raw bytes there,
 * call the helper, then read the raw bytes back past it, so an error made alike in saving and
 * loading still shows. The first tests fix the encodings and byte order marks. The later ones fix
 * what a save leaves behind, whether it succeeds, fails part way, or is pointed at a folder, a
 * device or a link.
 */
#include "CoreTestSupport.h"

#include "Misc/FileHelper.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

using EEncoding = FFileHelper::EEncodingOptions;

namespace
{
// "截图 路径" and one character outside the basic plane (U+1F600), as UTF-16 and UTF-8.
const TCHAR* const ChineseText = TEXT("截图 路径 \U0001F600");
const char* const ChineseUtf8 = "\xE6\x88\xAA\xE5\x9B\xBE \xE8\xB7\xAF\xE5\xBE\x84 \xF0\x9F\x98\x80";
// The length is given because the text holds zero bytes: a space is 20 00, and a plain literal
// would end at the first of them. The 16 bytes are eight units, the last two being the surrogate
// pair D83D DE00 for U+1F600.
const std::string ChineseUtf16LE("\x2A\x62\xFE\x56\x20\x00\xEF\x8D\x84\x5F\x20\x00\x3D\xD8\x00\xDE", 16);

// One row of the encoding table: Text saved with Encoding must give exactly Bytes on disk, marks
// included.
struct FEncodingCase
{
  const char* Name;
  FString Text;
  EEncoding::Type Encoding;
  std::string Bytes;
};

// Letter case counts here, so a round trip that changed only the case of a letter would fail.
bool FullyEqual(const FString& A, const FString& B)
{
  return A.Equals(B, ESearchCase::CaseSensitive);
}
}  // namespace

TEST(FileHelper, EncodingsWriteTheirBytesAndReadBack)
{
  FScopedTempDir Temp;
  // Auto-detection keeps one byte per character up to 127; a single character from 128 on turns
  // the whole file into UTF-16 with a mark, so U+0080 becomes FF FE 80 00. Rows with zero bytes
  // pass an explicit length. "\xFF\xFE" and "A" are separate literals because A is a hex digit and
  // would otherwise be read as part of the escape.
  const FEncodingCase Cases[] = {
    {"ascii auto", TEXT("{\n\t\"HideHelp\": false\n}"), EEncoding::AutoDetect, "{\n\t\"HideHelp\": false\n}"},
    {"127 stays one byte", TEXT("a\x7F"), EEncoding::AutoDetect, "a\x7F"},
    {"128 turns auto to UTF-16", TEXT("\x80"), EEncoding::AutoDetect, std::string("\xFF\xFE\x80\x00", 4)},
    {"chinese auto", ChineseText, EEncoding::AutoDetect, "\xFF\xFE" + ChineseUtf16LE},
    {"chinese unicode", ChineseText, EEncoding::ForceUnicode, "\xFF\xFE" + ChineseUtf16LE},
    {"ascii unicode", TEXT("A"), EEncoding::ForceUnicode, std::string("\xFF\xFE" "A\x00", 4)},
    {"chinese utf8 with mark", ChineseText, EEncoding::ForceUTF8, std::string("\xEF\xBB\xBF") + ChineseUtf8},
    {"chinese utf8", ChineseText, EEncoding::ForceUTF8WithoutBOM, ChineseUtf8},
    {"chinese ansi keeps the text", ChineseText, EEncoding::ForceAnsi, ChineseUtf8},
    {"empty", FString(), EEncoding::AutoDetect, ""},
  };
  for (const FEncodingCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    const FString Path = Temp.Path("text.data");
    ASSERT_TRUE(FFileHelper::SaveStringToFile(Case.Text, *Path, Case.Encoding));
    EXPECT_EQ(Temp.ReadBytes("text.data"), Case.Bytes);
    // Starts with old text so that the empty row proves loading replaces the string and does not
    // merely leave it alone.
    FString Loaded(TEXT("stale"));
    ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *Path));
    EXPECT_TRUE(FullyEqual(Loaded, Case.Text)) << ToUtf8(Loaded);
  }
}

TEST(FileHelper, LoadingFollowsTheByteOrderMark)
{
  FScopedTempDir Temp;
  std::string BigEndian("\xFE\xFF", 2);
  // Swaps the two bytes of each UTF-16 unit behind a big-endian mark, so 2A 62 becomes 62 2A. The
  // step of two needs an even size, which the 16-byte constant has.
  for (SIZE_T Index = 0; Index < ChineseUtf16LE.size(); Index += 2)
  {
    BigEndian += ChineseUtf16LE[Index + 1];
    BigEndian += ChineseUtf16LE[Index];
  }
  struct FCase
  {
    const char* Name;
    std::string Bytes;
    FString Text;
  };
  // Damaged input still loads, with U+FFFD in place of the bad part. In the five-byte row the mark
  // takes two bytes and "A" two more, so the final "B" is half a unit and turns into U+FFFD. A
  // mark with nothing after it loads as an empty string.
  const FCase Cases[] = {
    {"utf-16 big-endian", BigEndian, ChineseText},
    {"utf-8 with its mark skipped", std::string("\xEF\xBB\xBF") + ChineseUtf8, ChineseText},
    {"utf-8 without a mark", ChineseUtf8, ChineseText},
    {"invalid utf-8 shows U+FFFD", "a\xFF" "b", TEXT("a\xFFFD" "b")},
    {"half a utf-16 unit shows U+FFFD", std::string("\xFF\xFE" "A\x00" "B", 5), TEXT("A\xFFFD")},
    {"a lone mark", "\xFF\xFE", FString()},
    {"empty file", "", FString()},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    Temp.WriteBytes("in.txt", Case.Bytes);
    FString Loaded;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *Temp.Path("in.txt")));
    EXPECT_TRUE(FullyEqual(Loaded, Case.Text)) << ToUtf8(Loaded);
  }
}

TEST(FileHelper, UnreadableFilesGiveFalseAndEmptyResults)
{
  FScopedTempDir Temp;
  std::filesystem::create_directory(Temp.Native("folder"));
  for (const char* Name : {"missing.json", "folder"})
  {
    SCOPED_TRACE(Name);
    // Both outputs start filled, so the checks prove that a failed load clears them; a caller that
    // ignores the result never sees the earlier contents.
    FString Text(TEXT("previous"));
    EXPECT_FALSE(FFileHelper::LoadFileToString(Text, *Temp.Path(Name)));
    EXPECT_TRUE(Text.IsEmpty());
    TArray<uint8> Bytes = {1, 2, 3};
    EXPECT_FALSE(FFileHelper::LoadFileToArray(Bytes, *Temp.Path(Name)));
    EXPECT_EQ(Bytes.Num(), 0);
  }
}

TEST(FileHelper, ArraysRoundTripEveryByteValue)
{
  FScopedTempDir Temp;
  TArray<uint8> Bytes;
  // The counter is wider than a byte on purpose: a uint8 would wrap from 255 to 0 and the loop
  // would never end.
  for (int32 Value = 0; Value < 256; ++Value)
  {
    Bytes.Add(static_cast<uint8>(Value));
  }
  // The temp folder does not exist yet; saving an array has to create it, just as saving a string
  // does.
  const FString Path = Temp.Path("temp/42.jpg");
  ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Path));
  TArray<uint8> Loaded;
  ASSERT_TRUE(FFileHelper::LoadFileToArray(Loaded, *Path));
  ASSERT_EQ(Loaded.Num(), 256);
  EXPECT_EQ(std::memcmp(Loaded.GetData(), Bytes.GetData(), 256), 0);
}

TEST(FileHelper, SavingCreatesFoldersAndReplacesWholeFiles)
{
  FScopedTempDir Temp;
  const FString Path = Temp.Path("Content/Config/深/vr_setting.data");
  // At 27 characters this is longer than the "short" that follows, so a save that overwrote
  // without cutting the file would leave a visible tail.
  ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("a much longer first version"), *Path));
  ::chmod(Temp.Native("Content/Config/深/vr_setting.data").c_str(), 0640);
  ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("short"), *Path));
  EXPECT_EQ(Temp.ReadBytes("Content/Config/深/vr_setting.data"), "short");
  // The replaced file keeps its permissions, and no temporary file is left beside it.
  struct stat Info;
  ASSERT_EQ(::stat(Temp.Native("Content/Config/深/vr_setting.data").c_str(), &Info), 0);
  // The mask drops the file-type bits of st_mode and leaves the permission bits, which must still
  // be the 0640 set between the two saves.
  EXPECT_EQ(Info.st_mode & 0777, 0640u);
  EXPECT_EQ(Temp.List("Content/Config/深"), std::vector<std::string>{"vr_setting.data"});
  // Backslash separators name the same place.
  ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("again"), *(Temp.Path() + TEXT("\\Content\\Config\\深\\vr_setting.data"))));
  EXPECT_EQ(Temp.ReadBytes("Content/Config/深/vr_setting.data"), "again");
}

TEST(FileHelper, FailedWriteKeepsTheOldFile)
{
  FScopedTempDir Temp;
  Temp.WriteBytes("webdata/config.json", "{\"old\": true}");
  const FString Path = Temp.Path("webdata/config.json");

  // A file-size limit makes the write fail part way, as a full disk would, even for root.
  std::signal(SIGXFSZ, SIG_IGN);
  // Exceeding the limit raises SIGXFSZ, which ends the process by default; with the signal
  // ignored, the write returns an error that the helper can report.
  rlimit Saved{};
  ::getrlimit(RLIMIT_FSIZE, &Saved);
  rlimit Small = Saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so even an unprivileged
  // process may raise the soft one again afterwards.
  Small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
  // The new text is 9 + 26 + 2 = 37 bytes, well over the limit of 16, and the array below has 100,
  // so neither can be written in full.
  const bool bSaved = FFileHelper::SaveStringToFile(FString(TEXT("{\"new\": \"")) + TEXT("0123456789abcdef0123456789") +
                                                      TEXT("\"}"),
                                                    *Path);
  TArray<uint8> Big;
  Big.SetNum(100);
  const bool bSavedArray = FFileHelper::SaveArrayToFile(Big, *Path);
  ::setrlimit(RLIMIT_FSIZE, &Saved);
  std::signal(SIGXFSZ, SIG_DFL);

  // Results are checked only after the limit and the signal are back. A failing check prints
  // output, which the limit could cut short, and an ASSERT would leave the function with the limit
  // still in force.
  EXPECT_FALSE(bSaved);
  EXPECT_FALSE(bSavedArray);
  EXPECT_EQ(Temp.ReadBytes("webdata/config.json"), "{\"old\": true}");
  // The listing shows that the part written before the failure was not left behind under another
  // name.
  EXPECT_EQ(Temp.List("webdata"), std::vector<std::string>{"config.json"});
}

TEST(FileHelper, TargetsThatAreNotFilesAreRefused)
{
  FScopedTempDir Temp;
  Temp.WriteBytes("shots/inside.png", "keep");
  // Saving onto a folder must fail without touching what is inside it, and the listing below shows
  // no extra entry beside it.
  EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("text"), *Temp.Path("shots")));
  EXPECT_EQ(Temp.ReadBytes("shots/inside.png"), "keep");
  EXPECT_EQ(Temp.List(), std::vector<std::string>{"shots"});

  // A device is never replaced by a regular file.
  EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("text"), TEXT("/dev/full")));
  struct stat Info;
  // The result alone is not enough: the save could fail after swapping the device for a file, so
  // its type is checked as well.
  ASSERT_EQ(::stat("/dev/full", &Info), 0);
  EXPECT_TRUE(S_ISCHR(Info.st_mode));

  // A file standing where a folder is needed.
  Temp.WriteBytes("plain", "x");
  EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("text"), *Temp.Path("plain/child.txt")));
  EXPECT_EQ(Temp.ReadBytes("plain"), "x");
}

TEST(FileHelper, SavingThroughALinkReplacesItsTarget)
{
  FScopedTempDir Temp;
  Temp.WriteBytes("real.json", "old");
  std::filesystem::create_symlink(Temp.Native("real.json"), Temp.Native("link.json"));
  ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("new"), *Temp.Path("link.json")));
  // A save that renamed its new file over the given path would turn the link into a regular file
  // and leave real.json at "old". Both checks together show that the link was followed.
  EXPECT_TRUE(std::filesystem::is_symlink(Temp.Native("link.json")));
  EXPECT_EQ(Temp.ReadBytes("real.json"), "new");
}
