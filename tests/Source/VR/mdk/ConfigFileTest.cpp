// Reading, writing and value conversions of mdk::ConfigFile and mdk::CFGItem, on real files in a
// temporary folder.
#include "mdk/ConfigFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Binary mode and the string's own length keep CR and NUL bytes as given. The stream closes on
// return, so the bytes are in the file before a caller opens it.
void WriteBytes(const fs::path& Path, const std::string& Bytes)
{
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << Bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file; where the
// difference matters the tests check existence separately.
std::string ReadBytes(const fs::path& Path)
{
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// The same text with every LF made CR LF.
std::string WithCrLf(const std::string& Text)
{
  std::string Out;
  for (const char C : Text)
  {
    // Both branches are made strings because the conditional needs one common type. A CR already
    // before the LF would be doubled, so the input should have plain LF ends.
    Out += C == '\n' ? std::string("\r\n") : std::string(1, C);
  }
  return Out;
}

// "%f" with the trailing zeros removed, the form the double setter keeps.
std::string TrimmedFixed(double Value)
{
  // The first call only measures; its result leaves out the terminating NUL, hence the + 1. A
  // fixed buffer would be risky: -DBL_MAX takes 317 characters.
  std::vector<char> Buffer(std::snprintf(nullptr, 0, "%f", Value) + 1);
  std::snprintf(Buffer.data(), Buffer.size(), "%f", Value);
  std::string Text(Buffer.data());
  // The search stops at the decimal point at the latest, so zeros before it stay: "100.000000"
  // becomes "100." and "0.250000" becomes "0.25". "inf" has no zeros and is left as it is.
  Text.erase(Text.find_last_not_of('0') + 1);
  return Text;
}

// Gives every test an empty folder of its own and a path in it where no file exists yet.
class ConfigFileTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // The process id separates test programs running side by side, the counter separates the tests
    // within one.
    static int Counter = 0;
    Dir = fs::temp_directory_path() /
          ("mdk-test-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
    // A folder may remain from an earlier process that had the same id.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    File = Dir / "cli.ini";
  }

  void TearDown() override
  {
    // The overload with an error code does not throw, so a clean-up that fails cannot fail the
    // test.
    std::error_code Error;
    fs::remove_all(Dir, Error);
  }

  // What a load of Input followed by a save writes.
  std::string Resave(const std::string& Input)
  {
    // Overwrites File, so earlier content is gone after the call. The bytes are read while Config
    // is still alive, which means they come from the explicit Save and not from a write at its
    // destruction.
    WriteBytes(File, Input);
    mdk::ConfigFile Config;
    EXPECT_TRUE(Config.Open(File.c_str()));
    EXPECT_TRUE(Config.Save());
    return ReadBytes(File);
  }

  fs::path Dir;
  fs::path File;
};

// Input and Expected are strings rather than char pointers so that they can hold NUL bytes. Name
// appears only in failure messages.
struct ResaveCase
{
  const char* Name;
  std::string Input;
  std::string Expected;
};

// Mixes the forms a hand-edited file may have: different indents, blanks around a key and a value,
// a value of blanks only (Vignette), nothing at all after the equals sign (HBAO), and three
// comment styles.
const std::string SceneFile = "# scene defaults\n"
                              "[DefParam]\n"
                              "  // thin clouds\n"
                              "\tThinClouds = 1.5 \n"
                              "\n"
                              "\tVignette=\t\n"
                              "\tHBAO=\n"
                              "\t\\\\ backslash comment\n"
                              "\tExposure=2.\n"
                              "[/DefParam]\n"
                              "\n"
                              "[CfgParam]\n"
                              "\tSaturation=1\n"
                              "[/CfgParam]\n";

// The writer's form of SceneFile. Comments keep their own indent, items get one tab and a blank
// line after them, and a block ends with two blank lines. "Vignette=\t" survives as "Vignette= ",
// while "HBAO=" is dropped on load.
const std::string SceneFileSaved = "# scene defaults\n"
                                   "[DefParam]\n"
                                   "  // thin clouds\n"
                                   "\tThinClouds=1.5\n\n"
                                   "\tVignette= \n\n"
                                   "\t\\\\ backslash comment\n"
                                   "\tExposure=2.\n\n"
                                   "[/DefParam]\n\n\n"
                                   "[CfgParam]\n"
                                   "\tSaturation=1\n\n"
                                   "[/CfgParam]\n\n\n";

// Long enough to show a reader that cuts lines at some smaller fixed length.
const std::string LongValue(5000, 'v');

// Must stay below SceneFile, SceneFileSaved and LongValue, which it copies during static
// initialisation in the order of definition. The cases show that a section is stored by a closing
// tag, whatever name the tag has: "[A] a=1 [/B]" is saved as A, but an A still open when [B]
// begins is lost. Of two blocks or keys with one name the first wins. The first equals sign splits
// a line, so "a=b=c" is key "a" with value "b=c".
const std::vector<ResaveCase> ResaveCases = {
    {"CommentsSectionsBlankValues", SceneFile, SceneFileSaved},
    // A blank value is written as "key= ", which reads back as the same empty value.
    {"WriterLayoutReadsBackUnchanged", SceneFileSaved, SceneFileSaved},
    {"CrLfLineEnds", WithCrLf(SceneFile), SceneFileSaved},
    {"MissingClosingTagDropsSection", "[A]\n\ta=1\n", ""},
    {"UnclosedSectionBeforeClosedOne", "[A]\n\ta=1\n[B]\n\tb=2\n[/B]\n", "[B]\n\tb=2\n\n[/B]\n\n\n"},
    {"ClosingTagCommitsCurrentWhateverItsName", "[A]\n\ta=1\n[/B]\n", "[A]\n\ta=1\n\n[/A]\n\n\n"},
    {"ClosingTagBeforeOpeningStoresEmptyName", "a=1\n[/X]\n", "[]\n\ta=1\n\n[/]\n\n\n"},
    {"ItemsBetweenSectionsDropped", "[A]\n\ta=1\n[/A]\nstray=1\n[B]\n\tb=2\n[/B]\n",
     "[A]\n\ta=1\n\n[/A]\n\n\n[B]\n\tb=2\n\n[/B]\n\n\n"},
    {"FirstBlockAndFirstKeyWin", "[A]\n\ta=1\n\ta=2\n[/A]\n[A]\n\tb=3\n[/A]\n", "[A]\n\ta=1\n\n[/A]\n\n\n"},
    {"BlanksAroundAndInsideTags", "[ A\t]\n\tk=v\n[/A]\n [B]\n\tx=1\n[/B] \n", "[A]\n\tk=v\n\n[/A]\n\n\n"},
    {"EqualsSigns", "[A]\n\ta=b=c\n\tempty=\n\tblank= \n=novalue\n\thash=#x // y\n[/A]\n",
     "[A]\n\ta=b=c\n\n\tblank= \n\n\t=novalue\n\n\thash=#x // y\n\n[/A]\n\n\n"},
    {"CommentFormsIgnoreBlanks", "/ /slashes\n   #hash\n[A]\n\tk=1\n[/A]\n",
     "/ /slashes\n   #hash\n[A]\n\tk=1\n\n[/A]\n\n\n"},
    {"CommentAboveClosingTagMovesOnTrailingCommentLost",
     "[A]\n\tk=1\n# for B\n[/A]\n[B]\n# for b\n\tb=2\n[/B]\n# lost\n",
     "[A]\n\tk=1\n\n[/A]\n\n\n# for B\n[B]\n# for b\n\tb=2\n\n[/B]\n\n\n"},
    {"CreationOrderNotNameOrder", "[Z]\n\tz=1\n\ta=2\n[/Z]\n[A]\n\tm=3\n[/A]\n",
     "[Z]\n\tz=1\n\n\ta=2\n\n[/Z]\n\n\n[A]\n\tm=3\n\n[/A]\n\n\n"},
    {"LastLineWithoutLineEnd", "[A]\n\tk=1\n[/A]", "[A]\n\tk=1\n\n[/A]\n\n\n"},
    {"LongLineKeptWhole", "[A]\n\tk=" + LongValue + "\n[/A]\n", "[A]\n\tk=" + LongValue + "\n\n[/A]\n\n\n"},
};

TEST_F(ConfigFileTest, LoadThenSaveWritesTheWriterLayout)
{
  for (const ResaveCase& Case : ResaveCases)
  {
    // Names the case in a failure message, since one test runs the whole table.
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Resave(Case.Input), Case.Expected);
  }
}

