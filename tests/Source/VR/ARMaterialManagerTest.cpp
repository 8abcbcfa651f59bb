// The material manager against the real web-service stand-in on a free loopback port, in a
// temporary content folder: the request envelope read back from each request's own body, the
// picture upload and its filing, downloads, the material list and icons, and the saved scene
// configuration on the demo room.
#include "ARMaterialManager.h"

#include "Async/TaskGraph.h"
#include "Brushes/SlateDynamicImageBrush.h"
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Fixtures/GameContentFixture.h"
#include "GameStatics.h"
#include "HttpModule.h"
#include "IImageWrapperModule.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Paths.h"
#include "SEditorBox.h"
#include "SHUDWidget.h"
#include "Script/ScriptRegistry.h"
#include "LogCapture.h"
#include "Fixtures/StepUntil.h"
#include "Fixtures/TestFiles.h"
#include "Fixtures/TestPicture.h"
#include "SlateTestDriver.h"
#include "Templates/UniquePtr.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"
#include "VRPlayerController.h"
#include "Widgets/Images/SImage.h"
#include "../../Programs/WebService/WebServiceProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace
{
// The space and the bars make this key unfit for a query string as it stands, so the upload
// address takes it through Encode, while the JSON requests carry it unchanged.
const std::string Key = "test key|7|x";
const fs::path Catalogue = WEBSERVICE_CATALOGUE;

std::string Utf8(const FString& Text)
{
  return ToUtf8(Text);
}

// The length goes in explicitly, so zero bytes inside a picture or an archive survive the copy.
std::string Bytes(const TArray<uint8>& Array)
{
  return std::string(reinterpret_cast<const char*>(Array.GetData()), static_cast<size_t>(Array.Num()));
}

// Percent-encodes text for a query value. Letters and digits stay and any other byte becomes % and
// two hex digits, so a space turns into %20 and '|' into %7C. Going byte by byte also splits a
// UTF-8 character into its separate bytes.
std::string Encode(const std::string& Text)
{
  std::string Out;
  // Room for '%', two hex digits and the terminating zero.
  char Hex[4];
  // The loop variable is unsigned because isalnum is undefined for negative values, which bytes
  // above 127 would be where char is signed.
  for (const unsigned char C : Text)
  {
    std::snprintf(Hex, sizeof(Hex), "%%%02X", C);
    Out += std::isalnum(C) ? std::string(1, static_cast<char>(C)) : std::string(Hex);
  }
  return Out;
}

/** Pumps the game-thread queue until Done holds; the limit guards against a hang. */
bool PumpUntil(const std::function<bool()>& Done, std::chrono::seconds Limit = std::chrono::seconds(30))
{
  // Completions are delivered while the queue is pumped, so a test that merely slept would not see
  // them. With a condition that stays false the call becomes a fixed wait of Limit, which several
  // tests use to give an unwanted reply time to show itself.
  return StepUntil(Done, [] { FGameThreadTasks::Pump(); }, std::chrono::milliseconds(1), Limit);
}

/** The log lines of one category while it lives. */
class FCategoryLog : public FLogCapture
{
public:
  explicit FCategoryLog(const char* Category) : FLogCapture(Category) {}
  int Count(const std::string& Line) const { return FLogCapture::Count(Line, true); }
};

/** What one completion saw. */
struct FCompletion
{
  // Counted rather than flagged, so a completion that fires twice can be told from one that fires
  // once.
  int Calls = 0;
  bool bInsideCall = false;
  bool bSucceeded = false;
  bool bHasResponse = false;
  // 0 stands for no response at all, which no HTTP status uses.
  int32 Code = 0;
  // The request's own body, read back from the request object and not from what the test passed
  // in.
  std::string Sent;
  std::string ContentType;
  std::string ContentLength;
  std::string Received;
};

// One record shared by the tests, since the completions bound to it are plain functions without a
// context. It has to be reset before each request: WaitForCompletion looks only for Calls above 0
// and would return at once on an old result.
FCompletion GCompletion;
bool GInsideCall = false;

// Copies everything out of the request and the response into GCompletion, so the checks after the
// wait need neither object. A missing response leaves Code at 0 and Received empty.
void RecordCompletion(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded)
{
  ++GCompletion.Calls;
  GCompletion.bInsideCall = GInsideCall;
  GCompletion.bSucceeded = bSucceeded;
  GCompletion.bHasResponse = Response.IsValid();
  GCompletion.Code = Response.IsValid() ? Response->GetResponseCode() : 0;
  GCompletion.Received = Response.IsValid() ? Bytes(Response->GetContent()) : std::string();
  if (Request.IsValid())
  {
    GCompletion.Sent = Bytes(Request->GetContent());
    GCompletion.ContentType = Utf8(Request->GetHeader(TEXT("Content-Type")));
    GCompletion.ContentLength = Utf8(Request->GetHeader(TEXT("Content-Length")));
  }
}

// Fits the upload's delegate, which has one flag more than the plain request's; the flag is
// dropped and the rest recorded as usual.
void RecordUpload(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded, bool)
{
  RecordCompletion(Request, Response, bSucceeded);
}

// One pair of bytes sent and bytes received per progress call, in the order the calls came.
std::vector<std::pair<int32, int32>> GProgress;
void RecordProgress(FHttpRequestPtr, int32 Sent, int32 Received)
{
  GProgress.emplace_back(Sent, Received);
}

// Tells a test that a filing was answered even when the service refused it, a case in which
// GPanoramaPageReady stays false and cannot be waited on.
int GPanoramaFilings = 0;
// Stands in for the regular completion of a panorama filing and passes the reply on to it. Count
// and handling happen in one call, so a test that sees the new count between pumps also sees what
// the handler did.
void CountPanoramaFiling(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded)
{
  ++GPanoramaFilings;
  OnPanoramaUploadResponse(Request, Response, bSucceeded);
}

/** A socket on a free loopback port that listens and never answers. */
class FSilentListener
{
public:
  // The address is zeroed, so bind gets port 0 and the system picks a free one, which getsockname
  // then reads back. As the socket listens, the system accepts connections into its backlog on its
  // own; a client gets connected, sends its request and waits for an answer that no code here
  // gives.
  FSilentListener()
  {
    Socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Length = sizeof(Address);
    if (Socket >= 0 && bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0 && listen(Socket, 8) == 0 &&
        getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length) == 0)
    {
      // Reached only when all four calls worked. After a failure Port stays 0, which the test
      // using the listener checks first.
      Port = ntohs(Address.sin_port);
    }
  }
  ~FSilentListener() { close(Socket); }
  int Socket = -1;
  int Port = 0;
};

// Registered while globals are initialised, because the environment must be known before the tests
// run. GoogleTest takes ownership of the object, so nothing here deletes it; the variable exists
// just to give the call a place.
[[maybe_unused]] ::testing::Environment* const GDemoEnvironment =
    ::testing::AddGlobalTestEnvironment(new FDemoObjectSystemEnvironment());

/** A temporary content folder and the stand-in with its own data folder, the manager's endpoints
 *  pointing at it. */
