// Runs the real WebService program on a free loopback port with a temporary data folder and talks
// to it as the walk-through program does: pretty-printed JSON posts with key and action, the
// multipart picture upload, archive downloads unpacked with the real 7za.
#include "WebServiceProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using WebServiceTesting::Spawn;
using WebServiceTesting::WaitExit;

namespace
{
// Characters that must be escaped in a query string, to show the key survives the addresses.
const std::string TestKey = "test key|42|+&=";
// Used both in the upload body and in its Content-Type header; the server can find the parts only
// if the two agree.
const std::string Boundary = "----LumarelleUE4Client20150922ABS";
// The shipped catalogue. Tests compare replies with its files, and the test of broken catalogues
// works on copies of it.
const fs::path Catalogue = WEBSERVICE_CATALOGUE;

// Returns the bytes unchanged; a file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& Path)
{
  std::ifstream File(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

// The file is closed when the statement ends, so a program started next reads all of it.
void WriteBytes(const fs::path& Path, const std::string& Bytes)
{
  std::ofstream(Path, std::ios::binary) << Bytes;
}

// Escapes each byte that is not a letter or digit: "a+b" becomes "a%2Bb", where a bare plus could
// be read as a space. The loop takes bytes as unsigned because isalnum is undefined for negative
// values, which the bytes of non-ASCII text could otherwise be.
std::string Encode(const std::string& Text)
{
  std::string Out;
  char Hex[4];
  for (const unsigned char C : Text)
  {
    std::snprintf(Hex, sizeof(Hex), "%%%02X", C);
    Out += std::isalnum(C) ? std::string(1, static_cast<char>(C)) : std::string(Hex);
  }
  return Out;
}

// The whole upload body as the client frames it: no blank after the part headers' colons.
std::string UploadBody(const std::string& FileName, const std::string& Bytes)
{
  // The line break after the bytes belongs to the closing delimiter and not to the file, so a
  // server that stored it would return two bytes too many.
  return "--" + Boundary + "\r\n" + "Content-Disposition:form-data;name=\"file\";filename=\"" + FileName + "\"\r\n" +
         "Content-Type:application/octet-stream\r\n\r\n" + Bytes + "\r\n--" + Boundary + "--\r\n";
}

// Gives each test a server of its own on a free port, with an empty temporary folder. Helpers send
// requests through a new client each time, so no connection is carried from one request to the
// next. Data outlives a Restart, which is how tests check what was really stored.
class WebServiceTest : public testing::Test
{
protected:
  void SetUp() override
  {
    std::string Pattern = (fs::temp_directory_path() / "WebServiceTest-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string, so Temp can be set only afterwards.
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Temp = Pattern;
    // Only the path is set; the folder is not created here, so the server starts with a data
    // folder that does not exist yet.
    Data = Temp / "data";
    Start();
  }

  void TearDown() override
  {
    if (Server.IsRunning())
    {
      // Exit code 0 means the server handled SIGTERM and ended by itself; a process killed by that
      // signal would give 128 + 15 = 143. The folder is removed only after this, when the server
      // no longer writes to it.
      EXPECT_EQ(Stop(), 0) << "the server did not stop cleanly";
    }
    fs::remove_all(Temp);
  }

  // The port is read again after each start, since a restarted server may get another one. A
  // failed assertion leaves only this helper, but in SetUp it still keeps the test body from
  // running.
  void Start()
  {
    ASSERT_TRUE(Server.Start(WEBSERVICE_EXE, TestKey, Catalogue, Data)) << "first line: " << Server.FirstLine;
    Port = Server.GetPort();
  }

  int Stop() { return Server.Stop(); }

  // The old server has to be stopped first: the process object keeps a single process id, and a
  // second start would lose the first one.
  void Restart()
  {
    ASSERT_EQ(Stop(), 0);
    Start();
  }

  // Runs a further server that is expected to refuse to start, and returns its exit code.
  static int RunToExit(int OnPort, const fs::path& CatalogueDir, const fs::path& DataDir)
  {
    const pid_t Other = Spawn({WEBSERVICE_EXE, "--port", std::to_string(OnPort), "--catalogue", CatalogueDir.string(),
                               "--data", DataDir.string()},
                              {"WEBSERVICE_KEY=" + TestKey}, -1);
    int Status = 0;
    pid_t Done = 0;
    // A guard against a server that keeps running, not a speed check.
    for (int i = 0; i < 3000 && (Done = waitpid(Other, &Status, WNOHANG)) == 0; ++i)
    {
      usleep(10000);
    }
    // A server still running is killed and reaped, and counts as -1. So does one ended by a
    // signal, so neither can pass for a refusal with exit code 1.
    if (Done != Other)
    {
      kill(Other, SIGKILL);
      waitpid(Other, &Status, 0);
      return -1;
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(Port); }

  // A post as the client sends it: the payload's members, then key and action, tab-indented.
  httplib::Result Act(const std::string& Action, json Payload = json::object(), const std::string& Key = TestKey)
  {
    // The ordered JSON type keeps members in the order they were added, so key and action come
    // after the payload. The payload is taken by value and the caller's object stays as it was.
    Payload["key"] = Key;
    Payload["action"] = Action;
    return httplib::Client(Base()).Post("/api", Payload.dump(1, '\t'), "application/json; charset=utf-8");
  }

  // For requests that must succeed. An assertion that returns cannot be used in a function with a
  // result, so a failure is recorded and a null value returned; the status shows as -1 when no
  // reply came at all.
  json ActOk(const std::string& Action, json Payload = json::object())
  {
    const httplib::Result Result = Act(Action, std::move(Payload));
    if (!Result || Result->status != 200)
    {
      ADD_FAILURE() << Action << " failed: " << (Result ? Result->status : -1);
      return json();
    }
    return json::parse(Result->body);
  }

  httplib::Result Upload(const std::string& FileName, const std::string& Bytes, const std::string& Key = TestKey)
  {
    const std::string Body = UploadBody(FileName, Bytes);
    // The length counts the whole framed body, not just the picture.
    httplib::Headers Headers{{"Content-Length", std::to_string(Body.size())}};
    return httplib::Client(Base()).Post("/upload?key=" + Encode(Key), Headers, Body,
                                        "multipart/form-data; boundary=" + Boundary);
  }

  // Takes the path and query only; callers cut Base() off the full addresses the server hands out.
  httplib::Result Get(const std::string& PathAndQuery) { return httplib::Client(Base()).Get(PathAndQuery); }

  // The names come in no fixed order, and the uploads folder must exist, as the iterator throws
  // otherwise.
  std::vector<std::string> Uploads() const
  {
    std::vector<std::string> Names;
    for (const fs::directory_entry& Item : fs::directory_iterator(Data / "uploads"))
    {
      Names.push_back(Item.path().filename().string());
    }
    return Names;
  }

  fs::path Temp;
  fs::path Data;
  WebServiceTesting::FWebServiceProcess Server;
  int Port = 0;
};

// Gives the eleven parameters rising values, so two that were swapped would show. SceneParams(1.5)
// runs from ThinClouds 1.5 to HBAO 11.5.
json SceneParams(double Value)
{
  json Params = json::object();
  for (const char* Name : {"ThinClouds", "CloudsLight", "SkyGlobal_R", "SkyGlobal_G", "SkyGlobal_B", "SkyGlobal_A",
                           "Vignette", "Saturation", "Contrast", "Exposure", "HBAO"})
  {
    Params[Name] = Value;
    Value += 1.0;
  }
  return Params;
}

// One scene and one material. Numbers such as 0.30000001192092896 are single-precision values
// written out as doubles, so rounding on the way to the file or back would change them.
json SavedConfig()
{
  return json{{"Scenes", {{"DayTime", 14}, {"Weather", 2}}},
              {"Materials",
               {{{"ObjectName", "Floor_01"},
                 {"MaterialIndex", 0},
                 {"MaterialId", 101},
                 {"MaterialShowName", "橡木地板"},
                 {"MaterialName", "M_Floor_Oak"},
                 {"MaterialColor", "FF7F00FF"},
                 {"MaterialSaturation", 0.30000001192092896},
                 {"MaterialGray", 0},
                 {"MaterialCoarse", 1},
                 {"MaterialSize", 9.0100002288818359},
                 {"MaterialDirection", 0}}}}};
}
}  // namespace

TEST_F(WebServiceTest, MaterialListAnswersEachWayTheEditorAsks)
{
  struct FCase
  {
    int64_t ParentId;
    const char* CategoryName;
    int64_t ReplyParentId;
    std::vector<int64_t> Ids;
  };
  // The ids are compared as a sequence, so their order counts too. A request by name replies with
  // the id of the category it found: "木地板" sent with parent 0 answers 3. An unknown name answers 0
  // and an unknown id comes back as sent, both with an empty list.
  const FCase Cases[] = {
    {0, "", 0, {1, 2, 4, 5, 6, 106, 107, 108}},  // the editor opens: top-level categories, then materials
    {1, "", 1, {3, 103}},                        // a category tile: sub-categories, then materials
    {3, "", 3, {101, 102}},
    {0, "木地板", 3, {101, 102}},                // the same category chosen by name
    {4, "", 4, {7, 110, 111, 112, 113, 114, 115, 116}},
    {0, "复古砖", 7, {117, 118}},
    {0, "所有材质", 0, {101, 102, 103, 104, 105, 106, 107, 108, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122}},
    {0, "没有这个分类", 0, {}},
    {999, "", 999, {}},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(std::to_string(Case.ParentId) + " " + Case.CategoryName);
    const json Reply = ActOk("MaterialList", {{"ParentId", Case.ParentId}, {"CategoryName", Case.CategoryName}});
    EXPECT_EQ(Reply["ParentId"], Case.ReplyParentId);
    std::vector<int64_t> Ids;
    for (const json& Entry : Reply["Materials"])
    {
      Ids.push_back(Entry["MaterialId"].get<int64_t>());
    }
    EXPECT_EQ(Ids, Case.Ids);
  }

  const json Floor = ActOk("MaterialList", {{"ParentId", 1}, {"CategoryName", ""}})["Materials"];
  // A category has type 0 and an empty MaterialName, a material has type 1 and its asset name.
  // Ordered JSON objects also compare the order of their members.
  EXPECT_EQ(Floor[0], json({{"MaterialShowName", "木地板"}, {"Type", 0}, {"MaterialId", 3}, {"MaterialName", ""}}));
  EXPECT_EQ(Floor[1], json({{"MaterialShowName", "白色大理石"}, {"Type", 1}, {"MaterialId", 103},
                            {"MaterialName", "M_Floor_Marble"}}));
}

TEST_F(WebServiceTest, IconComesAsTheJpegBytes)
{
  const httplib::Result Icon = Act("DownloadMaterialIcon", {{"Id", 101}, {"Rand", 7}});
  ASSERT_TRUE(Icon);
  EXPECT_EQ(Icon->status, 200);
  EXPECT_EQ(Icon->get_header_value("Content-Type"), "image/jpeg");
  EXPECT_EQ(Icon->body, ReadBytes(Catalogue / "icons" / "101.jpg"));
  // These three bytes open a JPEG file. Checking them as well catches a catalogue file that is
  // served faithfully but is no JPEG.
  EXPECT_EQ(Icon->body.substr(0, 3), "\xFF\xD8\xFF");

  // A category or unknown id has no icon: an error code, so the client stores nothing.
  for (const int64_t Id : {3, 999})
  {
    // Id 3 is a category and 999 does not exist; both get the same answer.
    const httplib::Result Missing = Act("DownloadMaterialIcon", {{"Id", Id}, {"Rand", 8}});
    ASSERT_TRUE(Missing);
    EXPECT_EQ(Missing->status, 404) << Id;
  }
}

TEST_F(WebServiceTest, ArchiveDownloadUnpacksIntoTheMaterialAsset)
{
  const json Url = ActOk("DownloadMaterialUrl", {{"Id", 104}, {"loaclid", 3}, {"RequestId", 0}});
  const std::string FileUrl = Url["FileUrl"];
  ASSERT_EQ(FileUrl.rfind(Base() + "/", 0), 0u) << FileUrl;

  // What is left after the base is the path with its query. That query already carries the key, so
  // nothing is added to it.
  const httplib::Result Archive = Get(FileUrl.substr(Base().size()));
  ASSERT_TRUE(Archive);
  ASSERT_EQ(Archive->status, 200);
  EXPECT_EQ(Url["FileSize"], Archive->body.size());

  const fs::path ArchiveFile = Temp / "12345.temp";
  WriteBytes(ArchiveFile, Archive->body);
  const fs::path MatDir = Temp / "Content" / "mat";
  // The -o switch takes the folder without a space between, and -aoa overwrites existing files
  // without asking, which would otherwise wait for an answer.
  const pid_t Unpacker = Spawn({SEVEN_ZA, "x", ArchiveFile.string(), "-o" + MatDir.string(), "-aoa"}, {}, -1);
  // Must hold before the wait: with -1, waitpid would accept any child, and the test's server is
  // one.
  ASSERT_GT(Unpacker, 0);
  ASSERT_EQ(WaitExit(Unpacker), 0);

  // The asset in the layer's material format: scalar, vector and texture parameters.
  const json Asset = json::parse(ReadBytes(MatDir / "M_Wall_Paint.json"));
  EXPECT_EQ(Asset["Kind"], "Material");
  for (const char* Parameter : {"sel", "BaseMap_D", "BaseMap_In", "NormalIntensity", "UvScale", "UvRota"})
  {
    EXPECT_TRUE(Asset["ScalarParameters"][Parameter].is_number()) << Parameter;
  }
  EXPECT_EQ(Asset["ScalarParameters"]["sel"], 0);
  EXPECT_EQ(Asset["VectorParameters"]["BaseColor"].size(), 4u);
  // The parameter names the texture by its game path; the picture itself lies beside the asset as
  // T_Wall_Paint_D.png, checked below.
  EXPECT_EQ(Asset["TextureParameters"]["BaseMap"], "/Game/mat/T_Wall_Paint_D");
  EXPECT_FALSE(Asset.contains("Parameters"));
  EXPECT_FALSE(Asset.contains("Textures"));
  EXPECT_EQ(ReadBytes(MatDir / "T_Wall_Paint_D.png").substr(0, 8), "\x89PNG\r\n\x1A\n");

  // No archive for an unknown material: the reply the client reports as a failed download.
  EXPECT_EQ(ActOk("DownloadMaterialUrl", {{"Id", 999}, {"loaclid", 0}, {"RequestId", 0}}),
            json({{"FileSize", 0}, {"FileUrl", ""}}));
}

// Every listed material has its icon and an archive whose asset names textures the archive holds.
TEST_F(WebServiceTest, EveryMaterialHasItsIconAndArchive)
{
  const json All = ActOk("MaterialList", {{"ParentId", 0}, {"CategoryName", "所有材质"}})["Materials"];
  // Keeps the loop from passing on an empty or shortened list.
  ASSERT_GE(All.size(), 20u);
  for (const json& Entry : All)
  {
    const std::string Name = Entry["MaterialName"];
    SCOPED_TRACE(Name);
    const httplib::Result Icon = Act("DownloadMaterialIcon", {{"Id", Entry["MaterialId"]}, {"Rand", 1}});
    ASSERT_TRUE(Icon);
    EXPECT_EQ(Icon->status, 200);
    EXPECT_EQ(Icon->body.substr(0, 3), "\xFF\xD8\xFF");
    // The archive is taken straight from the catalogue here, because the download has a test of
    // its own.
    const fs::path Archive = Catalogue / "archives" / (Name + ".7z");
    ASSERT_TRUE(fs::is_regular_file(Archive));
    // Each material is unpacked into its own folder, so a texture from another archive cannot
    // stand in for a missing one.
    const fs::path Out = Temp / "unpacked" / Name;
    const pid_t Unpacker = Spawn({SEVEN_ZA, "x", Archive.string(), "-o" + Out.string(), "-bso0", "-bsp0"}, {}, -1);
    ASSERT_GT(Unpacker, 0);
    ASSERT_EQ(WaitExit(Unpacker), 0);
    const json Asset = json::parse(ReadBytes(Out / (Name + ".json")));
    ASSERT_TRUE(Asset["TextureParameters"].is_object());
    for (const auto& [Role, Path] : Asset["TextureParameters"].items())
    {
      // Cuts off the game folder: "/Game/mat/T_Wall_Paint_D" leaves "T_Wall_Paint_D", and the file
      // adds ".png".
      const std::string Texture = Path.get<std::string>().substr(std::string("/Game/mat/").size());
      EXPECT_TRUE(fs::is_regular_file(Out / (Texture + ".png"))) << Role;
    }
  }
}

TEST_F(WebServiceTest, SavedConfigurationReadsBack)
{
  const json Categories = json::array({"所有材质", "地板", "墙面", "瓷砖", "布艺", "金属"});
  // Before anything is saved the reply holds just the category names, which the server adds by
  // itself.
  EXPECT_EQ(ActOk("ReadConfig"), json({{"MaterialCategory", Categories}}));

  EXPECT_EQ(ActOk("SaveConfig", SavedConfig()), json({{"status", 1}}));
  json Expected = SavedConfig();
  Expected["MaterialCategory"] = Categories;
  EXPECT_EQ(ActOk("ReadConfig"), Expected);  // without the request's key and action

  // A malformed save is refused and changes nothing.
  for (const json& Bad : {json{{"Scenes", {{"DayTime", 9}}}}, json{{"Scenes", 1}, {"Materials", json::array()}},
                          json{{"Scenes", json::object()}, {"Materials", {1, 2}}}})
  {
    // The three bodies lack Materials, give a number for Scenes, and list numbers where material
    // objects belong.
    const httplib::Result Refused = Act("SaveConfig", Bad);
    ASSERT_TRUE(Refused);
    EXPECT_EQ(Refused->status, 400) << Bad.dump();
    EXPECT_EQ(json::parse(Refused->body)["status"], 0);
  }
  EXPECT_EQ(ActOk("ReadConfig"), Expected);
}

TEST_F(WebServiceTest, SceneParametersReadBackExactly)
{
  EXPECT_EQ(ActOk("ReadData"), json({{"status", 0}}));  // nothing stored: nothing to load

  const json Params = SceneParams(0.10000000149011612);
  EXPECT_EQ(ActOk("SaveData", Params), json({{"status", 1}}));
  // The reply has status 2 and the eleven parameters when there is something to load, against
  // status 0 alone before the first save.
  json Expected{{"status", 2}};
  Expected.update(Params);
  EXPECT_EQ(ActOk("ReadData"), Expected);

  json Incomplete = SceneParams(5);
  // One missing parameter refuses the whole save, and the values stored before stay as they were.
  Incomplete.erase("HBAO");
  const httplib::Result Refused = Act("SaveData", Incomplete);
  ASSERT_TRUE(Refused);
  EXPECT_EQ(Refused->status, 400);
  EXPECT_EQ(ActOk("ReadData"), Expected);
}

TEST_F(WebServiceTest, UploadIsStoredByteForByteAndFiled)
{
  std::string Bytes("\x89PNG\r\n\x1A\n", 8);
  // A zero byte early on would cut the picture short wherever it was handled as a C string.
  Bytes += '\0';
  // Framing look-alikes (though never the whole delimiter, which no part may hold).
  Bytes += "\r\n--" + Boundary.substr(0, 20) + "\r\n\r\n--\r\n\xFF\xFE";
  for (int i = 0; i < 70000; ++i)
  {
    // A repeating pattern that runs through all values from 0 to 250, as 31 and 251 share no
    // factor. A lost, doubled or moved block would break it.
    Bytes += static_cast<char>(i * 31 % 251);
  }
  const httplib::Result Reply = Upload("HighresScreenshot00007.png", Bytes);
  ASSERT_TRUE(Reply);
  ASSERT_EQ(Reply->status, 200) << Reply->body;
  const json Uploaded = json::parse(Reply->body);
  EXPECT_EQ(Uploaded["status"], "ok");
  // Stored files get a running number of six digits before their name, so two uploads of the same
  // name do not collide.
  EXPECT_EQ(Uploaded["url"], Base() + "/uploads/000001-HighresScreenshot00007.png");
  const std::string Stored = ReadBytes(Data / "uploads" / "000001-HighresScreenshot00007.png");
  // Compared inside EXPECT_TRUE so that a failure prints the sizes and not 70,000 binary bytes.
  EXPECT_TRUE(Stored == Bytes) << "stored " << Stored.size() << " bytes of " << Bytes.size();

  EXPECT_EQ(ActOk("SaveScreenshot", {{"url", Uploaded["url"]}}), json({{"status", 1}}));
  EXPECT_EQ(ActOk("SaveFullview", {{"url", Uploaded["url"]}}), json({{"status", 1}, {"aid", 1}}));

  const json Second = json::parse(Upload("全景.png", "jpeg bytes")->body);
  // The two characters take three bytes each in UTF-8, and each byte becomes one underscore, hence
  // six.
  EXPECT_EQ(Second["url"], Base() + "/uploads/000002-______.png");  // non-ASCII letters made safe
  EXPECT_EQ(ActOk("SaveFullview", {{"url", Second["url"]}})["aid"], 2);
  EXPECT_EQ(ActOk("SaveFullview", {{"url", Uploaded["url"]}})["aid"], 1);  // filed once

  // An empty picture (the client's unreadable file) is not stored.
  const httplib::Result Empty = Upload("HighresScreenshot00008.png", "");
  ASSERT_TRUE(Empty);
  EXPECT_EQ(Empty->status, 400);
  EXPECT_EQ(json::parse(Empty->body)["status"], "error");
  // Two pictures were stored before the empty one was refused, and the count has not grown.
  EXPECT_EQ(Uploads().size(), 2u);
}

TEST_F(WebServiceTest, WrongKeyIsRefusedEverywhere)
{
  for (const char* Action : {"MaterialList", "DownloadMaterialIcon", "DownloadMaterialUrl", "ReadConfig", "SaveConfig",
                             "SaveScreenshot", "SaveFullview", "ReadData", "SaveData"})
  {
    // Besides a wrong and an empty key, these are the right key with one character too many and
    // with its first one missing, which a comparison of only a part would let through.
    for (const std::string& Key : {std::string("wrong"), std::string(), TestKey + "x", TestKey.substr(1)})
    {
      const httplib::Result Refused = Act(Action, {{"Id", 101}}, Key);
      ASSERT_TRUE(Refused);
      // The payload holds just an Id, which is no valid save. Getting 403 and not 400 shows that
      // the key is checked before the content.
      EXPECT_EQ(Refused->status, 403) << Action << " with key '" << Key << "'";
    }
  }
  const httplib::Result NoKey = httplib::Client(Base()).Post("/api", R"({"action":"ReadConfig"})", "application/json");
  ASSERT_TRUE(NoKey);
  EXPECT_EQ(NoKey->status, 403);

  // The local result hides the member function of the same name, hence the call through this.
  const httplib::Result Upload = this->Upload("a.png", "bytes", "wrong");
  ASSERT_TRUE(Upload);
  EXPECT_EQ(Upload->status, 403);
  EXPECT_TRUE(Uploads().empty());

  const std::string FileUrl = ActOk("DownloadMaterialUrl", {{"Id", 101}, {"loaclid", 0}, {"RequestId", 0}})["FileUrl"];
  // Takes the part between the base and the question mark, which drops the valid key from the
  // address.
  const std::string ArchivePath = FileUrl.substr(Base().size(), FileUrl.find('?') - Base().size());
  for (const std::string& Query : {std::string(), std::string("?key=wrong")})
  {
    const httplib::Result Refused = Get(ArchivePath + Query);
    ASSERT_TRUE(Refused);
    EXPECT_EQ(Refused->status, 403) << Query;
  }
}

TEST_F(WebServiceTest, SavedDataSurvivesARestart)
{
  ActOk("SaveConfig", SavedConfig());
  ActOk("SaveData", SceneParams(1.5));
  const json Uploaded = json::parse(Upload("HighresScreenshot00001.png", "first")->body);
  ActOk("SaveFullview", {{"url", Uploaded["url"]}});

  // The port may change here. Base() gives the new address from now on, while the one in Uploaded
  // still names the old server.
  Restart();

  json Config = ActOk("ReadConfig");
  // The category list is added by the server when reading and was not part of what was saved.
  Config.erase("MaterialCategory");
  EXPECT_EQ(Config, SavedConfig());
  EXPECT_EQ(ActOk("ReadData")["HBAO"], 11.5);
  const json Next = json::parse(Upload("HighresScreenshot00001.png", "second")->body);
  // The count goes on after a restart: the same file name gets number 2 and does not replace the
  // first picture.
  EXPECT_EQ(Next["url"], Base() + "/uploads/000002-HighresScreenshot00001.png");
  EXPECT_EQ(ActOk("SaveFullview", {{"url", Next["url"]}})["aid"], 2);
  EXPECT_EQ(ActOk("SaveFullview", {{"url", Uploaded["url"]}})["aid"], 1);  // address of the earlier run
  EXPECT_EQ(ReadBytes(Data / "uploads" / "000001-HighresScreenshot00001.png"), "first");
}

TEST_F(WebServiceTest, APortInUseIsNotShared)
{
  // The fixture's server holds this port. The second server gets a data folder of its own, so the
  // port is all they could clash over.
  EXPECT_EQ(RunToExit(Port, Catalogue, Temp / "second"), 1);
}

TEST_F(WebServiceTest, ABrokenCatalogueStopsTheStart)
{
  const json Good = json::parse(ReadBytes(Catalogue / "catalogue.json"));
  struct FCase
  {
    const char* What;
    // Each case either edits the parsed catalogue or removes one file; Break then does nothing, or
    // RemovedFile is null.
    std::function<void(json&)> Break;
    const char* RemovedFile;
  };
  // Id 1 belongs to a category, so the second case shows that materials and categories share one
  // set of ids. The fourth gives the first category a parent that comes later in the list, which
  // the load order does not allow.
  const FCase Cases[] = {
    {"a material name that is a path", [](json& C) { C["Materials"][0]["Name"] = "../M_Floor_Oak"; }, nullptr},
    {"an id used twice", [](json& C) { C["Materials"][1]["Id"] = 1; }, nullptr},
    {"a category name used twice", [](json& C) { C["Categories"][1]["ShowName"] = "地板"; }, nullptr},
    {"a parent not listed before", [](json& C) { C["Categories"][0]["ParentId"] = 3; }, nullptr},
    {"a missing archive", [](json&) {}, "archives/M_Wall_Brick.7z"},
    {"a missing icon", [](json&) {}, "icons/103.jpg"},
  };
  for (const FCase& Case : Cases)
  {
    const fs::path Broken = Temp / "broken";
    // Starts each case from a complete copy, so the fault of one case does not carry over to the
    // next.
    fs::remove_all(Broken);
    fs::copy(Catalogue, Broken, fs::copy_options::recursive);
    json Changed = Good;
    Case.Break(Changed);
    WriteBytes(Broken / "catalogue.json", Changed.dump());
    if (Case.RemovedFile)
    {
      fs::remove(Broken / Case.RemovedFile);
    }
    // Port 0 takes any free port, so the refusal cannot come from a port in use. A server that
    // accepted the catalogue would run on and return -1.
    EXPECT_EQ(RunToExit(0, Broken, Temp / "unused"), 1) << Case.What;
  }
}

TEST_F(WebServiceTest, PathsFromRequestsStayInsideTheirFolders)
{
  // Makes sure that config.json exists, so the 404 below cannot mean that there was simply no such
  // file.
  ActOk("SaveConfig", SavedConfig());
  // The key is the right one, so a refusal is about the path and would not come out as 403.
  const std::string KeyQuery = "?key=" + Encode(TestKey);
  for (const char* Path : {"/materials/../catalogue.json", "/materials/%2e%2e%2fcatalogue.json",
                                  "/materials/..%2F..%2Fetc%2Fpasswd.7z", "/materials/M_Floor_Oak.7z",
                                  "/archives/M_Floor_Oak.7z", "/icons/101.jpg", "/catalogue.json",
                                  "/uploads/../config.json", "/config.json"})
  {
    const httplib::Result Refused = Get(Path + KeyQuery);
    ASSERT_TRUE(Refused);
    EXPECT_EQ(Refused->status, 404) << Path;
  }

  for (const char* Name : {"../../evil.png", "..\\..\\evil.png", "/tmp/evil.png", "..", ".hidden"})
  {
    const json Stored = json::parse(Upload(Name, "x")->body);
    // Cuts off the address up to the uploads folder, which leaves the name the server chose for
    // the file.
    const std::string File = std::string(Stored["url"]).substr((Base() + "/uploads/").size());
    EXPECT_EQ(File.find('/'), std::string::npos) << Name;
    EXPECT_TRUE(fs::is_regular_file(Data / "uploads" / File)) << Name;
  }
  // From the uploads folder, one step up would lead to the data folder and two steps, as in
  // "../../evil.png", to Temp.
  EXPECT_FALSE(fs::exists(Data / "evil.png"));
  EXPECT_FALSE(fs::exists(Temp / "evil.png"));

  for (const std::string& Url : {Base() + "/uploads/../config.json", Base() + "/uploads/", Base() + "/uploads/..",
                                 Base() + "/uploads/%2e%2e%2fconfig.json", std::string("config.json")})
  {
    // An address has to name a file directly in this server's uploads folder. These climb out of
    // it, name no file, or have no base.
    const httplib::Result Refused = Act("SaveScreenshot", {{"url", Url}});
    ASSERT_TRUE(Refused);
    EXPECT_EQ(Refused->status, 400) << Url;
  }
}

TEST_F(WebServiceTest, MalformedRequestsAreRefused)
{
  httplib::Client Client(Base());
  struct FCase
  {
    std::string Body;
    int Code;
  };
  // An Id sent as text, a missing Id and a number for the url are all refused, so types are not
  // converted. The last body pads a valid request with 9 MiB (9,437,184 characters) and fails on
  // size alone, hence 413.
  const FCase Cases[] = {
    {"not json", 400},
    {R"(["MaterialList"])", 400},
    {json{{"key", TestKey}, {"action", "DeleteEverything"}}.dump(), 400},
    {json{{"key", TestKey}, {"action", "DownloadMaterialIcon"}, {"Id", "101"}}.dump(), 400},
    {json{{"key", TestKey}, {"action", "DownloadMaterialUrl"}}.dump(), 400},
    {json{{"key", TestKey}, {"action", "SaveScreenshot"}, {"url", 5}}.dump(), 400},
    {json{{"key", TestKey}, {"action", "MaterialList"}, {"Pad", std::string(9u << 20, 'x')}}.dump(), 413},
  };
  for (const FCase& Case : Cases)
  {
    const httplib::Result Result = Client.Post("/api", Case.Body, "application/json; charset=utf-8");
    ASSERT_TRUE(Result);
    EXPECT_EQ(Result->status, Case.Code) << Case.Body.substr(0, 80);
    EXPECT_EQ(json::parse(Result->body, nullptr, false)["status"], 0);
  }
  // The key is right, so this refusal is about a body that is not framed as multipart.
  const httplib::Result NotMultipart = Client.Post("/upload?key=" + Encode(TestKey), "raw", "image/png");
  ASSERT_TRUE(NotMultipart);
  EXPECT_EQ(NotMultipart->status, 400);
}

namespace
{
// A SaveConfig body whose Scenes holds Inner nested Levels deep in arrays.
std::string NestedSave(int Levels, const std::string& Inner)
{
  // Built as text, because a JSON tree nested this deep would strain the test's own stack.
  // NestedSave(2, "1") gives Scenes the value {"a":[[1]]}. The key goes through dump() to be
  // quoted and escaped.
  std::string Body = R"({"key":)" + json(TestKey).dump() + R"(,"action":"SaveConfig","Materials":[],"Scenes":{"a":)";
  Body.append(static_cast<size_t>(Levels), '[');
  Body += Inner;
  Body.append(static_cast<size_t>(Levels), ']');
  return Body + "}}";
}
}  // namespace

// Nesting that would overflow the stack when the tree is copied is refused on every action, and a
// small body that would be stored as a huge indented file is refused too; neither stores anything.
TEST_F(WebServiceTest, DeepOrSwellingBodiesAreRefusedAndStoreNothing)
{
  ActOk("SaveConfig", SavedConfig());
  // Taken before the refused requests and compared byte for byte after them, so even a rewrite
  // with other spacing would show.
  const std::string Stored = ReadBytes(Data / "config.json");
  std::string Zeros;
  // Gives 1.5 million zeros with commas between, about 3 MB. Indented 500 levels deep at just one
  // character a level, the same values would take more than 750 MB.
  for (int i = 0; i < 1500000; ++i)
  {
    Zeros += i ? ",0" : "0";
  }
  httplib::Client Client(Base());
  Client.set_read_timeout(60);
  struct FCase
  {
    std::string What;
    std::string Body;
    int Code;
  };
  // Too much depth gives 400 and too much stored text 413. The third case uses an action that only
  // reads, so the depth limit is shown not to belong to saving alone.
  const FCase Cases[] = {
    {"100,000 levels", NestedSave(100000, ""), 400},
    {"20,000 levels", NestedSave(20000, ""), 400},
    {"a list of 20,000 levels", R"({"key":)" + json(TestKey).dump() + R"(,"action":"MaterialList","x":)" +
                                  std::string(20000, '[') + std::string(20000, ']') + "}",
     400},
    {"1.5 million values 500 levels down", NestedSave(500, Zeros), 413},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.What);
    const httplib::Result Refused = Client.Post("/api", Case.Body, "application/json; charset=utf-8");
    ASSERT_TRUE(Refused);
    EXPECT_EQ(Refused->status, Case.Code);
    EXPECT_EQ(json::parse(Refused->body, nullptr, false)["status"], 0);
  }
  EXPECT_EQ(ReadBytes(Data / "config.json"), Stored);
  // Nesting within the bound is stored as it came.
  const httplib::Result Kept = Client.Post("/api", NestedSave(400, "1"), "application/json");
  ASSERT_TRUE(Kept);
  EXPECT_EQ(Kept->status, 200);
  const json Read = ActOk("ReadConfig");
  // dump() without indentation writes no spaces, so 400 brackets on each side of the 1 show that
  // no level was lost.
  EXPECT_EQ(Read["Scenes"]["a"].dump(), std::string(400, '[') + "1" + std::string(400, ']'));
}

// Clients that send their request a byte at a time are cut off at the header deadline and never
// hold every worker: a normal request is answered meanwhile.
TEST_F(WebServiceTest, TricklingClientsDoNotStarveOthers)
{
  constexpr int SlowClients = 40;
  std::vector<int> Sockets;
  for (int i = 0; i < SlowClients; ++i)
  {
    // Plain sockets are used because the HTTP client offers no way to send its headers one byte at
    // a time.
    const int Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(static_cast<uint16_t>(Port));
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
    Sockets.push_back(Socket);
  }
  std::atomic<bool> bStop{false};
  std::thread Trickle([&] {
    // There is no blank line at the end, so the headers stay incomplete. The first 160 bytes, all
    // that is ever sent, stop inside the X-Slow value.
    const std::string Request = "POST /api HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(1000, 'a');
    // Bounded: a byte per client every 250 ms for at most 40 s.
    for (size_t At = 0; At < Request.size() && At < 160 && !bStop; ++At)
    {
      for (const int Socket : Sockets)
      {
        // The server is expected to close these sockets while sending goes on. The flag keeps that
        // from raising SIGPIPE, which would end the test process, and the result is ignored for
        // the same reason.
        send(Socket, &Request[At], 1, MSG_NOSIGNAL);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  });
  // Gives the slow clients time to send their first bytes before the normal request joins them.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  httplib::Client Client(Base());
  Client.set_read_timeout(15);  // a guard far above the header deadline, not a speed check
  const httplib::Result Normal =
    Client.Post("/api", json{{"key", TestKey}, {"action", "ReadData"}}.dump(), "application/json");
  // An expectation and not an assertion: returning here would destroy a thread that is still
  // joinable, which ends the whole process. The same holds for every line up to the join.
  EXPECT_TRUE(Normal && Normal->status == 200);

  // Every slow connection is closed by the server (after an error reply, or without one) well
  // before the bytes would have run out.
  int Closed = 0;
  // One deadline for all sockets together, 20 seconds from here and so well inside the 40 seconds
  // the bytes could last.
  const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const auto MillisecondsLeft = [&] {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(GiveUp - std::chrono::steady_clock::now());
    // Held at 0 or above, because poll takes a negative timeout as waiting without end.
    return static_cast<int>(std::max<int64_t>(0, Left.count()));
  };
  for (const int Socket : Sockets)
  {
    pollfd Poll{Socket, POLLIN, 0};
    char Reply[256];
    while (poll(&Poll, 1, MillisecondsLeft()) == 1)
    {
      // Bytes of an error reply are read and dropped, and the loop polls again. Zero means the
      // server closed the connection and a negative result that it was reset; both count as
      // closed.
      if (recv(Socket, Reply, sizeof(Reply), 0) <= 0)
      {
        ++Closed;
        break;
      }
    }
  }
  EXPECT_EQ(Closed, SlowClients);
  // Set before the join, which would otherwise wait for the remaining bytes to be sent.
  bStop = true;
  Trickle.join();
  // Closed only after the thread has ended, since it sends on these descriptors until then.
  for (const int Socket : Sockets)
  {
    close(Socket);
  }
}

namespace
{
// The bytes of the first "data:<type>;base64," picture in Page, and its type.
std::pair<std::string, std::string> EmbeddedPicture(const std::string& Page)
{
  const size_t Start = Page.find("src=\"data:");
  const size_t Comma = Page.find(";base64,", Start);
  const size_t End = Page.find('"', Comma);
  // A search that starts from "not found" finds nothing either, so the three results can be
  // checked together. The pair returned holds two empty strings.
  if (Start == std::string::npos || Comma == std::string::npos || End == std::string::npos)
  {
    return {};
  }
  // The text src="data: is 10 characters long, so the type starts there and runs up to the
  // semicolon; the data begins 8 characters after that, past ";base64,".
  const std::string Type = Page.substr(Start + 10, Comma - Start - 10);
  const std::string Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string Bytes;
  uint32_t Bits = 0;
  int Count = 0;
  for (size_t At = Comma + 8; At < End && Page[At] != '='; ++At)
  {
    // Each character adds six bits, and a byte is taken from the top as soon as eight are there.
    // For "/9j/" the count goes 6, 12 to 4, 10 to 2, 8 to 0, which yields the bytes FF, D8 and FF.
    // Older bits run out at the top of Bits and the mask below drops the rest.
    Bits = (Bits << 6) | static_cast<uint32_t>(Alphabet.find(Page[At]));
    if ((Count += 6) >= 8)
    {
      Count -= 8;
      Bytes += static_cast<char>((Bits >> Count) & 0xFF);
    }
  }
  return {Type, Bytes};
}
}  // namespace

// The pages a browser opens without the key: the panorama and its detail page name pid and aid
// and show the picture filed under aid; anything else is a plain "not found".
TEST_F(WebServiceTest, PanoramaPagesShowThePictureFiledUnderTheirAid)
{
  // The picture begins like a JPEG but is uploaded under a .png name. The page must call it
  // image/jpeg, so the type has to come from the bytes.
  std::string Jpeg("\xFF\xD8\xFF\xE0", 4);
  for (int i = 0; i < 5000; ++i)
  {
    Jpeg += static_cast<char>(i * 7 % 256);
  }
  const json First = json::parse(Upload("HighresScreenshot00001.png", "first picture")->body);
  const json Second = json::parse(Upload("HighresScreenshot00002.png", Jpeg)->body);
  EXPECT_EQ(ActOk("SaveFullview", {{"url", First["url"]}})["aid"], 1);
  EXPECT_EQ(ActOk("SaveFullview", {{"url", Second["url"]}})["aid"], 2);

  for (const char* Path : {"/plates/ue4", "/plates/Ue4Detail"})
  {
    SCOPED_TRACE(Path);
    const httplib::Result Page = Get(std::string(Path) + "?pid=1001&aid=2");
    ASSERT_TRUE(Page);
    EXPECT_EQ(Page->status, 200);
    EXPECT_EQ(Page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(Page->body.find("<span id=\"pid\">1001</span>"), std::string::npos);
    EXPECT_NE(Page->body.find("<span id=\"aid\">2</span>"), std::string::npos);
    // Compares the type and all decoded bytes, so the picture in the page is exactly the one filed
    // as aid 2.
    EXPECT_EQ(EmbeddedPicture(Page->body), std::make_pair(std::string("image/jpeg"), Jpeg));

    // A pid is shown as text, never as markup.
    const httplib::Result Odd = Get(std::string(Path) + "?pid=" + Encode("p&q <b>x</b>") + "&aid=1");
    ASSERT_TRUE(Odd);
    EXPECT_EQ(Odd->status, 200);
    EXPECT_NE(Odd->body.find("<span id=\"pid\">p&amp;q &lt;b&gt;x&lt;/b&gt;</span>"), std::string::npos) << Odd->body;
    // Only the bytes are compared, since this upload was plain text and not a picture.
    EXPECT_EQ(EmbeddedPicture(Odd->body).second, "first picture");

    // Two pictures are filed, so 3 is the first free aid. The others are zero, negative, a number
    // followed by a letter, absent, and a value too large for 32 bits.
    for (const std::string Query : {"?pid=1001&aid=3", "?pid=1001&aid=0", "?pid=1001&aid=-1", "?pid=1001&aid=1x",
                                    "?pid=1001", "", "?aid=99999999999"})
    {
      SCOPED_TRACE(Query);
      const httplib::Result Missing = Get(Path + Query);
      ASSERT_TRUE(Missing);
      EXPECT_EQ(Missing->status, 404);
      EXPECT_NE(Missing->body.find("not found"), std::string::npos);
      // The error page must not carry a picture either.
      EXPECT_EQ(Missing->body.find("data:"), std::string::npos);
    }
  }

  // The help page is asked for without a key as well.
  const httplib::Result Help = Get("/helpercenter.html");
  ASSERT_TRUE(Help);
  EXPECT_EQ(Help->status, 200);
  EXPECT_EQ(Help->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(Help->body.find("<html"), std::string::npos);
}