// Bytes that do not come from the writer: the first save gives the writer's layout, and reading
// and saving that again gives the same bytes.
TEST_F(ConfigFileTest, SavedFileSavesToTheSameBytes)
{
  using namespace std::string_literals;
  // Literals with NUL bytes need the s suffix; without it the string would end at the first NUL.
  // The second case is used again by index below, so keep its place. A section name that begins
  // with a slash is saved with a space before it, "[ /AA]", because "[/AA]" would read back as a
  // closing tag.
  const ResaveCase Cases[] = {
      {"NameBeginningWithSlash", "[\t\r/AA]\n\tk=1\n[/x]\n", "[ /AA]\n\tk=1\n\n[//AA]\n\n\n"},
      {"BlankValueOfCommentedItem", "[A]\n//c\n\tk= \n\tj=1\n[/A]\n", "[A]\n//c\n\tk= \n\n\tj=1\n\n[/A]\n\n\n"},
      {"CommentWithCrsBeforeLineEnd", "//c\r\r\n#a\rb\r\r\r\n[A]\n\tk=1\n[/A]\n",
       "//c\n#a\rb\n[A]\n\tk=1\n\n[/A]\n\n\n"},
      {"BlanksAndCrInsideBrackets", "[\t\rAA][A]\r\n\tk=1\r\n[/x]\r\n", "[AA][A]\n\tk=1\n\n[/AA][A]\n\n\n"},
      {"NulBytesKept", "[A\0B]\n//c\0d\n\tk\0=v\0w\n[/x]\n"s, "[A\0B]\n//c\0d\n\tk\0=v\0w\n\n[/A\0B]\n\n\n"s},
  };
  for (const ResaveCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Resave(Case.Input), Case.Expected);
    // The expected text must be a fixed point: loading and saving it changes nothing.
    EXPECT_EQ(Resave(Case.Expected), Case.Expected);
  }
  // The blank value stays a value that was set, through every load.
  WriteBytes(File, Cases[1].Expected);
  mdk::ConfigFile Config(File.c_str());
  mdk::CFGSection& Section = Config.GetSection("A");
  // An empty value and a value never set both read as "", so only IsUnset tells them apart.
  EXPECT_FALSE(Section.GetItem("k").IsUnset());
  EXPECT_EQ(Section.GetItem("k").ToString(), "");
}