class FServiceTest : public FGameContentFixture
{
protected:
  void SetUp() override
  {
    // Comes first, as the folders and addresses below are built from the ContentDir it prepares.
    FGameContentFixture::SetUp();
    Data = ContentDir / "service-data";
    // The service has to run before the addresses are put together, since Base() depends on the
    // port it got.
    StartService(Catalogue);
    GServerUrl = FromUtf8(Server.Base() + "/api");
    GServerKey = FromUtf8(Key);
    GUploadUrl = FromUtf8(Server.Base() + "/upload?key=" + Encode(Key));
    GIconCacheDir = FromUtf8(ContentDir.string() + "/temp/");
    // The manager's state lives in globals that outlast a test, so what an earlier test left in
    // them is cleared here.
    GCompletion = FCompletion();
    GUploadIsPanorama = false;
    GPanoramaSaveCompletion = nullptr;
    GPanoramaPageReady = false;
    GPanoramaAid = 0;
    GIconRequests.Empty();
    // Restores the limit for tests that run after the one that shortens it to half a second.
    FHttpModule::Get().SetHttpTimeout(30.0f);
  }
  void TearDown() override
  {
    // The HTTP module goes down while the service still runs and before the content folder is
    // given up, so no request outlives what it works on.
    FHttpModule::Get().ShutdownModule();
    EXPECT_EQ(Server.Stop(), 0);
    GIconRequests.Empty();
    FGameContentFixture::TearDown();
  }
  // A separate function because some tests stop the service and start it again on other data. The
  // address may differ after that, so the caller must set GServerUrl or the parameter file anew.
  // The ASSERT leaves only this function, not the calling test.
  void StartService(const fs::path& CatalogueFolder)
  {
    ASSERT_TRUE(Server.Start(WEBSERVICE_EXE, Key, CatalogueFolder, Data)) << Server.FirstLine;
  }
  /** Waits for the recorded completion; the limit guards against a hang. */
  bool WaitForCompletion() { return PumpUntil([] { return GCompletion.Calls > 0; }); }

  fs::path Data;
  WebServiceTesting::FWebServiceProcess Server;
};

TEST_F(FServiceTest, TheEnvelopeFollowsThePayloadAndIsReadBackFromTheRequestsOwnBody)
{
  struct FCase
  {
    const char* Name;
    // A function and not a ready object, since posting writes key and action into the caller's
    // object; each case needs a fresh one.
    std::function<TSharedPtr<FJsonObject>()> Payload;
    std::vector<std::string> Members;
  };
  const FCase Cases[] = {
    {"no payload", [] { return TSharedPtr<FJsonObject>(); }, {"key", "action"}},
    {"payload members first",
     []
     {
       TSharedPtr<FJsonObject> Payload = MakeShared<FJsonObject>();
       Payload->SetNumberField(TEXT("ParentId"), 0);
       Payload->SetStringField(TEXT("CategoryName"), TEXT("胡桃木"));
       Payload->SetNumberField(TEXT("Gray"), 0.3f);
       return Payload;
     },
     {"ParentId", "CategoryName", "Gray", "key", "action"}},
    {"key and action replaced in place",
     []
     {
       // "Key" and "action" are already there with old values. The envelope finds them without
       // regard to case, so the first member is sent as "key" in its old position, ahead of Id,
       // instead of being added a second time at the end.
       TSharedPtr<FJsonObject> Payload = MakeShared<FJsonObject>();
       Payload->SetStringField(TEXT("Key"), TEXT("old"));
       Payload->SetNumberField(TEXT("Id"), 5);
       Payload->SetStringField(TEXT("action"), TEXT("old"));
       return Payload;
     },
     {"key", "Id", "action"}},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    GCompletion = FCompletion();
    TSharedPtr<FJsonObject> Payload = Case.Payload();
    PostJsonRequest(TEXT("MaterialList"), Payload, &RecordCompletion);
    ASSERT_TRUE(WaitForCompletion());
    EXPECT_EQ(GCompletion.ContentType, "application/json; charset=utf-8");
    // The ordered JSON type keeps members as they were sent; the default one would sort them by
    // name and hide a wrong order.
    const ojson Sent = ojson::parse(GCompletion.Sent);
    std::vector<std::string> Members;
    for (const auto& Member : Sent.items())
    {
      Members.push_back(Member.key());
    }
    EXPECT_EQ(Members, Case.Members);
    EXPECT_EQ(Sent["key"], Key);
    EXPECT_EQ(Sent["action"], "MaterialList");
    EXPECT_NE(GCompletion.Sent.find("\n\t\""), std::string::npos) << "tab-indented, one member per line";
    if (Payload.IsValid())
    {
      // The caller's own object carries the envelope afterwards.
      EXPECT_EQ(Utf8(Payload->GetStringField(TEXT("action"))), "MaterialList");
    }
  }
  // Integers without a point, a float widened with all its digits, UTF-8 as it is.
  EXPECT_NE(GCompletion.Sent.find("\"Id\": 5,"), std::string::npos) << GCompletion.Sent;
  // The check just above still looks at the last case of the loop, the one with Id 5. From here a
  // new request is recorded.
  GCompletion = FCompletion();
  TSharedPtr<FJsonObject> Payload = MakeShared<FJsonObject>();
  // 0.3 has no exact float value; the nearest float, widened to double, prints as
  // 0.30000001192092896, which is the text looked for below.
  Payload->SetNumberField(TEXT("Gray"), 0.3f);
  Payload->SetStringField(TEXT("CategoryName"), TEXT("胡桃木"));
  PostJsonRequest(TEXT("MaterialList"), Payload, &RecordCompletion);
  ASSERT_TRUE(WaitForCompletion());
  EXPECT_NE(GCompletion.Sent.find("0.30000001192092896"), std::string::npos);
  EXPECT_NE(GCompletion.Sent.find("\"胡桃木\""), std::string::npos);
  EXPECT_EQ(GCompletion.Code, 200);
}

TEST_F(FServiceTest, RepliesCountByTheirCodeAndBodyAndMembersReadByOneRule)
{
  struct FCase
  {
    const char* Name;
    const char* Action;
    std::string Key;
    bool bObject;
  };
  const FCase Cases[] = {
    {"accepted", "ReadData", Key, true},
    {"refused key (403)", "ReadData", "wrong", false},
    {"unknown action (400)", "NoSuchAction", Key, false},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    // The key travels inside the JSON envelope, so changing this global is enough to have the next
    // request refused.
    GServerKey = FromUtf8(Case.Key);
    FHttpResponsePtr Kept;
    GCompletion = FCompletion();
    // Holds on to the response itself so that ReadObject can be tried on it afterwards. The lambda
    // takes the place of RecordCompletion and so has to raise Calls itself, or the wait below
    // would not end before its limit.
    PostJsonRequest(FromUtf8(Case.Action), nullptr,
                    FHttpRequestCompleteDelegate::CreateLambda([&Kept](FHttpRequestPtr, FHttpResponsePtr Response, bool)
                                                               { Kept = Response; ++GCompletion.Calls; }));
    ASSERT_TRUE(WaitForCompletion());
    EXPECT_EQ(FServiceReply::ReadObject(Kept).IsValid(), Case.bObject);
  }
  // No response at all, and valid JSON whose root is an array, both give a null object just as a
  // refused request does.
  EXPECT_FALSE(FServiceReply::ReadObject(nullptr).IsValid());
  EXPECT_FALSE(FServiceReply::ParseObject(TEXT("[1]")).IsValid());

  // Members without regard to case; a missing one or one of the wrong type reads as the default and
  // says so; integers saturate.
  const TSharedPtr<FJsonObject> Object =
    FServiceReply::ParseObject(TEXT(R"({"STATUS": "ok", "Aid": 41.9, "Big": 1e300, "Low": -5e20, "Url": 7})"));
  ASSERT_TRUE(Object.IsValid());
  // Opened after the parse, so it holds only what the member reads below write.
  FCategoryLog Log("LogJson");
  EXPECT_EQ(Utf8(FServiceReply::GetString(*Object, TEXT("status"))), "ok");
  // The fraction is cut off, not rounded: 41.9 reads as 41, where rounding would give 42.
  EXPECT_EQ(FServiceReply::GetInteger(*Object, TEXT("aid")), 41);
  // 1e300 is far outside the int32 range, as is -5e20 below, and converting such a double directly
  // is undefined in C++. The reader gives the nearest limit instead.
  EXPECT_EQ(FServiceReply::GetInteger(*Object, TEXT("Big")), MAX_int32);
  EXPECT_EQ(FServiceReply::GetInteger(*Object, TEXT("Low")), MIN_int32);
  // The member is found despite its other spelling but holds the number 7, which is not turned
  // into the text "7". The message names the member as the caller wrote it, "url", not as the JSON
  // has it.
  EXPECT_EQ(Utf8(FServiceReply::GetString(*Object, TEXT("url"))), "");
  EXPECT_EQ(Log.Count("Field url is of the wrong type."), 1);
  EXPECT_EQ(FServiceReply::GetNumber(*Object, TEXT("status")), 0.0);
  EXPECT_EQ(FServiceReply::GetArray(*Object, TEXT("Materials")).Num(), 0);
  EXPECT_EQ(Log.Count("Field Materials was not found."), 1);
  // Objects have no default value to fall back on, so a missing one comes back null and callers
  // have to check for it.
  EXPECT_FALSE(FServiceReply::GetObject(*Object, TEXT("Scenes")).IsValid());
}

