// The Http module against the real web-service stand-in on a free loopback port: every action
// posted the way the game's client posts it (pretty-printed JSON with key and action), the
// multipart picture upload, the archive download with its progress, and the refusal of a wrong key.
#include "HttpTestSupport.h"
#include "Json.h"
#include "WebServiceProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace HttpTesting;

namespace
{
const std::string DemoKey = "demo-showroom|1001|vr";
const std::string Boundary = "----LumarelleUE4Client20150922ABS";
const fs::path Catalogue = WEBSERVICE_CATALOGUE;

std::string ReadBytes(const fs::path& Path)
{
  std::ifstream File(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

FString WritePretty(const TSharedRef<FJsonObject>& Object)
{
  FString Text;
  FJsonSerializer::Serialize(Object, TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>::Create(&Text));
  return Text;
}

TSharedPtr<FJsonObject> ReadObject(const FString& Text)
{
  TSharedPtr<FJsonObject> Object;
  FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object);
  return Object;
}

TSharedRef<FJsonObject> Payload() { return MakeShared<FJsonObject>(); }

// The reply as the client reads it: a response with a code from 200 to 399 whose body is one
// JSON object; null otherwise.
TSharedPtr<FJsonObject> ReadReply(const FHttpCall& Call)
{
  if (!Call.Response.IsValid() || Call.Response->GetResponseCode() < 200 || Call.Response->GetResponseCode() > 399)
  {
    return nullptr;
  }
  return ReadObject(Call.Response->GetContentAsString());
}

// The upload body as the client frames it: no blank after the part headers' colons, the base
// name followed by ".png", the bytes unchanged.
TArray<uint8> UploadBody(const std::string& BaseName, const std::string& Bytes)
{
  const std::string Text = "--" + Boundary + "\r\n" + "Content-Disposition:form-data;name=\"file\";filename=\"" + BaseName +
                           ".png\"\r\n" + "Content-Type:application/octet-stream\r\n\r\n" + Bytes + "\r\n--" + Boundary + "--\r\n";
  return TArray<uint8>(reinterpret_cast<const uint8*>(Text.data()), static_cast<int32>(Text.size()));
}

class HttpModuleTest : public testing::Test
{
protected:
  void SetUp() override
  {
    std::string Pattern = (fs::temp_directory_path() / "HttpModuleTest-XXXXXX").string();
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Temp = Pattern;
    ASSERT_TRUE(Server.Start(WEBSERVICE_EXE, DemoKey, Catalogue, Temp / "data")) << "first line: " << Server.FirstLine;
    ApiUrl = ToFString(Server.Base() + "/api");
    UploadUrl = ToFString(Server.Base() + "/upload?key=demo-showroom%7C1001%7Cvr");
  }

  void TearDown() override
  {
    // Closes the connections the module keeps alive, which the server would otherwise wait out.
    FHttpModule::Get().ShutdownModule();
    if (Server.IsRunning())
    {
      EXPECT_EQ(Server.Stop(), 0);
    }
    fs::remove_all(Temp);
  }

  // Posts Body as the client does: the JSON header, the address, POST, the text as the body.
  std::unique_ptr<FHttpCall> PostText(const FString& Body)
  {
    TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
    Request->SetHeader(TEXT("Content-Type"), TEXT("application/json; charset=utf-8"));
    Request->SetURL(ApiUrl);
    Request->SetVerb(TEXT("POST"));
    Request->SetContentAsString(Body);
    std::unique_ptr<FHttpCall> Call = std::make_unique<FHttpCall>(Request);
    EXPECT_TRUE(Call->Run()) << "no completion";
    EXPECT_TRUE(Call->bStarted);
    EXPECT_EQ(Call->CompletionsBeforePump, 0) << "the completion ran outside the pump";
    EXPECT_TRUE(Call->bCompletedOnGameThread);
    EXPECT_TRUE(Call->bSucceeded);
    return Call;
  }

  // The envelope of every action: the payload's own members, then key and action.
  std::unique_ptr<FHttpCall> Post(const FString& Action, const TSharedRef<FJsonObject>& Body, const std::string& Key = DemoKey)
  {
    Body->SetStringField(TEXT("key"), ToFString(Key));
    Body->SetStringField(TEXT("action"), Action);
    return PostText(WritePretty(Body));
  }

  // Posts and reads the reply; fails the test when the service did not accept it.
  TSharedPtr<FJsonObject> Act(const FString& Action, const TSharedRef<FJsonObject>& Body)
  {
    const std::unique_ptr<FHttpCall> Call = Post(Action, Body);
    TSharedPtr<FJsonObject> Reply = ReadReply(*Call);
    EXPECT_TRUE(Reply.IsValid()) << ToUtf8(Action) << ": " << (Call->Response ? Call->Response->GetResponseCode() : -1);
    return Reply.IsValid() ? Reply : MakeShared<FJsonObject>();
  }

  fs::path Temp;
  WebServiceTesting::FWebServiceProcess Server;
  FString ApiUrl;
  FString UploadUrl;
};
}  // namespace

TEST_F(HttpModuleTest, MaterialListsIconAndArchiveAddress)
{
  TSharedRef<FJsonObject> Top = Payload();
  Top->SetNumberField(TEXT("ParentId"), 0);
  Top->SetStringField(TEXT("CategoryName"), TEXT(""));
  const TArray<TSharedPtr<FJsonValue>> TopLevel = Act(TEXT("MaterialList"), Top)->GetArrayField(TEXT("Materials"));
  ASSERT_EQ(TopLevel.Num(), 8);
  EXPECT_EQ(TopLevel[0]->AsObject()->GetIntegerField(TEXT("MaterialId")), 1);
  EXPECT_EQ(TopLevel[0]->AsObject()->GetIntegerField(TEXT("Type")), 0);

  // The category name travels as UTF-8.
  TSharedRef<FJsonObject> All = Payload();
  All->SetNumberField(TEXT("ParentId"), 0);
  All->SetStringField(TEXT("CategoryName"), TEXT("所有材质"));
  EXPECT_EQ(Act(TEXT("MaterialList"), All)->GetArrayField(TEXT("Materials")).Num(), 21);

  // The icon is the JPEG itself; its completion finds its own Id and Rand in the request's body.
  TSharedRef<FJsonObject> IconAsk = Payload();
  IconAsk->SetNumberField(TEXT("Id"), 101);
  IconAsk->SetNumberField(TEXT("Rand"), 7);
  const std::unique_ptr<FHttpCall> Icon = Post(TEXT("DownloadMaterialIcon"), IconAsk);
  ASSERT_TRUE(Icon->Response.IsValid());
  EXPECT_EQ(Icon->Response->GetResponseCode(), 200);
  EXPECT_EQ(Icon->Body(), ReadBytes(Catalogue / "icons" / "101.jpg"));
  EXPECT_EQ(ToUtf8(Icon->Response->GetContentType()), "image/jpeg");
  EXPECT_EQ(ToUtf8(Icon->Response->GetHeader(TEXT("content-type"))), "image/jpeg");
  EXPECT_EQ(Icon->Response->GetContentLength(), Icon->Response->GetContent().Num());
  const TArray<uint8>& Sent = Icon->CompletedRequest->GetContent();
  const TSharedPtr<FJsonObject> Echo =
    ReadObject(FromUtf8(std::string_view(reinterpret_cast<const char*>(Sent.GetData()), static_cast<size_t>(Sent.Num()))));
  ASSERT_TRUE(Echo.IsValid());
  EXPECT_EQ(Echo->GetIntegerField(TEXT("Id")), 101);
  EXPECT_EQ(Echo->GetIntegerField(TEXT("Rand")), 7);

  TSharedRef<FJsonObject> UrlAsk = Payload();
  UrlAsk->SetNumberField(TEXT("Id"), 104);
  UrlAsk->SetNumberField(TEXT("loaclid"), 3);
  UrlAsk->SetNumberField(TEXT("RequestId"), 0);
  const TSharedPtr<FJsonObject> Url = Act(TEXT("DownloadMaterialUrl"), UrlAsk);
  EXPECT_GT(Url->GetIntegerField(TEXT("FileSize")), 0);
  EXPECT_TRUE(Url->GetStringField(TEXT("FileUrl")).StartsWith(ToFString(Server.Base() + "/materials/")));
}

TEST_F(HttpModuleTest, SavedConfigurationAndSceneParametersReadBack)
{
  // Before any save, ReadConfig (a post of key and action alone) still offers the categories.
  const std::unique_ptr<FHttpCall> Empty = Post(TEXT("ReadConfig"), Payload());
  const TSharedPtr<FJsonObject> Fresh = ReadReply(*Empty);
  ASSERT_TRUE(Fresh.IsValid());
  EXPECT_EQ(ToUtf8(Fresh->GetArrayField(TEXT("MaterialCategory"))[0]->AsString()), "所有材质");

  TSharedRef<FJsonObject> Scenes = Payload();
  Scenes->SetNumberField(TEXT("DayTime"), 14);
  Scenes->SetNumberField(TEXT("Weather"), 2);
  TSharedRef<FJsonObject> Material = Payload();
  Material->SetStringField(TEXT("ObjectName"), TEXT("Floor_01"));
  Material->SetNumberField(TEXT("MaterialIndex"), 0);
  Material->SetNumberField(TEXT("MaterialId"), 101);
  Material->SetStringField(TEXT("MaterialShowName"), TEXT("橡木地板"));
  Material->SetStringField(TEXT("MaterialName"), TEXT("M_Floor_Oak"));
  Material->SetNumberField(TEXT("MaterialSize"), 9.0100002288818359);
  TSharedRef<FJsonObject> Save = Payload();
  Save->SetObjectField(TEXT("Scenes"), Scenes);
  Save->SetArrayField(TEXT("Materials"), {MakeShared<FJsonValueObject>(Material)});
  EXPECT_EQ(Act(TEXT("SaveConfig"), Save)->GetIntegerField(TEXT("status")), 1);

  const TSharedPtr<FJsonObject> Saved = Act(TEXT("ReadConfig"), Payload());
  EXPECT_EQ(Saved->GetObjectField(TEXT("Scenes"))->GetIntegerField(TEXT("DayTime")), 14);
  const TSharedPtr<FJsonObject> Back = Saved->GetArrayField(TEXT("Materials"))[0]->AsObject();
  EXPECT_EQ(ToUtf8(Back->GetStringField(TEXT("MaterialShowName"))), "橡木地板");
  EXPECT_EQ(Back->GetNumberField(TEXT("MaterialSize")), 9.0100002288818359);

  // The scene-parameter posts put key and action first.
  const char* const Names[] = {"ThinClouds", "CloudsLight", "SkyGlobal_R", "SkyGlobal_G", "SkyGlobal_B", "SkyGlobal_A",
                               "Vignette", "Saturation", "Contrast", "Exposure", "HBAO"};
  TSharedRef<FJsonObject> SaveData = Payload();
  SaveData->SetStringField(TEXT("key"), ToFString(DemoKey));
  SaveData->SetStringField(TEXT("action"), TEXT("SaveData"));
  double Value = 0.25;
  for (const char* Name : Names)
  {
    SaveData->SetNumberField(ToFString(Name), Value);
    Value += 1.0;
  }
  EXPECT_EQ(ReadReply(*PostText(WritePretty(SaveData)))->GetIntegerField(TEXT("status")), 1);

  const TSharedPtr<FJsonObject> Read = Act(TEXT("ReadData"), Payload());
  EXPECT_EQ(Read->GetIntegerField(TEXT("status")), 2);
  EXPECT_EQ(Read->GetNumberField(TEXT("ThinClouds")), 0.25);
  EXPECT_EQ(Read->GetNumberField(TEXT("HBAO")), 10.25);
}

TEST_F(HttpModuleTest, PictureUploadIsStoredByteForByteAndFiled)
{
  // Every byte value, and line breaks and hyphens as the framing uses them.
  std::string Bytes;
  for (int Round = 0; Round < 3; ++Round)
  {
    for (int Value = 0; Value < 256; ++Value)
    {
      Bytes += static_cast<char>(Value);
    }
    Bytes += "\r\n--\r\n\r\n";
  }
  const TArray<uint8> Body = UploadBody("HighresScreenshot00007 截图", Bytes);

  TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
  Request->SetHeader(TEXT("Content-Type"), ToFString("multipart/form-data; boundary=" + Boundary));
  Request->SetHeader(TEXT("Content-Length"), FString::FromInt(Body.Num()));
  Request->SetURL(UploadUrl);
  Request->SetVerb(TEXT("POST"));
  Request->SetContent(Body);
  FHttpCall Upload(Request);
  ASSERT_TRUE(Upload.Run());
  ASSERT_TRUE(Upload.bSucceeded);
  const TSharedPtr<FJsonObject> Reply = ReadReply(Upload);
  ASSERT_TRUE(Reply.IsValid()) << Upload.Body();
  EXPECT_EQ(ToUtf8(Reply->GetStringField(TEXT("status"))), "ok");
  const FString PictureUrl = Reply->GetStringField(TEXT("url"));
  EXPECT_FALSE(PictureUrl.IsEmpty());
  ASSERT_FALSE(Upload.Progress.empty());
  EXPECT_EQ(Upload.Progress.back().Sent, Body.Num());

  std::vector<fs::path> Stored;
  for (const fs::directory_entry& Entry : fs::directory_iterator(Temp / "data" / "uploads"))
  {
    Stored.push_back(Entry.path());
  }
  ASSERT_EQ(Stored.size(), 1u);
  EXPECT_EQ(ReadBytes(Stored[0]), Bytes);

  TSharedRef<FJsonObject> Screenshot = Payload();
  Screenshot->SetStringField(TEXT("url"), PictureUrl);
  EXPECT_EQ(Act(TEXT("SaveScreenshot"), Screenshot)->GetIntegerField(TEXT("status")), 1);
  TSharedRef<FJsonObject> Fullview = Payload();
  Fullview->SetStringField(TEXT("url"), PictureUrl);
  const TSharedPtr<FJsonObject> Filed = Act(TEXT("SaveFullview"), Fullview);
  EXPECT_EQ(Filed->GetIntegerField(TEXT("status")), 1);
  EXPECT_EQ(Filed->GetIntegerField(TEXT("aid")), 1);
}

TEST_F(HttpModuleTest, ArchiveDownloadReportsProgressOnTheGameThread)
{
  TSharedRef<FJsonObject> UrlAsk = Payload();
  UrlAsk->SetNumberField(TEXT("Id"), 104);
  UrlAsk->SetNumberField(TEXT("loaclid"), 0);
  UrlAsk->SetNumberField(TEXT("RequestId"), 0);
  const TSharedPtr<FJsonObject> Url = Act(TEXT("DownloadMaterialUrl"), UrlAsk);
  const int32 FileSize = Url->GetIntegerField(TEXT("FileSize"));

  // The download as the client makes it: a GET of the address, no header, no content.
  TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
  Request->SetURL(Url->GetStringField(TEXT("FileUrl")));
  Request->SetVerb(TEXT("GET"));
  FHttpCall Download(Request);
  ASSERT_TRUE(Download.Run());
  ASSERT_TRUE(Download.bSucceeded);
  EXPECT_EQ(Download.Response->GetResponseCode(), 200);
  EXPECT_EQ(Download.Response->GetContent().Num(), FileSize);
  EXPECT_EQ(Download.Body().substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6));