TEST_F(ConfigFileTest, ReadsKeysValuesAndComments)
{
  // The CR LF ends must not reach values or comments: the checks below expect "1.5" and a comment
  // ending in a plain LF.
  WriteBytes(File, WithCrLf(SceneFile));
  mdk::ConfigFile Config(File.c_str());
  mdk::CFGSection& Defaults = Config.GetSection("DefParam");
  // Index counts the sections from 0 in the order of the file.
  EXPECT_EQ(Defaults.Index, 0);
  EXPECT_EQ(Defaults.Comment, "# scene defaults\n");
  EXPECT_EQ(Defaults.GetItem("ThinClouds").ToString(), "1.5");
  EXPECT_FALSE(Defaults.GetItem("Vignette").IsUnset());
  EXPECT_EQ(Defaults.GetItem("Vignette").ToString(), "");
  EXPECT_EQ(Config.GetSection("CfgParam").Index, 1);
  // A key the file lacks reads as 0 and is added, unset, at the end.
  mdk::CFGItem& Missing = Defaults.GetItem("HBAO");
  // SceneFile does have a line "HBAO=", but with nothing after the equals sign it is not loaded,
  // so GetItem creates the item here.
  EXPECT_TRUE(Missing.IsUnset());
  EXPECT_EQ(Missing.ToFloat(), 0.0f);
  // Three items were loaded (ThinClouds, Vignette, Exposure); asking for HBAO added the fourth.
  // Looking up a key therefore changes the section.
  EXPECT_EQ(Defaults.Items.size(), 4u);
}