// Two failures of different speed: an empty address is known to be bad at once, while the silent
// listener fails only when the timeout runs out. Callers get the same in both cases, one failed
// completion without a response, after the call has returned.
TEST_F(FServiceTest, ARequestWithoutAnAddressOrAnAnswerCompletesOnceLaterAsFailed)
{
  FSilentListener Silent;
  ASSERT_GT(Silent.Port, 0);
  struct FCase
  {
    const char* Name;
    std::string Url;
  };
  const FCase Cases[] = {{"empty address", ""}, {"never answered", "http://127.0.0.1:" + std::to_string(Silent.Port) + "/api"}};
  // Short enough for the silent case to time out quickly and for the one-second wait further down
  // to outlast it.
  FHttpModule::Get().SetHttpTimeout(0.5f);
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    GServerUrl = FromUtf8(Case.Url);
    GCompletion = FCompletion();
    GInsideCall = true;
    PostJsonRequest(TEXT("SaveConfig"), nullptr, &RecordCompletion);
    GInsideCall = false;
    // Callers may still be setting up their own state when the call returns, so even a failure
    // known at once has to wait for the queue to be pumped.
    EXPECT_EQ(GCompletion.Calls, 0) << "never inside the call";
    ASSERT_TRUE(WaitForCompletion());
    // Keeps pumping for a full second after the first completion, so that a second one, say from a
    // late timeout, would raise Calls to 2.
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(GCompletion.Calls, 1);
    EXPECT_FALSE(GCompletion.bSucceeded);
    EXPECT_FALSE(GCompletion.bHasResponse);
  }
}

TEST_F(FServiceTest, AnUploadSendsTheFramingAroundThePictureByteForByte)
{
  const std::string Boundary = "----LumarelleUE4Client20150922ABS";
  // Holds what careless framing would damage: zero bytes, line breaks, a quote and the two dashes
  // a boundary starts with. The lengths of 8 are given because a string literal with zero bytes
  // would otherwise end at the first of them.
  const std::string Picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\r\n--\"x\0", 8) + "tail";
  struct FCase
  {
    const char* File;
    const char* PartName;
  };
  // The part name is the file's name without its folder and with the ending .png, even for a .jpg.
  // Characters outside ASCII stay as UTF-8. A quote or a line break would end the quoted name or
  // the header line early, so each becomes an underscore: a"b, carriage return, c turns into
  // a_b_c.
  const FCase Cases[] = {
    {"shots/HighresScreenshot00007.jpg", "HighresScreenshot00007.png"},
    {"shots/全景图.png", "全景图.png"},
    {"shots/a\"b\rc.png", "a_b_c.png"},
  };
  int Uploads = 0;
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.File);
    const fs::path Path = ContentDir / Case.File;
    WriteBytes(Path, Picture);
    GCompletion = FCompletion();
    UploadImageFile(FromUtf8(Path.string()), &RecordUpload);
    ASSERT_TRUE(WaitForCompletion());
    // The complete body: opening boundary, two header lines, an empty line, the picture, and the
    // closing boundary with two more dashes. The line break ahead of the closing boundary belongs
    // to the framing, not to the picture.
    const std::string Framed = "--" + Boundary + "\r\nContent-Disposition:form-data;name=\"file\";filename=\"" +
                               Case.PartName + "\"\r\nContent-Type:application/octet-stream\r\n\r\n" + Picture +
                               "\r\n--" + Boundary + "--\r\n";
    EXPECT_EQ(GCompletion.Sent, Framed);
    EXPECT_EQ(GCompletion.ContentType, "multipart/form-data; boundary=" + Boundary);
    // Counted in bytes, so the Chinese name adds three for each character.
    EXPECT_EQ(GCompletion.ContentLength, std::to_string(Framed.size()));
    EXPECT_EQ(GCompletion.Code, 200) << GCompletion.Received;
    ++Uploads;
    // The stand-in stores the picture byte for byte.
    std::vector<fs::path> Stored;
    // A directory is listed in no particular order, hence the sort below. Each case adds one file,
    // and all cases send the same bytes, so the content check holds whichever name sorts last.
    for (const fs::directory_entry& Entry : fs::directory_iterator(Data / "uploads"))
    {
      Stored.push_back(Entry.path());
    }
    ASSERT_EQ(Stored.size(), static_cast<size_t>(Uploads));
    std::sort(Stored.begin(), Stored.end());
    EXPECT_EQ(ReadBytes(Stored.back()), Picture);
  }

  // A missing or empty picture and an empty upload address send nothing and fail their completion.
  WriteBytes(ContentDir / "shots/empty.png", "");
  const std::string Missing = (ContentDir / "shots/missing.png").string();
  const std::string Empty = (ContentDir / "shots/empty.png").string();
  const std::string Good = (ContentDir / Cases[0].File).string();
  // The flag tells whether the upload address is kept. The good file is the case without an
  // address, so its failure cannot come from the picture.
  const std::pair<std::string, bool> Refused[] = {{Missing, true}, {Empty, true}, {Good, false}};
  for (const auto& [File, bKeepAddress] : Refused)
  {
    SCOPED_TRACE(File);
    if (!bKeepAddress)
    {
      // Not set back in the loop, which is why this case has to stay last; SetUp gives the next
      // test a fresh address.
      GUploadUrl = FString();
    }
    GCompletion = FCompletion();
    GInsideCall = true;
    UploadImageFile(FromUtf8(File), &RecordUpload);
    GInsideCall = false;
    // As with JSON requests, a refusal found before anything is sent must not complete inside the
    // call.
    EXPECT_EQ(GCompletion.Calls, 0);
    ASSERT_TRUE(WaitForCompletion());
    EXPECT_FALSE(GCompletion.bHasResponse);
  }
  // Still the number of the successful uploads, so none of the three refused ones reached the
  // service.
  EXPECT_EQ(std::distance(fs::directory_iterator(Data / "uploads"), fs::directory_iterator()), Uploads);
}