  ASSERT_FALSE(Download.Progress.empty());
  int32 Previous = 0;
  for (const FProgressStep& Step : Download.Progress)
  {
    EXPECT_TRUE(Step.bOnGameThread && Step.bInPump) << "progress outside the game thread's pump";
    EXPECT_EQ(Step.CompletionsBefore, 0) << "progress after the completion";
    EXPECT_GE(Step.Received, Previous);
    Previous = Step.Received;
  }
  EXPECT_EQ(Download.Progress.back().Received, FileSize);
  EXPECT_EQ(Download.Progress.back().Sent, 0);
}

// The service refuses a wrong key with 403 on each endpoint; the transfer itself succeeded, and
// the client's reply rule (codes 200 to 399) then ignores the reply.
TEST_F(HttpModuleTest, WrongKeyIsRefused)
{
  TSharedRef<FJsonObject> List = Payload();
  List->SetNumberField(TEXT("ParentId"), 0);
  const std::unique_ptr<FHttpCall> Api = Post(TEXT("MaterialList"), List, "demo-showroom|1002|vr");
  ASSERT_TRUE(Api->Response.IsValid());
  EXPECT_EQ(Api->Response->GetResponseCode(), 403);
  EXPECT_FALSE(ReadReply(*Api).IsValid());

  struct FCase
  {
    const char* What;
    std::string Url;
    const char* Verb;
  };
  const FCase Cases[] = {
    {"upload", Server.Base() + "/upload?key=demo-showroom%7C1002%7Cvr", "POST"},
    {"archive", Server.Base() + "/materials/104.7z?key=nope", "GET"},
    {"archive without key", Server.Base() + "/materials/104.7z", "GET"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.What);
    TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
    Request->SetURL(ToFString(Case.Url));
    Request->SetVerb(ToFString(Case.Verb));
    if (std::string(Case.Verb) == "POST")
    {
      Request->SetHeader(TEXT("Content-Type"), ToFString("multipart/form-data; boundary=" + Boundary));
      Request->SetContent(UploadBody("shot", "picture"));
    }
    FHttpCall Call(Request);
    ASSERT_TRUE(Call.Run());
    EXPECT_TRUE(Call.bSucceeded);
    ASSERT_TRUE(Call.Response.IsValid());
    EXPECT_EQ(Call.Response->GetResponseCode(), 403);
  }
  EXPECT_FALSE(fs::exists(Temp / "data" / "uploads") && !fs::is_empty(Temp / "data" / "uploads"));
}