// The scene-parameter store's use: read the defaults, write them as the configured values.
TEST_F(ConfigFileTest, DefaultsCopiedIntoConfiguredSection)
{
  // HBAO is left out of the file on purpose, to follow a default that is missing through the copy.
  const char* const Keys[] = {"ThinClouds", "CloudsLight", "HBAO"};
  WriteBytes(File, "[DefParam]\n\tThinClouds=0.5\n\n\tCloudsLight=3\n\n[/DefParam]\n\n\n");
  {
    mdk::ConfigFile Config(File.c_str());
    for (const char* Key : Keys)
    {
      // The number is taken out before the other section is asked for, so no reference is held
      // while that call may add a section.
      const float Value = Config.GetSection("DefParam").GetItem(Key).ToFloat();
      // The cast selects the double setter, whose form keeps the point: the default "3" is written
      // as "3.".
      Config.GetSection("CfgParam").GetItem(Key).SetValue(double(Value));
    }
    EXPECT_TRUE(Config.Save());
  }
  // The missing default became an unset item, written as "HBAO=", and its reading of 0 became the
  // set value "0." in the other section.
  EXPECT_EQ(ReadBytes(File), "[DefParam]\n\tThinClouds=0.5\n\n\tCloudsLight=3\n\n\tHBAO=\n\n[/DefParam]\n\n\n"
                             "[CfgParam]\n\tThinClouds=0.5\n\n\tCloudsLight=3.\n\n\tHBAO=0.\n\n[/CfgParam]\n\n\n");
}

TEST_F(ConfigFileTest, ItemNeverGivenAValueIsWrittenAndThenLost)
{
  {
    // No Save is called in this block; the file is written when Config goes out of scope.
    mdk::ConfigFile Config(File.c_str());
    Config.GetSection("S").GetItem("Unset");
    Config.GetSection("S").GetItem("Set").SetValue(7);
  }
  EXPECT_EQ(ReadBytes(File), "[S]\n\tUnset=\n\n\tSet=7\n\n[/S]\n\n\n");
  // "Unset=" has nothing after the equals sign, so the load drops it. A set but empty value would
  // have been written with a space and kept.
  EXPECT_EQ(Resave(ReadBytes(File)), "[S]\n\tSet=7\n\n[/S]\n\n\n");
}

TEST_F(ConfigFileTest, CommentsSetByCallerAreWrittenAndSurviveReload)
{
  struct Case
  {
    const char* Text;
    std::string SectionLines;
    std::string ItemLines;
  };
  // Every line of the text gets its own "//", and an item's lines also get a tab. A final line end
  // starts no further line: "a\n\nb\n" gives three comment lines and "\n" gives one. Empty and
  // null text give none.
  const Case Cases[] = {
      {"one", "//one\n", "\t//one\n"},
      {"a\nb", "//a\n//b\n", "\t//a\n\t//b\n"},
      {"a\n\nb\n", "//a\n//\n//b\n", "\t//a\n\t//\n\t//b\n"},
      {"\n", "//\n", "\t//\n"},
      {"", "", ""},
      {nullptr, "", ""},
  };
  for (const Case& C : Cases)
  {
    SCOPED_TRACE(C.Text != nullptr ? C.Text : "(null)");
    // Without this the section and item of the previous case would be loaded again.
    fs::remove(File);
    {
      mdk::ConfigFile Config(File.c_str());
      mdk::CFGSection& Section = Config.GetSection("S");
      // The second call has to replace this text, also when it passes an empty or null one, which
      // clears the comment.
      Section.SetComment("replaced");
      Section.SetComment(C.Text);
      Section.GetItem("k").SetValue(std::string("v")).SetComment(C.Text);
    }
    const std::string Expected = C.SectionLines + "[S]\n" + C.ItemLines + "\tk=v\n\n[/S]\n\n\n";
    EXPECT_EQ(ReadBytes(File), Expected);
    // The comment comes back with its slashes and must not be given a second pair on the next
    // save.
    EXPECT_EQ(Resave(Expected), Expected);
  }
}