// An upload takes two steps: the picture goes to the upload address, then a JSON request files it
// as a screenshot or a panorama. The marks for the second step are globals that survive a refused
// filing, and the test makes sure a later plain picture does not follow them.
TEST_F(FServiceTest, EachUploadIsFiledByWhatItIsNotByTheMarksOfAnEarlierPanorama)
{
  const fs::path Path = ContentDir / "shots/HighresScreenshot00001.jpg";
  WriteBytes(Path, "jpeg bytes");

  // A panorama whose filing the service refuses (a wrong key for the JSON requests): the marks the
  // panorama step set stay.
  GServerKey = TEXT("wrong");
  // The upload address carries its own copy of the right key, so the picture still gets through
  // and only the filing is refused.
  GUploadIsPanorama = true;
  GPanoramaSaveCompletion = &CountPanoramaFiling;
  UploadScreenshot(FromUtf8(Path.string()), true);
  ASSERT_TRUE(PumpUntil([] { return GPanoramaFilings == 1; }));
  EXPECT_TRUE(GUploadIsPanorama);
  EXPECT_FALSE(GPanoramaPageReady);

  // A plain picture afterwards is filed as a screenshot.
  GServerKey = FromUtf8(Key);
  // Called without the second argument while GUploadIsPanorama is still true from the refused
  // panorama; the argument has to win.
  UploadScreenshot(FromUtf8(Path.string()));
  // A plain picture sets none of the panorama globals, so the file the service writes is the sign
  // that the filing is done.
  ASSERT_TRUE(PumpUntil([this] { return fs::exists(Data / "screenshots.json"); }));
  EXPECT_EQ(ojson::parse(ReadBytes(Data / "screenshots.json")).size(), 1u);
  EXPECT_FALSE(fs::exists(Data / "fullviews.json"));
  EXPECT_EQ(GPanoramaFilings, 1);

  // A panorama that is filed keeps its number and clears the marks.
  UploadScreenshot(FromUtf8(Path.string()), true);
  // GPanoramaSaveCompletion still points to the counting function from the first upload, which is
  // why the count below rises to 2.
  ASSERT_TRUE(PumpUntil([] { return GPanoramaPageReady; }));
  EXPECT_EQ(GPanoramaFilings, 2);
  // The refused filing used up no number: the first panorama the service stores gets 1, and
  // fullviews.json has a single entry.
  EXPECT_EQ(GPanoramaAid, 1);
  EXPECT_FALSE(GUploadIsPanorama);
  EXPECT_EQ(GPanoramaSaveCompletion, nullptr);
  EXPECT_EQ(ojson::parse(ReadBytes(Data / "fullviews.json")).size(), 1u);
}

TEST_F(FServiceTest, ADownloadedArchiveUnpackedWithSevenZipLoadsAsAMaterialAsset)
{
  // The archive's address, as the service gives it for material 101.
  TSharedPtr<FJsonObject> Payload = MakeShared<FJsonObject>();
  Payload->SetNumberField(TEXT("Id"), 101);
  PostJsonRequest(TEXT("DownloadMaterialUrl"), Payload, &RecordCompletion);
  ASSERT_TRUE(WaitForCompletion());
  const ojson Reply = ojson::parse(GCompletion.Received);
  // Address and size are taken from the service's reply, so the checks on the download follow
  // whatever the catalogue holds.
  const std::string Url = Reply["FileUrl"];
  const int64_t FileSize = Reply["FileSize"];

  GCompletion = FCompletion();
  GProgress.clear();
  TSharedPtr<FJsonObject> Address = MakeShared<FJsonObject>();
  Address->SetStringField(TEXT("url"), FromUtf8(Url));
  UARMaterialManager::DownloadFile(Address, &RecordCompletion, &RecordProgress);
  ASSERT_TRUE(WaitForCompletion());
  ASSERT_EQ(GCompletion.Code, 200);
  // A download has no body, unlike the JSON requests, which carry their envelope in it.
  EXPECT_TRUE(GCompletion.Sent.empty());
  EXPECT_EQ(static_cast<int64_t>(GCompletion.Received.size()), FileSize);
  ASSERT_FALSE(GProgress.empty());
  // The received count is a running total, so it may repeat between two calls but must not drop,
  // and the last call has to report the full size.
  for (size_t Index = 1; Index < GProgress.size(); ++Index)
  {
    EXPECT_GE(GProgress[Index].second, GProgress[Index - 1].second);
  }
  EXPECT_EQ(GProgress.back().second, FileSize);

  const fs::path Temp = ContentDir / "download.temp";
  WriteBytes(Temp, GCompletion.Received);
  // "x" unpacks with the folders stored in the archive, -aoa overwrites existing files without
  // asking, which would otherwise block a process nobody answers, and the two -bs switches silence
  // messages and progress.
  const pid_t Pid = WebServiceTesting::Spawn(
    {SEVEN_ZA, "x", Temp.string(), "-o" + (ContentDir / "mat").string(), "-aoa", "-bso0", "-bsp0"}, {}, -1);
  ASSERT_GT(Pid, 0);
  ASSERT_EQ(WebServiceTesting::WaitExit(Pid), 0);

  // /Game stands for the content folder, so the asset path leads to the file just unpacked under
  // mat.
  UMaterialInterface* Material = Cast<UMaterialInterface>(
    StaticLoadObject(UMaterialInterface::StaticClass(), nullptr, TEXT("/Game/mat/M_Floor_Oak.M_Floor_Oak")));
  ASSERT_NE(Material, nullptr);
  // The loaded material is compared with the numbers in its own source file, not with constants,
  // so the test stays right when the catalogue's values change.
  const ojson Source = ojson::parse(ReadBytes(ContentDir / "mat" / "M_Floor_Oak.json"));
  // Starts at a value that shows up if the lookup fails to write its result.
  float Sel = -1.0f;
  EXPECT_TRUE(Material->GetScalarParameterValue(FName(TEXT("sel")), Sel));
  EXPECT_FLOAT_EQ(Sel, Source["ScalarParameters"]["sel"].get<float>());
  FLinearColor BaseColor;
  ASSERT_TRUE(Material->GetVectorParameterValue(FName(TEXT("BaseColor")), BaseColor));
  EXPECT_FLOAT_EQ(BaseColor.R, Source["VectorParameters"]["BaseColor"][0].get<float>());
  EXPECT_FLOAT_EQ(BaseColor.G, Source["VectorParameters"]["BaseColor"][1].get<float>());
  UTexture* Texture = nullptr;
  ASSERT_TRUE(Material->GetTextureParameterValue(FName(TEXT("BaseMap")), Texture));
  EXPECT_NE(Texture, nullptr);

  // Only http and https are fetched: a local file fails to the completion.
  GCompletion = FCompletion();
  Address->SetStringField(TEXT("url"), TEXT("file:///etc/hostname"));
  // Goes without a progress function as well, so leaving that argument null has to be accepted.
  UARMaterialManager::DownloadFile(Address, &RecordCompletion, nullptr);
  ASSERT_TRUE(WaitForCompletion());
  EXPECT_FALSE(GCompletion.bHasResponse);
}

