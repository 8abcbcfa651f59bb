// The filter program as the game runs it: the staged Ombrelia.exe over libquillmark on real
// picture files, its refusals, and the name of its result file.
#include "FilterResultName.h"
#include "RunProgram.h"

#include <quillmark.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// The staged program folder, set by the build. Tests run the program from here or from a copy, and
// the direct library calls read their textures here.
const fs::path Stage = OMBRELIA_STAGE;

std::string ReadText(const fs::path& Path)
{
  std::ifstream Stream(Path, std::ios::binary);
  std::stringstream Text;
  Text << Stream.rdbuf();
  return Text.str();
}

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before a program is started on it.
void WriteText(const fs::path& Path, const std::string& Text)
{
  std::ofstream(Path, std::ios::binary) << Text;
}

// A room-like picture: a gradient wall, a floor, a bright window and a dark box.
cv::Mat RoomPicture()
{
  cv::Mat Picture(72, 96, CV_8UC3);
  for (int Y = 0; Y < Picture.rows; ++Y)
  {
    for (int X = 0; X < Picture.cols; ++X)
    {
      // OpenCV orders the channels blue, green, red. On the wall blue falls from 180 to 133 and
      // red rises from 150 to 197; on the floor blue rises from 60 to 91. No value leaves the byte
      // range, so none wraps.
      Picture.at<cv::Vec3b>(Y, X) = Y < 48 ? cv::Vec3b(180 - Y, 170, 150 + X / 2) : cv::Vec3b(60 + X / 3, 90, 120);
    }
  }
  // Both shapes are drawn over the finished gradient. The window covers columns 60 to 83 and rows
  // 8 to 27; the box covers rows 34 to 57 and so crosses the edge between wall and floor at row
  // 48.
  cv::rectangle(Picture, cv::Rect(60, 8, 24, 20), cv::Scalar(250, 245, 235), cv::FILLED);
  cv::rectangle(Picture, cv::Rect(14, 34, 22, 24), cv::Scalar(40, 50, 90), cv::FILLED);
  return Picture;
}

// A folder with a space in its name, removed at the end of the test.
class OmbreliaTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder = fs::temp_directory_path() / ("ombrelia test " + std::to_string(getpid()));
    fs::remove_all(Folder);
    // The folder name holds ".png" too. A result name made by removing that text from the whole
    // path would point into a folder that does not exist.
    fs::create_directories(Folder / "shots.png.d");
    Screenshot = Folder / "shots.png.d" / "HighresScreenshot00012.png";
    ASSERT_TRUE(cv::imwrite(Screenshot.string(), RoomPicture()));
  }
  void TearDown() override { fs::remove_all(Folder); }

  // A copy of the program in a folder of its own, with the given list and the staged textures.
  fs::path ProgramWithList(const std::string& ListText)
  {
    const fs::path Copy = Folder / "program";
    fs::create_directories(Copy);
    for (const fs::directory_entry& Entry : fs::directory_iterator(Stage))
    {
      // The shipped list is left out, so a copy has the list given by the caller or none. Existing
      // files are overwritten, which lets the function run again on the same folder.
      if (Entry.path().filename() != "Ombrelia.json")
      {
        fs::copy(Entry.path(), Copy / Entry.path().filename(), fs::copy_options::overwrite_existing);
      }
    }
    // Empty text writes nothing but also removes nothing: a list from an earlier call would stay,
    // so a caller that wants none must clear the folder first.
    if (!ListText.empty())
    {
      WriteText(Copy / "Ombrelia.json", ListText);
    }
    return Copy / "Ombrelia.exe";
  }

  // Uses the same naming function that the table test below checks, so the other tests look for
  // the result under that name.
  fs::path ResultPath() const { return Ombrelia::FilterResultName(Screenshot.string()); }

  fs::path Folder;
  fs::path Screenshot;
};