TEST_F(ConfigFileTest, DoubleValueKeepsSixDecimalsWithoutTrailingZeros)
{
  // Six decimals decide the result: 1e-7 rounds to "0.", and 0.1f, slightly more than 0.1 as a
  // double, still gives "0.1". Negative zero keeps its sign.
  const struct
  {
    double Value;
    std::string Text;
  } Cases[] = {
      {0.25, "0.25"},  {3.0, "3."},     {0.0, "0."},         {-0.0, "-0."},
      {0.5, "0.5"},    {359.0, "359."}, {0.05, "0.05"},      {100.0, "100."},
      {-1.5, "-1.5"},  {1e-7, "0."},    {1.0 / 3, "0.333333"}, {0.1f, "0.1"},
      {1e300, TrimmedFixed(1e300)},     {-DBL_MAX, TrimmedFixed(-DBL_MAX)},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  // Checks the helper itself: if it cut the text short, the comparison for the largest value would
  // prove little.
  ASSERT_GT(TrimmedFixed(-DBL_MAX).size(), 300u);
  for (const auto& Case : Cases)
  {
    mdk::CFGItem Item;
    EXPECT_TRUE(Item.IsUnset());
    EXPECT_EQ(Item.SetValue(Case.Value).ToString(), Case.Text) << Case.Value;
    EXPECT_FALSE(Item.IsUnset());
  }
  mdk::CFGItem Item;
  // Integers are written without a point, unlike doubles.
  EXPECT_EQ(Item.SetValue(INT32_MIN).ToString(), "-2147483648");
  // A string is stored as given; setting it trims no blanks and does not treat the equals sign
  // specially.
  EXPECT_EQ(Item.SetValue(std::string(" a=b ")).ToString(), " a=b ");
}

TEST_F(ConfigFileTest, ConversionsReadNumbersAndClampOverflow)
{
  const double Inf = std::numeric_limits<double>::infinity();
  // Integers are read up to the first character that does not fit, clamped to 32 bits even for the
  // 64-bit targets, and then narrowed. "300" gives 300 - 256 = 44 as uint8_t; "2147483648" is
  // clamped to INT32_MAX, whose low byte is 255. Negative values wrap in unsigned targets: "-7"
  // becomes UINT64_MAX - 6. Floating-point reading also takes exponents and hexadecimal, so "1e3"
  // is 1 as an integer but 1000 as a float, and too large a value becomes infinity.
  const struct
  {
    const char* Text;
    int32_t Int32;
    uint8_t UInt8;
    int64_t Int64;
    uint64_t UInt64;
    float Float;
    double Double;
  } Cases[] = {
      {"42", 42, 42, 42, 42, 42.0f, 42.0},
      {" \t-7", -7, 249, -7, UINT64_MAX - 6, -7.0f, -7.0},
      {"+5", 5, 5, 5, 5, 5.0f, 5.0},
      {"12abc", 12, 12, 12, 12, 12.0f, 12.0},
      {"abc", 0, 0, 0, 0, 0.0f, 0.0},
      {"", 0, 0, 0, 0, 0.0f, 0.0},
      {"--1", 0, 0, 0, 0, 0.0f, 0.0},
      {"300", 300, 44, 300, 300, 300.0f, 300.0},
      {"3.", 3, 3, 3, 3, 3.0f, 3.0},
      {"0.5", 0, 0, 0, 0, 0.5f, 0.5},
      {"0x10", 0, 0, 0, 0, 16.0f, 16.0},
      {"1e3", 1, 1, 1, 1, 1000.0f, 1000.0},
      {"2147483648", INT32_MAX, 255, INT32_MAX, INT32_MAX, 2147483648.0f, 2147483648.0},
      {"-2147483649", INT32_MIN, 0, INT32_MIN, uint64_t(int64_t(INT32_MIN)), -2147483649.0f, -2147483649.0},
      {"99999999999999999999999", INT32_MAX, 255, INT32_MAX, INT32_MAX, 1e23f, 1e23},
      {"1e39", 1, 1, 1, 1, float(Inf), 1e39},
      {"1e400", 1, 1, 1, 1, float(Inf), Inf},
      {"-1e400", -1, 255, -1, UINT64_MAX, float(-Inf), -Inf},
      {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
       0, 0, 0, 0, 0.0f, 0.0},
      {"1e-400", 1, 1, 1, 1, 0.0f, 0.0},
      {"0x1p2000", 0, 0, 0, 0, float(Inf), Inf},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Text);
    mdk::CFGItem Item;
    Item.SetValue(std::string(Case.Text));
    // The start values are not 0, so a conversion that left its target untouched would fail the
    // rows that expect 0.
    int32_t Int32 = -1;
    uint8_t UInt8 = 1;
    int64_t Int64 = -1;
    uint64_t UInt64 = 1;
    Item.ToInt(Int32);
    Item.ToInt(UInt8);
    Item.ToInt64(Int64);
    Item.ToInt64(UInt64);
    EXPECT_EQ(Int32, Case.Int32);
    EXPECT_EQ(UInt8, Case.UInt8);
    EXPECT_EQ(Int64, Case.Int64);
    EXPECT_EQ(UInt64, Case.UInt64);
    EXPECT_EQ(Item.ToFloat(), Case.Float);
    EXPECT_EQ(Item.ToDouble(), Case.Double);
    // Converting must leave the stored text as it was.
    EXPECT_EQ(Item.ToString(), Case.Text);
  }

  mdk::CFGItem Item;
  // Fits 32 bits but not 16, so narrowing keeps the low bits: 65536 - 40000 = 25536 for both
  // 16-bit types, and the low byte 0xC0 is -64 as int8_t.
  Item.SetValue(std::string("-40000"));
  int8_t Int8 = 0;
  int16_t Int16 = 0;
  uint16_t UInt16 = 0;
  uint32_t UInt32 = 0;
  Item.ToInt(Int8);
  Item.ToInt(Int16);
  Item.ToInt(UInt16);
  Item.ToInt(UInt32);
  EXPECT_EQ(Int8, int8_t(-40000 & 0xFF));
  EXPECT_EQ(Int16, 25536);
  EXPECT_EQ(UInt16, 25536);
  EXPECT_EQ(UInt32, uint32_t(-40000));
}