// The list is a global that each reply fills anew. Requests can overtake one another, so a reply
// counts only if its request is still the latest.
TEST_F(FServiceTest, TheListFillsTheMaterialListAndOnlyTheLatestRequestCounts)
{
  struct FCase
  {
    const char* Name;
    int32 ParentId;
    const char* Category;
    int Categories;
    int Materials;
  };
  // The category name decides first: with 所有材质 the reply holds all 21 materials and no categories,
  // although the parent id is 0 as for the top level. Without a name the id decides, and 4 gives 1
  // category and 7 materials.
  const FCase Cases[] = {{"top level", 0, nullptr, 5, 3}, {"all materials", 0, "所有材质", 0, 21}, {"瓷砖 by id", 4, nullptr, 1, 7}};
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    // Emptied so that the wait below ends on this case's reply and not on entries from the
    // previous one.
    GMaterialList.Empty();
    UARMaterialManager::RequestMaterialList(Case.ParentId,
                                            Case.Category ? TSharedPtr<FString>(MakeShared<FString>(FromUtf8(Case.Category))) : nullptr);
    ASSERT_TRUE(PumpUntil([] { return GMaterialList.Num() > 0; }));
    int Categories = 0;
    int Materials = 0;
    for (const FMaterialListEntry& Entry : GMaterialList)
    {
      EXPECT_GT(Entry.MaterialId, 0);
      EXPECT_FALSE(Entry.MaterialShowName.IsEmpty());
      // Type 0 marks a category, which has a name to show but no material name; for a material
      // both are set.
      EXPECT_EQ(Entry.MaterialName.IsEmpty(), Entry.Type == 0);
      (Entry.Type == 0 ? Categories : Materials) += 1;
    }
    EXPECT_EQ(Categories, Case.Categories);
    EXPECT_EQ(Materials, Case.Materials);
  }

  // Two requests in a row: whatever order the replies come in, the list is the second's.
  GMaterialList.Empty();
  UARMaterialManager::RequestMaterialList(0, MakeShared<FString>(TEXT("所有材质")));
  UARMaterialManager::RequestMaterialList(4, nullptr);
  // A fixed wait instead of one for the first entry, because the older reply may come last and
  // must then leave the list alone. Had it counted, there would be 21 entries instead of 1 + 7 =
  // 8.
  PumpUntil([] { return false; }, std::chrono::seconds(1));
  ASSERT_EQ(GMaterialList.Num(), 8);
  EXPECT_EQ(GMaterialList[0].Type, 0);
}

/** The picture of a catalogue icon. */
using FPicture = FTestPicture;

FPicture DecodeJpeg(const std::string& Jpeg)
{
  return DecodePicture(reinterpret_cast<const uint8*>(Jpeg.data()), static_cast<int32>(Jpeg.size()), EImageFormat::JPEG);
}

// Compares size and pixels with a picture decoded separately. Pass only images whose brush the
// manager has set: the cast below takes it for a dynamic image brush, and a plain brush has no
// texture to read. A failed ASSERT ends this function but not the calling test.
void ExpectShowsPicture(const TSharedRef<SImage>& Image, const FPicture& Picture)
{
  const FSlateBrush* Brush = Image->GetImage();
  ASSERT_NE(Brush, nullptr);
  EXPECT_EQ(Brush->GetResourceName(), FName(TEXT("NetworkImage")));
  EXPECT_EQ(Brush->ImageSize, FVector2D(static_cast<float>(Picture.Width), static_cast<float>(Picture.Height)));
  const UTexture2D* Texture = static_cast<const FSlateDynamicImageBrush*>(Brush)->GetTexture();
  ASSERT_NE(Texture, nullptr);
  EXPECT_EQ(Texture->GetMipData().Num(), Picture.Bgra.Num());
  // The length is tested first so that memcmp is not reached with an empty texture, whose data
  // pointer may be null.
  EXPECT_TRUE(Texture->GetMipData().Num() > 0 &&
              std::memcmp(Texture->GetMipData().GetData(), Picture.Bgra.GetData(), Picture.Bgra.Num()) == 0);
}

TEST_F(FServiceTest, IconsComeFromTheServiceAndThenFromTheCacheFolder)
{
  const std::string Jpeg = ReadBytes(Catalogue / "icons" / "101.jpg");
  const FPicture Picture = DecodeJpeg(Jpeg);
  ASSERT_GT(Picture.Width, 0);

  // Not cached: one request with the running number; two images asking for one id are both filled.
  const TSharedRef<SImage> First = SNew(SImage);
  const TSharedRef<SImage> Second = SNew(SImage);
  // The counter runs on from test to test, so the checks use its value at this point and not a
  // fixed number.
  const int32 Counter = GRequestCounter;
  UARMaterialManager::RequestMaterialIcons(First, 101);
  UARMaterialManager::RequestMaterialIcons(Second, 101);
  // Both requests are kept although they ask for the same id; each entry belongs to its own image,
  // and dropping the second would leave that image empty.
  ASSERT_EQ(GIconRequests.Num(), 2);
  EXPECT_EQ(GIconRequests[0].Rand, Counter);
  EXPECT_EQ(GIconRequests[1].Rand, Counter + 1);
  EXPECT_EQ(GRequestCounter, Counter + 2);
  EXPECT_EQ(First->GetImage(), nullptr);
  // An entry is removed once its reply has been dealt with, so an empty list means both images had
  // their turn.
  ASSERT_TRUE(PumpUntil([] { return GIconRequests.Num() == 0; }));
  ExpectShowsPicture(First, Picture);
  ExpectShowsPicture(Second, Picture);
  // The cache keeps the bytes as received, not a picture encoded again, under the id as file name.
  EXPECT_EQ(ReadBytes(ContentDir / "temp" / "101.jpg"), Jpeg);

  // The next build: from the cache file, with no request.
  const FWeakObjectPtr OldTexture(static_cast<const FSlateDynamicImageBrush*>(First->GetImage())->GetTexture());
  UARMaterialManager::RequestMaterialIcons(First, 101);
  // Filled from the file before the call returns: there is nothing to wait for, and the picture
  // can be checked straight away.
  EXPECT_EQ(GIconRequests.Num(), 0);
  ExpectShowsPicture(First, Picture);
  // The brush it replaced went with its texture.
  EXPECT_FALSE(OldTexture.IsValid(true));

  // No icon for a category or an id of 0.
  UARMaterialManager::RequestMaterialIcons(First, 0);
  // 1 is the id of a category in the catalogue. Whether or not a request is made for it, the list
  // has to end up empty and no cache file may appear.
  UARMaterialManager::RequestMaterialIcons(First, 1);
  ASSERT_TRUE(PumpUntil([] { return GIconRequests.Num() == 0; }));
  EXPECT_FALSE(fs::exists(ContentDir / "temp" / "1.jpg"));
}