TEST(OmbreliaResultName, RemovesEveryPngOfTheFileNameOnly)
{
  struct FCase
  {
    const char* Screenshot;
    const char* Result;
  };
  // The extension is removed in any case and at every place in the file name, in one pass.
  // ".p.pngng" loses its inner ".png" and becomes ".png", which stays, giving ".png_filter.PNG".
  // Both kinds of slash end the folder part, and a name without ".png" just gets the suffix.
  const FCase Cases[] = {
    {"/a/HighresScreenshot00012.png", "/a/HighresScreenshot00012_filter.PNG"},
    {"/a/shot.Png.png", "/a/shot_filter.PNG"},
    {"/a/HighresScreenshot00003.PNG", "/a/HighresScreenshot00003_filter.PNG"},
    {"/x/a.png.d/shot.png", "/x/a.png.d/shot_filter.PNG"},
    {"C:\\a.PNG\\b.pngX.png", "C:\\a.PNG\\bX_filter.PNG"},
    {"/a/shot.jpg", "/a/shot.jpg_filter.PNG"},
    {"shot.png", "shot_filter.PNG"},
    {"/a/.p.pngng", "/a/.png_filter.PNG"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Screenshot);
    EXPECT_EQ(Ombrelia::FilterResultName(Case.Screenshot), Case.Result);
  }
}