TEST_F(ConfigFileTest, MissingFileReadsEmptyAndIsCreatedOnSave)
{
  {
    mdk::ConfigFile Config;
    // A missing file counts as a successful open of an empty configuration, and opening alone does
    // not create it.
    ASSERT_TRUE(Config.Open(File.c_str()));
    EXPECT_FALSE(fs::exists(File));
    EXPECT_TRUE(Config.GetSection("CfgParam").GetItem("HBAO").IsUnset());
    Config.GetSection("CfgParam").GetItem("HBAO").SetValue(2.0);
  }
  EXPECT_EQ(ReadBytes(File), "[CfgParam]\n\tHBAO=2.\n\n[/CfgParam]\n\n\n");
  // A save writes to this neighbouring name first and then renames it over the file, so nothing
  // may remain under it.
  EXPECT_FALSE(fs::exists(Dir / "cli.ini.tmp"));

  // In a folder that does not exist: still read as empty, but the save fails and creates nothing.
  const fs::path Deep = Dir / "absent" / "cli.ini";
  mdk::ConfigFile Config(Deep.c_str());
  Config.GetSection("S").GetItem("k").SetValue(1);
  // The failure shows only at the save, because the constructor returns nothing; missing folders
  // are not created.
  EXPECT_FALSE(Config.Save());
  EXPECT_FALSE(fs::exists(Dir / "absent"));
}