TEST_F(FServiceTest, AnIconReplyThatIsNotAJpegIsNeitherCachedNorAskedForAgain)
{
  // The stand-in on a catalogue whose icon of 103 is not a picture.
  EXPECT_EQ(Server.Stop(), 0);
  // Works on a copy inside the test's content folder, so the shared catalogue that other tests
  // read stays as it is.
  const fs::path Broken = ContentDir / "catalogue";
  fs::copy(Catalogue, Broken, fs::copy_options::recursive);
  WriteBytes(Broken / "icons" / "103.jpg", "<html>not an icon</html>");
  StartService(Broken);
  // The restarted service may have another port. The upload address is left alone, as this test
  // uploads nothing.
  GServerUrl = FromUtf8(Server.Base() + "/api");

  const TSharedRef<SImage> Image = SNew(SImage);
  UARMaterialManager::RequestMaterialIcons(Image, 103);
  ASSERT_EQ(GIconRequests.Num(), 1);
  ASSERT_TRUE(PumpUntil([] { return GIconRequests.Num() == 0; }));
  // A repeated request would appear in the list only after the first entry is gone, so the test
  // gives it a second to do so.
  PumpUntil([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(GIconRequests.Num(), 0);
  EXPECT_EQ(Image->GetImage(), nullptr);
  EXPECT_FALSE(fs::exists(ContentDir / "temp" / "103.jpg"));
}

TEST_F(FServiceTest, ASnapshotPictureIsShownOnlyWhenItIsAPng)
{
  // A 3x2 picture with one known pixel, as PNG and as JPEG.
  TArray<uint8> Pixels;
  // Three by two pixels with four bytes each, 24 in all.
  Pixels.SetNum(3 * 2 * 4);
  std::memset(Pixels.GetData(), 0x40, Pixels.Num());
  // Bytes 4 to 7 are the second pixel in the order blue, green, red, alpha. Three different values
  // make swapped channels visible, which the even grey of the other pixels would not.
  Pixels[4] = 10;
  Pixels[5] = 20;
  Pixels[6] = 30;
  Pixels[7] = 255;
  // Hides the percent-encoding function of the same name for the rest of this test.
  const auto Encode = [&Pixels](EImageFormat::Type Format)
  {
    const IImageWrapperPtr Wrapper = IImageWrapperModule::Get().CreateImageWrapper(Format);
    EXPECT_TRUE(Wrapper->SetRaw(Pixels.GetData(), Pixels.Num(), 3, 2, ERGBFormat::BGRA, 8));
    return Bytes(Wrapper->GetCompressed());
  };
  // PNG loses nothing, so the pixels can be compared byte for byte after decoding.
  WriteBytes(ContentDir / "snap/one.png", Encode(EImageFormat::PNG));
  // A JPEG under a .png name: the content has to decide, as the file name would let it pass.
  WriteBytes(ContentDir / "snap/two.png", Encode(EImageFormat::JPEG));
  GSnapshots.Empty();
  for (int32 Id = 1; Id <= 2; ++Id)
  {
    FSnapshotEntry Entry;
    Entry.SnapshotId = Id;
    Entry.SceneImage = FromUtf8((ContentDir / (Id == 1 ? "snap/one.png" : "snap/two.png")).string());
    GSnapshots.Add(Entry);
  }
  const TSharedRef<SImage> Image = SNew(SImage);
  // Entry 2 exists but holds the JPEG, and 9 belongs to no entry; neither may put anything on the
  // empty image.
  LoadSnapshotImage(Image, 2);
  LoadSnapshotImage(Image, 9);
  EXPECT_EQ(Image->GetImage(), nullptr);
  LoadSnapshotImage(Image, 1);
  FPicture Picture;
  Picture.Width = 3;
  Picture.Height = 2;
  Picture.Bgra = Pixels;
  ExpectShowsPicture(Image, Picture);
  // A later picture that does not decode leaves the shown one.
  const FSlateBrush* Shown = Image->GetImage();
  // The same pointer afterwards shows that the brush was not even replaced by an equal one.
  LoadSnapshotImage(Image, 2);
  EXPECT_EQ(Image->GetImage(), Shown);
  // SetUp does not clear this list, so the test does it itself.
  GSnapshots.Empty();
}

/** The demo room started with the stand-in's address in its parameter file; SetDayTime and
 *  SetWeather of the room's scene actor recorded. */
class FSceneConfigTest : public FServiceTest
{
protected:
  void SetUp() override
  {
    FServiceTest::SetUp();
    CopyDemoContent();
    // Written after the base SetUp, which is when the service's address is known. The key stands
    // raw in the JSON member and encoded in the upload address.
    WriteContentFile("webdata/param.json", "{\"url\": \"" + Server.Base() + "/api\", \"key\": \"" + Key +
                                             "\", \"file_url\": \"" + Server.Base() + "/upload?key=" + Encode(Key) + "\"}");
    Calls.clear();
    // The handler records the call with its argument in Calls, in order, so tests can check the
    // sequence as well as the values.
    FScriptRegistry::Get().RegisterHandler(FName(TEXT("Demo.SetDayTime")), [this](const FScriptCall& Call)
                                           { Calls.push_back("SetDayTime " + std::to_string(Call.GetParam<int32>(0))); });
    FScriptRegistry::Get().RegisterHandler(FName(TEXT("Demo.SetWeather")), [this](const FScriptCall& Call)
                                           { Calls.push_back("SetWeather " + std::to_string(Call.GetParam<int32>(0))); });
  }
  // Kept apart from SetUp because the room reads its configuration while starting: a test first
  // puts config.json or the service's data in place and then calls this.
  void StartRoom()
  {
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1280.0f, 720.0f));
    GEngine = NewObject<UEngine>();
    ASSERT_TRUE(GEngine->Start(1280, 720));
    for (int32 Frame = 0; Frame < 2; ++Frame)
    {
      GEngine->Tick(1.0f / 30.0f);
    }
    ASSERT_NE(GVRPlayerController, nullptr);
    // The tests address records 0 to 2 directly, so fewer than three would read past the end.
    ASSERT_GE(GMaterialRecords.Num(), 3);
  }
  // The reverse of the start: engine first, then the Slate driver it was started under, and last
  // the service and the content folder.
  void TearDown() override
  {
    DestroyTestEngine();
    Driver.Reset();
    FServiceTest::TearDown();
  }
  /** The scene configuration file as UTF-8 JSON. */
  ojson ReadConfigFile() const
  {
    FString Text;
    // The file may be UTF-16 or 8-bit, depending on its text. The engine's loader tells them apart
    // by the byte order mark, and the result goes to the JSON parser as UTF-8.
    EXPECT_TRUE(FFileHelper::LoadFileToString(Text, *FromUtf8((ContentDir / "webdata/config.json").string())));
    return ojson::parse(Utf8(Text));
  }
  std::vector<std::string> Calls;
  TUniquePtr<FSlateTestDriver> Driver;
};