TEST_F(OmbreliaTest, RefusalsExitWithTheirCodeOneLineAndNoResult)
{
  // A valid list with one element, so a case that uses it can fail only through its arguments or
  // its picture.
  const std::string Good = R"({"ImageFilter": [{"ImageFilterName": "A", "Filter": "AutoLevel", "Params": {"clip": 0.01}}]})";
  WriteText(Folder / "not a picture.png", "plain text");
  struct FCase
  {
    const char* Name;
    std::string List;  // empty: no list beside the program
    std::vector<std::string> Arguments;
    int ExitCode;
    const char* Reason;
  };
  const std::string Shot = Screenshot.string();
  // The codes tell the stages apart: 1 for arguments, 2 for the list, 3 for a number beyond it, 4
  // for the picture, 5 for the element and 6 for the library. With one element, "0" is no valid
  // number and gives 1, while "2" is valid but not in the list and gives 3.
  const FCase Cases[] = {
    {"no arguments", Good, {}, 1, "usage"},
    {"one argument", Good, {"1"}, 1, "usage"},
    {"number not decimal", Good, {"x1", Shot}, 1, "not a number"},
    {"number zero", Good, {"0", Shot}, 1, "not a number"},
    {"relative path", Good, {"1", "shot.png"}, 1, "not absolute"},
    {"number past the list", Good, {"2", Shot}, 3, "not in the list"},
    {"no list", "", {"1", Shot}, 2, "cannot read the filter list"},
    {"list not JSON", "{\"ImageFilter\": [", {"1", Shot}, 2, "not a JSON object"},
    {"missing picture", Good, {"1", (Folder / "none.png").string()}, 4, "cannot read the picture"},
    {"not a picture", Good, {"1", (Folder / "not a picture.png").string()}, 4, "cannot read the picture"},
    {"unknown export", R"({"ImageFilter": [{"Filter": "Nothing", "Params": {}}]})", {"1", Shot}, 5, "unknown filter export"},
    {"no export key", R"({"ImageFilter": [{"ImageFilterName": "A"}]})", {"1", Shot}, 5, "\"Filter\""},
    {"unknown parameter", R"({"ImageFilter": [{"Filter": "AutoLevel", "Params": {"clip": 0.01, "x": 1}}]})", {"1", Shot}, 5, "unknown parameter \"x\""},
    {"missing parameter", R"({"ImageFilter": [{"Filter": "OilPaint", "Params": {"radius": 3}}]})", {"1", Shot}, 5, "\"levels\" is missing"},
    {"fraction for a whole number", R"({"ImageFilter": [{"Filter": "OilPaint", "Params": {"radius": 3.5, "levels": 9}}]})", {"1", Shot}, 5, "whole number"},
    {"text for a number", R"({"ImageFilter": [{"Filter": "AutoLevel", "Params": {"clip": "0.01"}}]})", {"1", Shot}, 5, "must be a number"},
    {"texture outside the folder", R"({"ImageFilter": [{"Filter": "Quillmark", "Params": {"tex": "../yhwl.jpg", "halfLength": 0, "directions": 8, "gamma": 1}}]})", {"1", Shot}, 5, "program's folder"},
    {"library refusal", R"({"ImageFilter": [{"Filter": "LineDrawing", "Params": {"flowRadius": 3, "flowIterations": 2, "sigmaC": 0, "sigmaM": 3}}]})", {"1", Shot}, 6, "LineDrawing failed"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    // Clears the list of the case before; otherwise the case without a list would still find one.
    fs::remove_all(Folder / "program");
    const ProgramTest::FRunResult Run = ProgramTest::RunProgram(ProgramWithList(Case.List).string(), Case.Arguments);
    EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Stderr;
    EXPECT_NE(Run.Stderr.find(Case.Reason), std::string::npos) << Run.Stderr;
    EXPECT_EQ(std::count(Run.Stderr.begin(), Run.Stderr.end(), '\n'), 1) << Run.Stderr;
    EXPECT_FALSE(fs::exists(ResultPath()));
  }
}

TEST_F(OmbreliaTest, MissingTextureAndFailedWriteLeaveNothing)
{
  // A texture overlay whose picture is not in the program's folder: the library refuses it.
  const fs::path Program = ProgramWithList(R"({"ImageFilter": [{"Filter": "VudoSnow", "Params": {"strength": 50}}, {"Filter": "AutoLevel", "Params": {"clip": 0.01}}]})");
  // Only the copy loses its texture; the staged folder stays complete for the other tests.
  fs::remove(Program.parent_path() / "vudo_xueye.jpg");
  ProgramTest::FRunResult Run = ProgramTest::RunProgram(Program.string(), {"1", Screenshot.string()});
  EXPECT_EQ(Run.ExitCode, 6) << Run.Stderr;
  EXPECT_FALSE(fs::exists(ResultPath()));

  // The result name taken by a folder: the write fails and no temporary file stays.
  fs::create_directory(ResultPath());
  // The second element names no texture, so the file removed above plays no part and the run gets
  // as far as writing.
  Run = ProgramTest::RunProgram(Program.string(), {"2", Screenshot.string()});
  EXPECT_EQ(Run.ExitCode, 7) << Run.Stderr;
  EXPECT_NE(Run.Stderr.find("cannot write"), std::string::npos) << Run.Stderr;
  EXPECT_TRUE(fs::is_directory(ResultPath()));
  // The two entries are the screenshot and the folder that holds the result's name. A third would
  // be a temporary file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Screenshot.parent_path()), fs::directory_iterator()), 2);
}

// The export each shipped element names, called directly with the element's parameters from the
// test's own working folder (the staged one, for the textures).
using FDirectCall = std::function<void(const cv::Mat&, cv::Mat&, const nlohmann::json&)>;

// The parameters are a const JSON object, where operator[] requires the key to exist. Reading as
// colour gives three channels whatever the file holds.
cv::Mat Texture(const nlohmann::json& P, const char* Key)
{
  return cv::imread((Stage / P[Key].get<std::string>()).string(), cv::IMREAD_COLOR);
}

// Maps an export's name to a call that takes its arguments from the element's parameters. The map
// is built on the first call and then shared. HEAD supplies the arguments that open each export:
// both pixel pointers, width, height and one row stride. That stride is the source's, so the
// destination must have the same size and layout.
const std::map<std::string, FDirectCall>& DirectCalls()
{
  static const std::map<std::string, FDirectCall> Calls = {
#define HEAD S.data, D.data, S.cols, S.rows, static_cast<int>(S.step[0])
    {"Sketch", [](const cv::Mat& S, cv::Mat& D, const nlohmann::json& P) { Sketch(HEAD, P["level"].get<double>()); }},
    {"ColorQuillmark", [](const cv::Mat& S, cv::Mat& D, const nlohmann::json& P) {
       // The export receives a bare pointer to the texture's pixels, so T has to live until the
       // call returns.
       const cv::Mat T = Texture(P, "tex");
       ColorQuillmark(HEAD, T.data, T.cols, T.rows, static_cast<int>(T.step[0]), P["halfLength"].get<int>(),
                      P["directions"].get<int>(), P["gamma"].get<double>());
     }},
    {"OilPaint", [](const cv::Mat& S, cv::Mat& D, const nlohmann::json& P) { OilPaint(HEAD, P["radius"].get<int>(), P["levels"].get<int>()); }},
    {"OilPaintWithTexture", [](const cv::Mat& S, cv::Mat& D, const nlohmann::json& P) {
       OilPaintWithTexture(HEAD, P["radius"].get<int>(), P["levels"].get<int>(), P["textureExponent"].get<float>());
     }},
    {"Cartoon", [](const cv::Mat& S, cv::Mat& D, const nlohmann::json& P) { Cartoon(HEAD, P["sigmaS"].get<float>(), P["sigmaR"].get<float>()); }},
    {"LineDrawing", [](const cv::Mat& S, cv::Mat& D, const nlohmann::json& P) {
       // The last argument is fixed at 0 here and is not read from the element.
       LineDrawing(HEAD, P["flowRadius"].get<int>(), P["flowIterations"].get<int>(), P["sigmaC"].get<float>(), P["sigmaM"].get<float>(), 0);
     }},
    {"VudoCQ", [](const cv::Mat& S, cv::Mat& D, const nlohmann::json& P) { VudoCQ(HEAD, P["strength"].get<float>()); }},
    {"VudoXingMang", [](const cv::Mat& S, cv::Mat& D, const nlohmann::json& P) { VudoXingMang(HEAD, P["strength"].get<float>()); }},
    {"DarkChannelDeHaze", [](const cv::Mat& S, cv::Mat& D, const nlohmann::json& P) {
       DarkChannelDeHaze(HEAD, P["radius"].get<int>(), P["guidedRadius"].get<int>(), P["eps"].get<double>(),
                         P["exponent"].get<float>(), P["brighten"].get<float>());
     }},
    {"AutoLevel", [](const cv::Mat& S, cv::Mat& D, const nlohmann::json& P) { AutoLevel(HEAD, P["clip"].get<double>()); }},
#undef HEAD
  };
  return Calls;
}

TEST_F(OmbreliaTest, EveryShippedFilterEqualsItsExportCalledDirectly)
{
  const nlohmann::json List = nlohmann::json::parse(ReadText(Stage / "Ombrelia.json"));
  ASSERT_GE(List["ImageFilter"].size(), 10u);
  for (const char* Texture : {"yhwl.jpg", "vudo_yhwl.jpg", "vudo_xingmang.jpg", "vudo_caiqian.jpg",
                              "vudo_LifeSketch_wenli2.jpg", "vudo_xueye.jpg"})
  {
    EXPECT_TRUE(fs::is_regular_file(Stage / Texture)) << Texture;
  }
  const cv::Mat Source = cv::imread(Screenshot.string(), cv::IMREAD_COLOR);
  // The working folder belongs to the whole process, so it is remembered here and put back after
  // each direct call.
  const fs::path Previous = fs::current_path();
  int Number = 0;
  for (const nlohmann::json& Element : List["ImageFilter"])
  {
    // The program counts elements from 1, so the number goes up before it is used.
    ++Number;
    const std::string Export = Element["Filter"].get<std::string>();
    SCOPED_TRACE(Export);
    EXPECT_FALSE(Element["ImageFilterName"].get<std::string>().empty());
    // All elements write to the same result name, so an old picture must not be there to be taken
    // for the new one.
    fs::remove(ResultPath());
    const ProgramTest::FRunResult Run = ProgramTest::RunProgram((Stage / "Ombrelia.exe").string(), {std::to_string(Number), Screenshot.string()});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Stderr;
    // Reading unchanged keeps the file's own depth and channels. A result with alpha or 16 bits
    // then fails the type check and is not quietly converted.
    const cv::Mat Result = cv::imread(ResultPath().string(), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(Result.type(), CV_8UC3);

    // An export missing from the table fails here with its name in the trace, where at() would
    // throw. A new kind of filter in the shipped list needs an entry in DirectCalls.
    ASSERT_EQ(DirectCalls().count(Export), 1u);
    // The clone gives the destination the source's size and type; the export then writes over its
    // pixels.
    cv::Mat Expected = Source.clone();
    fs::current_path(Stage);
    DirectCalls().at(Export)(Source, Expected, Element["Params"]);
    fs::current_path(Previous);
    // This norm is the largest difference in any channel of any pixel, so 0 means the two pictures
    // are identical.
    EXPECT_EQ(cv::norm(Result, Expected, cv::NORM_INF), 0);
    EXPECT_GT(cv::norm(Result, Source, cv::NORM_INF), 0) << "the filter changed nothing";
  }
  // The source is never touched.
  EXPECT_EQ(cv::norm(cv::imread(Screenshot.string(), cv::IMREAD_COLOR), RoomPicture(), cv::NORM_INF), 0);
}

} // namespace