TEST_F(ConfigFileTest, SaveKeepsPermissionsOfTheOldFile)
{
  WriteBytes(File, "");
  // Since a save replaces the file by a new one, the old permissions have to be carried over.
  // Owner-only access is stricter than what a new file usually gets, so a loss would show.
  fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write);
  mdk::ConfigFile Config(File.c_str());
  Config.GetSection("S").GetItem("k").SetValue(1);
  ASSERT_TRUE(Config.Save());
  EXPECT_EQ(fs::status(File).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ConfigFileTest, UnreadableFileIsReportedAndNeverOverwritten)
{
  // A folder at the path cannot be read as a file even by root. The file inside it shows that the
  // folder was not removed or replaced.
  fs::create_directory(File);
  WriteBytes(File / "inside", "x");
  {
    mdk::ConfigFile Config(File.c_str());
    Config.GetSection("S").GetItem("k").SetValue(1);
    // After a failed read, saving is refused, because it would replace content that was never
    // loaded.
    EXPECT_FALSE(Config.Save());

    mdk::ConfigFile Other;
    // Open reports the failure at once, where the constructor above leaves it to Save.
    EXPECT_FALSE(Other.Open(File.c_str()));
    EXPECT_FALSE(Other.Save());
  }
  // Checked after the block, so that the destructors of both objects have run as well.
  EXPECT_TRUE(fs::is_directory(File));
  EXPECT_EQ(ReadBytes(File / "inside"), "x");
  EXPECT_FALSE(fs::exists(Dir / "cli.ini.tmp"));
}

TEST_F(ConfigFileTest, OpenRefusesNullEmptyAndSecondPath)
{
  mdk::ConfigFile Config;
  EXPECT_FALSE(Config.Open(nullptr));
  EXPECT_FALSE(Config.Open(""));
  // The refused calls bind no path, so there is nowhere to save; a later Open with a proper path
  // still works.
  EXPECT_FALSE(Config.Save());
  EXPECT_TRUE(Config.Open(File.c_str()));
  // An object stays with its first path; the refused call does not change where Save writes.
  EXPECT_FALSE(Config.Open((Dir / "other.ini").c_str()));
  EXPECT_TRUE(Config.Save());
  // Saving a configuration without sections still creates the file.
  EXPECT_TRUE(fs::exists(File));
  EXPECT_FALSE(fs::exists(Dir / "other.ini"));
}

TEST_F(ConfigFileTest, EmptyNameOrKeyIsRefusedAndReportedBySave)
{
  // One misuse for each way to give no name: empty or null, as section or as key.
  const std::function<void(mdk::ConfigFile&)> Misuses[] = {
      [](mdk::ConfigFile& C) { C.GetSection("").GetItem("k").SetValue(1); },
      [](mdk::ConfigFile& C) { C.GetSection(nullptr).GetItem("k").SetValue(1); },
      [](mdk::ConfigFile& C) { C.GetSection("S").GetItem("").SetValue(1); },
      [](mdk::ConfigFile& C) { C.GetSection("S").GetItem(nullptr).SetValue(1); },
  };
  for (const auto& Misuse : Misuses)
  {
    // Gives each misuse a fresh start, without the file left by the one before.
    fs::remove(File);
    mdk::ConfigFile Config(File.c_str());
    Config.GetSection("S").GetItem("kept").SetValue(2);
    EXPECT_TRUE(Config.Save());
    Misuse(Config);
    // The misuse itself returns a usable item and no error, so the failed result of Save is how
    // the caller learns of it.
    EXPECT_FALSE(Config.Save());
    // What the caller gave to the empty name is not stored; everything else is written.
    EXPECT_EQ(ReadBytes(File), "[S]\n\tkept=2\n\n[/S]\n\n\n");
    // The item given for an empty key is reset on each request: it is unset and reads 0 even after
    // a misuse stored 1 in it.
    mdk::CFGItem& Scratch = Config.GetSection("S").GetItem("");
    EXPECT_TRUE(Scratch.IsUnset());
    EXPECT_EQ(Scratch.ToFloat(), 0.0f);
  }
}