// A save takes a copy of the records, writes it to the file and sends it to the service; the
// confirmation then commits that copy. A record changed in between differs from what was sent and
// has to stay modified.
TEST_F(FSceneConfigTest, ASaveSendsEveryRecordAndItsConfirmationCommitsWhatItSent)
{
  StartRoom();
  // The records' colours and a material without a colour.
  WriteContentFile("Materials/M_Plain.json", R"({"Kind": "Material", "ScalarParameters": {"sel": 0, "UvScale": 0.3}})");
  UMaterialInterface* Plain = Cast<UMaterialInterface>(
    StaticLoadObject(UMaterialInterface::StaticClass(), nullptr, TEXT("/Game/Materials/M_Plain.M_Plain")));
  ASSERT_NE(Plain, nullptr);
  // Expected as FF7F00FF: 0.5 * 255 = 127.5 is cut to 127, hex 7F, not rounded up to 80.
  GMaterialRecords[0].MaterialInstance->SetVectorParameterValue(FName(TEXT("BaseColor")), FLinearColor(1.0f, 0.5f, 0.0f, 1.0f));
  // Values outside 0 to 1 are clamped, so 1.2 becomes FF and -0.1 becomes 00; 0.25 * 255 = 63.75
  // is cut to 63, hex 3F. Together with full alpha that gives FF003FFF.
  GMaterialRecords[1].MaterialInstance->SetVectorParameterValue(FName(TEXT("BaseColor")), FLinearColor(1.2f, -0.1f, 0.25f, 1.0f));
  // This material has no BaseColor, for which the save writes opaque white.
  GMaterialRecords[2].MaterialInstance = UMaterialInstanceDynamic::Create(Plain, Plain);
  for (int32 Index = 0; Index < 3; ++Index)
  {
    GMaterialRecords[Index].bModified = true;
    GMaterialRecords[Index].MaterialId = 100 + Index;
  }
  // The only Chinese text among the values set here; it is what makes the file UTF-16.
  GMaterialRecords[1].MaterialShowName = TEXT("胡桃木");

  GVRPlayerController->HUDWidget->EditorBox->DayTime = 15;
  GVRPlayerController->HUDWidget->EditorBox->Weather = 1;

  FCategoryLog Log("Lumarelle_ARMaterialManager_Error");
  UARMaterialManager::SaveConfig();
  // A change made before the reply: not in the save, so it stays modified.
  GMaterialRecords[0].MaterialInstance->SetScalarParameterValue(FName(TEXT("UvRota")), 45.0f);
  ASSERT_TRUE(PumpUntil([&Log] { return Log.Count("Material param Save Ok") == 1; }));

  EXPECT_TRUE(GMaterialRecords[0].bModified);
  EXPECT_FALSE(GMaterialRecords[1].bModified);
  EXPECT_FALSE(GMaterialRecords[2].bModified);
  EXPECT_EQ(GMaterialRecords[1].SavedMaterialId, 101);
  EXPECT_EQ(Utf8(GMaterialRecords[1].SavedMaterialShowName), "胡桃木");
  float SavedRota = -1.0f;
  EXPECT_TRUE(GMaterialRecords[0].BaseMaterialInstance->GetScalarParameterValue(FName(TEXT("UvRota")), SavedRota));
  EXPECT_NE(SavedRota, 45.0f) << "the saved instance holds what the save sent";
  EXPECT_TRUE(IsMaterialModified(0));

  // The file holds Scenes and Materials only, in UTF-16 for the Chinese name.
  EXPECT_EQ(ReadContentFile("webdata/config.json").substr(0, 2), "\xFF\xFE");
  const ojson File = ReadConfigFile();
  std::vector<std::string> Top;
  for (const auto& Member : File.items())
  {
    Top.push_back(Member.key());
  }
  EXPECT_EQ(Top, (std::vector<std::string>{"Scenes", "Materials"}));
  // The two values come from the editor box's DayTime and Weather set above.
  EXPECT_EQ(File["Scenes"], ojson::parse(R"({"DayTime": 15, "Weather": 1})"));
  EXPECT_EQ(GetSceneDayTime(), 15);
  ASSERT_EQ(File["Materials"].size(), static_cast<size_t>(GMaterialRecords.Num()));
  std::vector<std::string> EntryKeys;
  for (const auto& Member : File["Materials"][0].items())
  {
    EntryKeys.push_back(Member.key());
  }
  EXPECT_EQ(EntryKeys, (std::vector<std::string>{"ObjectName", "MaterialIndex", "MaterialId", "MaterialShowName", "MaterialName",
                                                 "MaterialColor", "MaterialSaturation", "MaterialGray", "MaterialCoarse",
                                                 "MaterialSize", "MaterialDirection"}));
  const char* const Colours[] = {"FF7F00FF", "FF003FFF", "FFFFFFFF"};
  for (int32 Index = 0; Index < 3; ++Index)
  {
    SCOPED_TRACE(Index);
    EXPECT_EQ(File["Materials"][Index]["MaterialColor"], Colours[Index]);
    EXPECT_EQ(File["Materials"][Index]["ObjectName"], Utf8(GMaterialRecords[Index].ObjectName));
  }
  FString Text;
  // Read as text because parsing would turn the number back into a double and hide how many digits
  // were written.
  FFileHelper::LoadFileToString(Text, *FromUtf8((ContentDir / "webdata/config.json").string()));
  EXPECT_NE(Utf8(Text).find("\"MaterialSize\": 0.30000001192092896"), std::string::npos);
  // The service stored the same two members.
  const ojson Stored = ojson::parse(ReadBytes(Data / "config.json"));
  // The service's copy arrived over HTTP and the local one went to disk, so their agreement shows
  // that both were made from the same records.
  EXPECT_EQ(Stored["Materials"], File["Materials"]);
  // The committed entry is the one each record keeps.
  ASSERT_TRUE(GetRecordSavedEntry(1).IsValid());
  EXPECT_EQ(Utf8(GetRecordSavedEntry(1)->GetStringField(TEXT("MaterialColor"))), "FF003FFF");

  // Without Chinese text the file is 8-bit.
  GMaterialRecords[1].MaterialShowName = TEXT("Walnut");
  // The file is written anew as a whole, so it can change from UTF-16 to 8-bit; with no byte order
  // mark its first byte is the opening brace.
  UARMaterialManager::SaveConfig();
  ASSERT_TRUE(PumpUntil([&Log] { return Log.Count("Material param Save Ok") == 2; }));
  EXPECT_EQ(ReadContentFile("webdata/config.json")[0], '{');
  EXPECT_EQ(ReadConfigFile()["Materials"][1]["MaterialShowName"], "Walnut");
}

TEST_F(FSceneConfigTest, ARefusedOrUnwrittenSaveKeepsTheRecordsModifiedAndIsLogged)
{
  StartRoom();
  GMaterialRecords[0].bModified = true;
  GMaterialRecords[0].MaterialId = 7;
  FCategoryLog Log("Lumarelle_ARMaterialManager_Error");

  GServerKey = TEXT("wrong");
  UARMaterialManager::SaveConfig();
  ASSERT_TRUE(PumpUntil([&Log] { return Log.Count("Material param Save Error") == 1; }));
  EXPECT_TRUE(GMaterialRecords[0].bModified);
  // The saved id keeps its starting value of 0 and does not take the 7 the refused save sent.
  EXPECT_EQ(GMaterialRecords[0].SavedMaterialId, 0);

  // The service confirms, but the file could not be written.
  GServerKey = FromUtf8(Key);
  fs::remove(ContentDir / "webdata/config.json");
  // A folder with something in it now sits where the file belongs, so writing or moving a file to
  // that name fails.
  fs::create_directories(ContentDir / "webdata/config.json/blocked");
  UARMaterialManager::SaveConfig();
  // Both failures log the same line, so the second one shows only as a count of 2.
  ASSERT_TRUE(PumpUntil([&Log] { return Log.Count("Material param Save Error") == 2; }));
  EXPECT_TRUE(GMaterialRecords[0].bModified);
  EXPECT_EQ(Log.Count("Material param Save Ok"), 0);
}

TEST_F(FSceneConfigTest, AFileLoadSetsDayTimeAndWeatherTheOptionsAndEachRecordsEntry)
{
  // Entries in another order than the records: each record keeps the entry that names it.
  WriteContentFile("webdata/config.json", R"({
    "MaterialCategory": ["A", "B"],
    "Scenes": {"DayTime": 14, "Weather": 2},
    "Materials": [
      {"ObjectName": "wall_left", "MaterialIndex": 0.7, "MaterialId": 5, "MaterialColor": "00FF00FF"},
      "not an entry",
      {"ObjectName": "FLOOR", "MaterialIndex": 0, "MaterialId": 9, "MaterialColor": "FF0000FF"},
      {"ObjectName": "Nobody", "MaterialIndex": 0}
    ]})");
  // The room reads the file at its start. Names match without regard to case and the index 0.7 is
  // cut to 0, so "wall_left" finds Wall_Left; the plain string in the list and the entry for an
  // unknown object are passed over without stopping the rest.
  StartRoom();
  EXPECT_EQ(Calls, (std::vector<std::string>{"SetDayTime 14", "SetWeather 2"}));
  ASSERT_EQ(GMaterialCategoryOptions.Num(), 2);
  EXPECT_EQ(Utf8(*GMaterialCategoryOptions[0]), "A");
  EXPECT_EQ(Utf8(*GMaterialCategoryOptions[1]), "B");
  // Looked up by name and index, as the entries above deliberately do not follow the order of the
  // records.
  const int32 Floor = FindMaterialRecord(TEXT("Floor"), 0);
  const int32 Wall = FindMaterialRecord(TEXT("Wall_Left"), 0);
  ASSERT_TRUE(GetRecordSavedEntry(Floor).IsValid());
  ASSERT_TRUE(GetRecordSavedEntry(Wall).IsValid());
  EXPECT_EQ(GetRecordSavedEntry(Floor)->GetIntegerField(TEXT("MaterialId")), 9);
  EXPECT_EQ(GetRecordSavedEntry(Wall)->GetIntegerField(TEXT("MaterialId")), 5);
  EXPECT_EQ(GetSceneDayTime(), 14);
  EXPECT_EQ(GetSceneWeather(), 2);

  // Without both members nothing is called.
  Calls.clear();
  // A day time without a weather is still accepted and remembered as 10, but the scene actor is
  // called only when both are given.
  EXPECT_TRUE(UARMaterialManager::ApplySceneConfig(TEXT(R"({"Scenes": {"DayTime": 10}})")));
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(GetSceneDayTime(), 10);
  // Neither an array nor empty text is a configuration; both are refused, and the day time stays
  // at the 10 set before.
  EXPECT_FALSE(UARMaterialManager::ApplySceneConfig(TEXT("[1, 2]")));
  EXPECT_FALSE(UARMaterialManager::ApplySceneConfig(FString()));
  EXPECT_EQ(GetSceneDayTime(), 10);
}

TEST_F(FSceneConfigTest, AMissingFileAsksTheServiceWhoseReplyIsAppliedButNotWrittenAndSkipsLaterChanges)
{
  // What the service holds from an earlier save.
  WriteBytes(Data / "config.json", R"({"Scenes": {"DayTime": 16, "Weather": 1},
    "Materials": [{"ObjectName": "Floor", "MaterialIndex": 0, "MaterialId": 3},
                  {"ObjectName": "Wall_Left", "MaterialIndex": 0, "MaterialId": 4}]})");
  EXPECT_EQ(Server.Stop(), 0);
  // Started again with the stored configuration already in its data folder. The port may be a new
  // one, so the parameter file is written again before the room reads it.
  StartService(Catalogue);
  WriteContentFile("webdata/param.json", "{\"url\": \"" + Server.Base() + "/api\", \"key\": \"" + Key + "\"}");
  StartRoom();
  // The reply comes some time after the start, unlike a local file, which has been applied by the
  // time StartRoom returns.
  ASSERT_TRUE(PumpUntil([this] { return Calls.size() == 2; }));
  EXPECT_EQ(Calls, (std::vector<std::string>{"SetDayTime 16", "SetWeather 1"}));
  EXPECT_EQ(Utf8(*GMaterialCategoryOptions[0]), "所有材质");
  EXPECT_GT(GMaterialCategoryOptions.Num(), 1);
  const int32 Floor = FindMaterialRecord(TEXT("Floor"), 0);
  const int32 Wall = FindMaterialRecord(TEXT("Wall_Left"), 0);
  ASSERT_TRUE(GetRecordSavedEntry(Floor).IsValid());
  EXPECT_EQ(GetRecordSavedEntry(Floor)->GetIntegerField(TEXT("MaterialId")), 3);
  // The service's reply is applied to the room but leaves no local file behind.
  EXPECT_FALSE(ContentFileExists("webdata/config.json"));

  // A later read: the wall and the weather the user changed meanwhile keep their changes.
  Calls.clear();
  UARMaterialManager::LoadSavedConfig();
  // These changes fall between the request and the pump that delivers its reply, so they are newer
  // than what the service sends and have to survive it.
  GMaterialRecords[Wall].MaterialInstance->SetScalarParameterValue(FName(TEXT("UvRota")), 90.0f);
  GMaterialRecords[Wall].bModified = true;
  NoteSceneOptionsChanged();
  // Holding the old entries keeps their memory in use, so a new entry cannot turn up at the same
  // address and a changed pointer is a sure sign of replacement.
  const TSharedPtr<FJsonObject> FloorEntry = GetRecordSavedEntry(Floor);
  const TSharedPtr<FJsonObject> WallEntry = GetRecordSavedEntry(Wall);
  // The floor was not touched, so its entry is replaced even though the content is the same; that
  // marks the moment when the reply has been applied.
  ASSERT_TRUE(PumpUntil([Floor, &FloorEntry] { return GetRecordSavedEntry(Floor) != FloorEntry; }));
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(GetRecordSavedEntry(Wall), WallEntry);
  EXPECT_TRUE(GMaterialRecords[Wall].bModified);
}

TEST_F(FSceneConfigTest, TheLoadingOverlayShowsForTheLatestListRequestAndALateReplyTouchesNothing)
{
  StartRoom();
  // A shared pointer of its own keeps the box alive for the checks after the level has ended.
  const TSharedPtr<SEditorBox> EditorBox = GVRPlayerController->HUDWidget->EditorBox;
  ASSERT_TRUE(EditorBox.IsValid());
  GMaterialList.Empty();
  UARMaterialManager::RequestMaterialList(0, nullptr);
  // Set inside the call, before any reply can have been handled.
  EXPECT_EQ(EditorBox->LoadingBorder->GetVisibility(), EVisibility::Visible);
  ASSERT_TRUE(PumpUntil([] { return GMaterialList.Num() > 0; }));
  EXPECT_EQ(EditorBox->LoadingBorder->GetVisibility(), EVisibility::Hidden);

  // A refused list reply still hides the overlay and leaves the list.
  GServerKey = TEXT("wrong");
  UARMaterialManager::RequestMaterialList(4, nullptr);
  ASSERT_TRUE(PumpUntil([&EditorBox] { return EditorBox->LoadingBorder->GetVisibility() == EVisibility::Hidden; }));
  EXPECT_EQ(GMaterialList.Num(), 8);

  // Replies that arrive after the level ended reach neither the old HUD nor the records.
  GServerKey = FromUtf8(Key);
  // Marked as modified so that a commit by the late reply would show as a cleared flag.
  GMaterialRecords[0].bModified = true;
  UARMaterialManager::RequestMaterialList(4, nullptr);
  UARMaterialManager::SaveConfig();
  FCategoryLog Log("Lumarelle_ARMaterialManager_Error");
  // Both requests are under way and nothing has been pumped since, so their replies can only be
  // handled after the level has ended.
  GVRPlayerController->EndPlay(EEndPlayReason::LevelTransition);
  PumpUntil([] { return false; }, std::chrono::seconds(1));
  // Still visible, as the request made it: the late list reply would have hidden it had it reached
  // the old HUD.
  EXPECT_EQ(EditorBox->LoadingBorder->GetVisibility(), EVisibility::Visible);
  EXPECT_TRUE(GMaterialRecords[0].bModified);
  EXPECT_EQ(Log.Count("Material param Save Ok"), 0);
}
}  // namespace