TEST_F(ConfigFileTest, FailedSaveLeavesOldFileWhole)
{
  const std::string Old = "[CfgParam]\n\tHBAO=1.\n\n[/CfgParam]\n\n\n";
  const fs::path Temp = Dir / "cli.ini.tmp";
  // Break puts an obstacle at the temporary path after the configuration was loaded and changed;
  // Mend removes it so that the next save can succeed. Writes to /dev/full fail with a full-disk
  // error although opening it works. That case needs no mending because the failed save removes
  // the link itself.
  const struct
  {
    const char* Name;
    std::function<void()> Break;
    std::function<void()> Mend;
  } Cases[] = {
      // Root ignores folder permissions, so the failures are made by what stands at the paths.
      {"TempNameTakenByFolder", [&] { fs::create_directory(Temp); }, [&] { fs::remove(Temp); }},
      {"WritesFail", [&] { fs::create_symlink("/dev/full", Temp); }, [] {}},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    WriteBytes(File, Old);
    mdk::ConfigFile Config(File.c_str());
    Config.GetSection("CfgParam").GetItem("HBAO").SetValue(3.0);
    Case.Break();
    EXPECT_FALSE(Config.Save());
    EXPECT_EQ(ReadBytes(File), Old);
    // Cleaning up must delete the link and not the device it points to.
    EXPECT_TRUE(fs::exists("/dev/full"));
    Case.Mend();
    // symlink_status looks at the link itself; a plain exists would follow it to its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Temp)));
    // Nothing in memory was lost: the next save writes the change.
    EXPECT_TRUE(Config.Save());
    EXPECT_EQ(ReadBytes(File), "[CfgParam]\n\tHBAO=3.\n\n[/CfgParam]\n\n\n");
  }
}

TEST_F(ConfigFileTest, FailedSaveOverFolderOrUnderFileOrInProc)
{
  {
    // The path became a folder after the open: the rename fails and the folder stays as it was.
    mdk::ConfigFile Config(File.c_str());
    // The file did not exist when Config was opened, so the open succeeded and only the save meets
    // the folder.
    Config.GetSection("S").GetItem("k").SetValue(1);
    fs::create_directory(File);
    WriteBytes(File / "inside", "x");
    EXPECT_FALSE(Config.Save());
    EXPECT_EQ(ReadBytes(File / "inside"), "x");
    EXPECT_FALSE(fs::exists(Dir / "cli.ini.tmp"));
  }
  {
    // The file's folder was replaced by a file.
    const fs::path Sub = Dir / "sub";
    fs::create_directory(Sub);
    WriteBytes(Sub / "cli.ini", "[S]\n\tk=1\n\n[/S]\n\n\n");
    mdk::ConfigFile Config((Sub / "cli.ini").c_str());
    // Shows that the content was loaded before its folder is taken away.
    EXPECT_EQ(Config.GetSection("S").GetItem("k").ToString(), "1");
    fs::remove_all(Sub);
    WriteBytes(Sub, "plain file");
    EXPECT_FALSE(Config.Save());
    EXPECT_EQ(ReadBytes(Sub), "plain file");
  }
  {
    // New files cannot be created under /proc, not even by root, so the temporary file cannot be
    // opened.
    mdk::ConfigFile Config("/proc/self/cli.ini");
    Config.GetSection("S").GetItem("k").SetValue(1);
    EXPECT_FALSE(Config.Save());
  }
}

TEST_F(ConfigFileTest, StreamAccessOpensTheBoundPath)
{
  WriteBytes(File, "[S]\n\tk=1\n\n[/S]\n\n\n");
  mdk::ConfigFile Unbound;
  // Without a path from Open or the constructor there is nothing to open.
  EXPECT_FALSE(Unbound.OpenFile(true));
  mdk::ConfigFile Config(File.c_str());
  EXPECT_TRUE(Config.OpenFile(true));
  Config.Close();
  // A second Close with nothing open must do no harm.
  Config.Close();
  // Opening and closing the stream leaves the bytes as they were.
  EXPECT_EQ(ReadBytes(File), "[S]\n\tk=1\n\n[/S]\n\n\n");
}

} // namespace
