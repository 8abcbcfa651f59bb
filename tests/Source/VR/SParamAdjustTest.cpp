// The scene parameter panel on a temporary copy of the demo content: its rows through the real
// sliders and spin boxes, the call into the level (recorded, or the demo room's own), cli.ini,
// the round trip with the real web-service stand-in, the replies the stand-in never gives (from a
// loopback server of the test) and the snapshot parameter file.
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Fixtures/GameContentFixture.h"
#include "Fixtures/SceneReferenceCall.h"
#include "GlobalStyleSet.h"
#include "HttpTestSupport.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Paths.h"
#include "ParamJson.h"
#include "SHUDWidget.h"
#include "SParamAdjust.h"
#include "Script/ScriptRegistry.h"
#include "LogCapture.h"
#include "Fixtures/StepUntil.h"
#include "SlateTestDriver.h"
#include "VRPlayerController.h"
#include "WebServiceProcess.h"
#include "Widgets/Colors/SColorPicker.h"
#include "WorldEnvironment.h"
#include "mdk/ConfigFile.h"

#include "Containers/StringConv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string DemoKey = "demo-showroom|1001|vr";
// The index into this list is shared: PanelValues, SetPanelValues, the literal value vectors,
// SectionText and the JSON order checks all follow it. The level's call does not, because Vignette
// comes after Exposure there; compare CallValues. Reordering one place means reordering the
// others.
const char* const ValueKeys[] = {"ThinClouds", "CloudsLight", "SkyGlobal_R", "SkyGlobal_G", "SkyGlobal_B", "SkyGlobal_A",
                                 "Vignette",   "Saturation",  "Contrast",    "Exposure",    "HBAO"};

// Registration happens during static initialisation, before the tests run. GoogleTest takes
// ownership of the environment, so nothing here deletes it; the variable exists only to trigger
// the call.
[[maybe_unused]] ::testing::Environment* const GDemoEnvironment =
    ::testing::AddGlobalTestEnvironment(new FDemoObjectSystemEnvironment());

/** Every "C++Reference" call of the test level's scene actor. */
std::vector<FSceneReferenceParams> GCalls;

// Registers the recorder as a side effect of constructing the global below. The handler name has
// to match the "Handler" text in RecordingSceneBlueprint, otherwise the scene actor's function
// would not lead to GCalls.
struct FRecordingHandler
{
  FRecordingHandler()
  {
    FScriptRegistry::Get().RegisterHandler(FName(TEXT("Test.RecordSceneReference")), [](const FScriptCall& Call) {
      GCalls.push_back(SceneReferenceParamsOf(Call));
    });
  }
};
const FRecordingHandler GRecordingHandler;

/** The panel's log lines. */
class FParamLog : public FLogCapture
{
public:
  FParamLog() : FLogCapture("LogParamAdjust") {}
};

// Returns the section with its opening and closing lines, so a comparison covers the exact bytes.
// If either line is missing the result is empty, which differs from any text built by SectionText.
std::string Section(const std::string& Text, const std::string& Name)
{
  const size_t Begin = Text.find("[" + Name + "]\n");
  const std::string End = "[/" + Name + "]\n";
  // When the opening line was not found, Begin is npos and this search finds nothing either, so
  // the check below handles both cases.
  const size_t Close = Text.find(End, Begin);
  return Begin == std::string::npos || Close == std::string::npos ? std::string() : Text.substr(Begin, Close + End.size() - Begin);
}

/** A section as the configuration library writes it, from key=value texts in order. */
std::string SectionText(const std::string& Name, const std::vector<std::string>& Values)
{
  // Values may have fewer than eleven entries, and the remaining keys are then left out: ten texts
  // give a section without HBAO. An empty text still writes its key, as in "HBAO=". More than
  // eleven would run past ValueKeys.
  std::string Text = "[" + Name + "]\n";
  for (size_t Index = 0; Index < Values.size(); ++Index)
  {
    Text += std::string("\t") + ValueKeys[Index] + "=" + Values[Index] + "\n\n";
  }
  return Text + "[/" + Name + "]\n";
}

// Gives the eleven values in ValueKeys order. SkyColorHSV is a colour type used for other things:
// R holds the hue in degrees, G the saturation, B the value and A the alpha.
std::vector<float> PanelValues(const SParamAdjust& Panel)
{
  return {Panel.ThinClouds,    Panel.CloudsLight,   Panel.SkyColorHSV.R, Panel.SkyColorHSV.G,
          Panel.SkyColorHSV.B, Panel.SkyColorHSV.A, Panel.Vignette,      Panel.Saturation,
          Panel.Contrast,      Panel.Exposure,      Panel.HBAO};
}

// Assigns the members directly, so no row handler runs: cli.ini is not rewritten and the level is
// not called. Tests use it to prepare values without those effects. A shorter list leaves the
// later values as they are.
void SetPanelValues(SParamAdjust& Panel, const std::vector<float>& Values)
{
  float* Slots[] = {&Panel.ThinClouds,    &Panel.CloudsLight,   &Panel.SkyColorHSV.R, &Panel.SkyColorHSV.G,
                    &Panel.SkyColorHSV.B, &Panel.SkyColorHSV.A, &Panel.Vignette,      &Panel.Saturation,
                    &Panel.Contrast,      &Panel.Exposure,      &Panel.HBAO};
  for (size_t Index = 0; Index < Values.size(); ++Index)
  {
    *Slots[Index] = Values[Index];
  }
}

// Lists the received block in the parameter order of "C++Reference", with the sky already as red,
// green and blue. ExpectedCall builds its result in the same order, so the two can be compared
// index by index.
std::vector<float> CallValues(const FSceneReferenceParams& Call)
{
  return {Call.ThinClouds, Call.CloudsLight, Call.SkyColorR, Call.SkyColorG, Call.SkyColorB, Call.SkyColorA,
          Call.Saturation, Call.Contrast,    Call.Exposure,  Call.Vignette,  Call.HBAO};
}

/** The block the level should receive for a panel's values: the sky colour converted from hue,
 *  saturation and value by the sector formula, the exposure minus 1. */
std::vector<float> ExpectedCall(const std::vector<float>& V)
{
  // The remainder brings a hue of 720 back to 0. The hue must not be negative, since fmod keeps
  // the sign and the sector would index before the table; the test with hue -30 therefore spells
  // out its expected colours.
  const float H = std::fmod(V[2], 360.0f) / 60.0f;
  const int Sector = static_cast<int>(std::floor(H)) % 6;
  // F is the position inside the 60 degree sector, from 0 up to but not including 1. Hue 359 gives
  // H = 5.9833, sector 5 and F = 0.9833.
  const float F = H - std::floor(H);
  const float Val = V[4];
  const float P = Val * (1.0f - V[3]);
  const float Q = Val * (1.0f - V[3] * F);
  const float T = Val * (1.0f - V[3] * (1.0f - F));
  // One row for each sector, starting at red. For hue 359 at full saturation and value, P is 0 and
  // Q is 1 - 0.9833 = 0.0167, so row 5 gives (1, 0, 0.0167): red with a trace of blue.
  const float Rgb[6][3] = {{Val, T, P}, {Q, Val, P}, {P, Val, T}, {P, Q, Val}, {T, P, Val}, {Val, P, Q}};
  // This is where the order changes from the panel's to the call's: alpha, saturation, contrast
  // and exposure come first, and the vignette (V[6]) moves behind the exposure.
  return {V[0], V[1], Rgb[Sector][0], Rgb[Sector][1], Rgb[Sector][2], V[5], V[7], V[8], V[9] - 1.0f, V[6], V[10]};
}

void ExpectNearAll(const std::vector<float>& Actual, const std::vector<float>& Expected, float Tolerance)
{
  // A size mismatch ends this helper before the loop could read past the shorter list. It leaves
  // the helper only; the calling test goes on.
  ASSERT_EQ(Actual.size(), Expected.size());
  for (size_t Index = 0; Index < Actual.size(); ++Index)
  {
    EXPECT_NEAR(Actual[Index], Expected[Index], Tolerance) << "value " << Index;
  }
}

/** Every widget below Root, in tree order. */
void CollectUnder(const TSharedRef<SWidget>& Root, TArray<TSharedRef<SWidget>>& Out)
{
  // Depth first, each child before its own children, and without Root itself. FindUnder relies on
  // this order, because the position of a spin box or slider in the result serves as its row
  // number.
  FChildren* Children = Root->GetChildren();
  for (int32 Index = 0; Children && Index < Children->Num(); ++Index)
  {
    const TSharedRef<SWidget> Child = Children->GetChildAt(Index);
    Out.Add(Child);
    CollectUnder(Child, Out);
  }
}

// Collects the widgets of one type below Root in tree order. The dynamic cast also accepts types
// derived from WidgetType.
template <class WidgetType>
TArray<TSharedRef<WidgetType>> FindUnder(const TSharedRef<SWidget>& Root)
{
  TArray<TSharedRef<SWidget>> All;
  CollectUnder(Root, All);
  TArray<TSharedRef<WidgetType>> Found;
  for (const TSharedRef<SWidget>& Widget : All)
  {
    if (dynamic_cast<WidgetType*>(Widget.Get()))
    {
      Found.Add(StaticCastSharedRef<WidgetType>(Widget));
    }
  }
  return Found;
}

// The function name is the one the panel calls on a level's scene actor, and the handler name is
// the one FRecordingHandler registers. The parameter names are the keys of ValueKeys in the order
// of the call.
const char* const RecordingSceneBlueprint = R"({"Kind": "Blueprint", "ParentClass": "/Script/Engine.Actor",
  "Functions": [ { "Name": "C++Reference", "Handler": "Test.RecordSceneReference",
    "Parameters": [ { "Name": "ThinClouds", "Type": "float" }, { "Name": "CloudsLight", "Type": "float" },
                    { "Name": "SkyGlobal_R", "Type": "float" }, { "Name": "SkyGlobal_G", "Type": "float" },
                    { "Name": "SkyGlobal_B", "Type": "float" }, { "Name": "SkyGlobal_A", "Type": "float" },
                    { "Name": "Saturation", "Type": "float" }, { "Name": "Contrast", "Type": "float" },
                    { "Name": "Exposure", "Type": "float" }, { "Name": "Vignette", "Type": "float" },
                    { "Name": "HBAO", "Type": "float" } ] } ] })";

/** The program on a copy of the demo content, on a level whose scene actor records its calls. */
class FParamAdjustTest : public FGameContentFixture
{
protected:
  void SetUp() override
  {
    FGameContentFixture::SetUp();
    CopyDemoContent();
    WriteContentFile("Blueprints/BP_RecordScene.json", RecordingSceneBlueprint);
    WriteContentFile("Maps/Map_Params.json",
                     R"({"Kind": "Level", "Actors": [ { "Class": "/Game/Blueprints/BP_RecordScene", "Name": "Scene" } ] })");
    WriteContentFile("Maps/Map_Bare.json", R"({"Kind": "Level", "Actors": []})");
    // Only the name is set here; the level opens in StartLevel. A test can therefore choose
    // Map_Bare or Map_Room by setting another name first.
    SetOpenLevelName("Map_Params");
    LoadParamJson();
    // The list is global and outlives a fixture, so calls from an earlier test would otherwise
    // spoil the counts.
    GCalls.clear();
  }

  // Takes things down from the user to the used: the engine with its panels, the Slate driver, the
  // HTTP module with its requests, and last the servers that answer them.
  void TearDown() override
  {
    DestroyTestEngine();
    Driver.Reset();
    FHttpModule::Get().ShutdownModule();
    Local.reset();
    if (Service.IsRunning())
    {
      EXPECT_EQ(Service.Stop(), 0);
    }
    // The overload with an error code does not throw, which matters because the path stays empty
    // in tests that never start the service.
    std::error_code Ignored;
    fs::remove_all(ServiceData, Ignored);
    FGameContentFixture::TearDown();
  }

  // Url is pasted into the JSON text without escaping, so it must not contain quotes or
  // backslashes. An empty Url stands for no address, and the panel then sends nothing.
  void WriteParamFile(const std::string& Url) const
  {
    WriteContentFile("webdata/param.json", R"({"url": ")" + Url + R"(", "key": ")" + DemoKey + R"(", "file_url": ""})");
  }

  /** The real stand-in on a free loopback port with an empty data folder; its address goes into
   *  the parameter file. */
  void StartService()
  {
    // Appending to the path makes a sibling of the content folder, not a subfolder, so TearDown
    // has to delete it separately.
    ServiceData = ContentDir.string() + "-service";
    ASSERT_TRUE(Service.Start(WEBSERVICE_EXE, DemoKey, WEBSERVICE_CATALOGUE, ServiceData)) << Service.FirstLine;
    // The parameter file can be written only now, since the free port is known once the service
    // runs.
    WriteParamFile(Service.Base() + "/api");
  }

  /** A one-route loopback server of the test that records each body and answers with Reply;
   *  while bHold is set it keeps the reply back. */
  void StartLocalServer()
  {
    // The handler runs on a thread of the server while the test runs on its own. Bodies, bHold,
    // ReplyCode and ReplyBody are shared between them under LocalMutex, and LocalChanged signals
    // in both directions: a request has arrived, or the hold is over.
    Local = std::make_unique<HttpTesting::FLocalServer>([this](httplib::Server& Server) {
      Server.Post("/api", [this](const httplib::Request& Request, httplib::Response& Response) {
        std::unique_lock<std::mutex> Lock(LocalMutex);
        Bodies.push_back(Request.body);
        LocalChanged.notify_all();
        // Waiting releases the mutex, so the test can inspect Bodies or call SetReply meanwhile.
        // The reply is read after the wait, so a held request gets the text set last. A test that
        // sets bHold must clear it and notify, or this thread stays here.
        LocalChanged.wait(Lock, [this] { return !bHold; });
        Response.status = ReplyCode;
        Response.set_content(ReplyBody, "application/json; charset=utf-8");
      });
    });
    WriteParamFile(Local->Url("/api"));
  }

  // Takes effect for each request not yet answered, including one that is being held.
  void SetReply(int Code, const std::string& Body)
  {
    std::lock_guard<std::mutex> Lock(LocalMutex);
    ReplyCode = Code;
    ReplyBody = Body;
  }

  void StartLevel()
  {
    // The driver is made before the engine, and TearDown releases the two in the opposite order.
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1920.0f, 1080.0f));
    GEngine = NewObject<UEngine>();
    ASSERT_TRUE(GEngine->Start(1920, 1080));
    // These frames let the start level open the chosen level, so the controller fetched next, and
    // its panel, belong to that level.
    Frames(2);
    AVRPlayerController* Controller = Cast<AVRPlayerController>(GEngine->GetGameWorld()->GetFirstPlayerController());
    ASSERT_NE(Controller, nullptr);
    ASSERT_TRUE(Controller->HUDWidget.IsValid());
    Panel = Controller->HUDWidget->ParamAdjustWidget;
    ASSERT_TRUE(Panel.IsValid());
  }

  /** Shows the panel, as the tool bar does, and lays it out. */
  void ShowPanel()
  {
    // Makes the panel visible and ticks once, since clicks need laid-out rectangles. Has to run
    // after StartLevel and before TypeIntoRow, which takes its spin box from the list filled here.
    Panel->SetVisibility(EVisibility::Visible);
    Driver->Tick();
    Spins = FindUnder<SSpinBox<float>>(Panel.ToSharedRef());
    Sliders = FindUnder<SSlider>(Panel.ToSharedRef());
    // Ten rows stand for eleven values because the sky's alpha has no row. Rows 0 to 4 match the
    // index in ValueKeys, and rows 5 to 9 are one behind: row 8 is Exposure, value 9, and row 9 is
    // HBAO, value 10.
    ASSERT_EQ(Spins.Num(), 10);
    ASSERT_EQ(Sliders.Num(), 10);
  }

  void Frames(int32 Count) const
  {
    for (int32 Index = 0; Index < Count; ++Index)
    {
      GEngine->Tick(1.0f / 30.0f);
    }
  }

  /** Runs frames until the panel has logged Part Count times. The limit guards against a hang. */
  bool FramesUntilLogged(const std::string& Part, int Count = 1)
  {
    // Count is the total since the log capture began, not the number of new lines. To wait for a
    // repeated message, pass the earlier total plus one.
    return StepUntil([this, &Part, Count] { return Log.Count(Part) >= Count; },
                     [this] {
                       // Tests that make a panel without an engine have no frames to run, so the
                       // game thread's queue is pumped directly to deliver the HTTP replies.
                       if (GEngine)
                       {
                         Frames(1);
                       }
                       else
                       {
                         HttpTesting::PumpGameThread();
                       }
                     },
                     std::chrono::milliseconds(1), std::chrono::seconds(30));
  }

  /** The start level and the level it opens each made a panel, which asked the service for its
   *  values; both replies (nothing saved yet) are in, and the bodies seen so far are forgotten. */
  bool StartReadsAnswered()
  {
    const bool bAnswered = FramesUntilLogged("ReadData: reply without values (status 0)", 2);
    // Clearing comes after both replies, when no start request can still add a body. Later indices
    // into Bodies then begin with the test's own first request.
    std::lock_guard<std::mutex> Lock(LocalMutex);
    Bodies.clear();
    return bAnswered;
  }

  /** Types Text into a row's spin box and presses Enter, as a user does. */
  void TypeIntoRow(int32 Row, const FString& Text)
  {
    // The click has to switch the spin box to text mode, otherwise the typed characters would not
    // reach it. Enter commits the text, which runs the row's change handler. Failed assertions
    // leave only this helper.
    SSpinBox<float>& Spin = *Spins[Row];
    ASSERT_TRUE(Driver->Click(Spin));
    ASSERT_TRUE(Spin.IsInTextMode());
    ASSERT_TRUE(Driver->TypeText(Text));
    Driver->PressKey(EKeys::Enter);
  }

  // Reads the file anew at each call, so two results can be compared to prove that it was or was
  // not rewritten.
  std::string ConfigText() const { return ReadContentFile("cli.ini"); }

  FParamLog Log;
  TUniquePtr<FSlateTestDriver> Driver;
  TSharedPtr<SParamAdjust> Panel;
  TArray<TSharedRef<SSpinBox<float>>> Spins;
  TArray<TSharedRef<SSlider>> Sliders;
  WebServiceTesting::FWebServiceProcess Service;
  fs::path ServiceData;
  // The server's handler uses the members declared below, which C++ would destroy before this one.
  // TearDown therefore resets it explicitly while they still exist.
  std::unique_ptr<HttpTesting::FLocalServer> Local;
  std::mutex LocalMutex;
  std::condition_variable LocalChanged;
  std::vector<std::string> Bodies;
  bool bHold = false;
  int ReplyCode = 200;
  // By default the server answers like a service with nothing saved, which gives the "status 0"
  // log line that StartReadsAnswered waits for.
  std::string ReplyBody = R"({"status": 0})";
};

// What a new panel holds before anything is loaded. It differs from the shipped defaults below in
// the hue only: 1 here, 0 there.
const std::vector<float> StartValues = {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0};
const std::vector<float> DemoDefaults = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0};
}  // namespace

TEST_F(FParamAdjustTest, ConstructionCallsTheLevelOnceAndAnEmptyServiceChangesNothing)
{
  StartService();
  StartLevel();
  // Two panels were made on the way here, but only Map_Params contains the recording actor, so a
  // single call is seen.
  ASSERT_EQ(GCalls.size(), 1u);
  // Hue 1 degree at full saturation and value: red with a trace of green.
  ExpectNearAll(CallValues(GCalls[0]), {0, 0, 1, 1.0f / 60.0f, 0, 1, 0, 0, -1, 0, 0}, 1e-6f);
  EXPECT_EQ(Panel->SyncSaveButton->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Panel->SyncDoneButton->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Panel->GetVisibility(), EVisibility::Hidden);

  ASSERT_TRUE(StartReadsAnswered());
  // A reply without values must not lead to another call, even one that would repeat the same
  // values.
  EXPECT_EQ(GCalls.size(), 1u);
  EXPECT_EQ(PanelValues(*Panel), StartValues);
}

TEST_F(FParamAdjustTest, RowsChangeTheValuesRewriteTheConfiguredSectionAndCallTheLevel)
{
  StartLevel();
  ShowPanel();
  // The HUD keeps it at the left, below the title area.
  EXPECT_EQ(Driver->GetRect(*Panel).GetTopLeft(), FVector2D(0.0f, 100.0f));
  const std::string Defaults = Section(ConfigText(), "DefParam");

  // The hue slider dragged to its right end.
  const FSlateRect Hue = Driver->GetRect(*Sliders[2]);
  Driver->MouseDown(Hue.GetCenter());
  // The pointer goes 100 units beyond the slider, so the value has to stop at the end of the
  // range, 359, instead of following the pointer.
  Driver->MoveMouseTo(FVector2D(Hue.Right + 100.0f, Hue.GetCenter().Y));
  Driver->MouseUp(FVector2D(Hue.Right + 100.0f, Hue.GetCenter().Y));
  EXPECT_EQ(Panel->SkyColorHSV.R, 359.0f);
  EXPECT_EQ(Spins[2]->GetValue(), 359.0f);
  EXPECT_FLOAT_EQ(Sliders[2]->GetValue(), 1.0f);
  // The library writes whole numbers with a bare point, "359.". All eleven keys are rewritten even
  // though one value changed.
  EXPECT_EQ(Section(ConfigText(), "CfgParam"),
            SectionText("CfgParam", {"0.", "0.", "359.", "1.", "1.", "1.", "0.", "0.", "0.", "0.", "0."}));
  EXPECT_EQ(Section(ConfigText(), "DefParam"), Defaults);
  ExpectNearAll(CallValues(GCalls.back()), ExpectedCall(PanelValues(*Panel)), 1e-6f);

  // The clouds-brightness slider at 5 % of its travel: 0.5, below the spin box's minimum of 1.
  const FSlateRect Clouds = Driver->GetRect(*Sliders[1]);
  // The value follows the thumb's centre, which travels the slider's width less one thumb. The
  // click point therefore starts half a thumb in from the left and adds 5 % of that shorter
  // distance.
  const float Thumb = GetGlobalStyle().EditorSliderStyle.NormalThumbImage.ImageSize.X;
  const FVector2D At(Clouds.Left + Thumb * 0.5f + 0.05f * (Clouds.Right - Clouds.Left - Thumb), Clouds.GetCenter().Y);
  Driver->ClickAt(At);
  EXPECT_NEAR(Panel->CloudsLight, 0.5f, 1e-3f);
  // The spin box's minimum limits neither the slider nor the held value.
  EXPECT_LT(Panel->CloudsLight, Spins[1]->GetMinValue());

  // Each typed change is one rewrite and one call, with the exposure minus 1.
  struct FCase
  {
    int32 Row;
    const char* Text;
    // Points into the live panel, so reading it after the typing gives the new value.
    float* Value;
  };
  const FCase Cases[] = {
      {8, "2", &Panel->Exposure}, {6, "1.5", &Panel->Saturation}, {9, "4", &Panel->HBAO}, {3, "0.25", &Panel->SkyColorHSV.G}};
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Text);
    const size_t Before = GCalls.size();
    TypeIntoRow(Case.Row, FString(Case.Text));
    EXPECT_EQ(*Case.Value, std::stof(Case.Text));
    ASSERT_EQ(GCalls.size(), Before + 1);
    EXPECT_FLOAT_EQ(GCalls.back().Exposure, Panel->Exposure - 1.0f);
    ExpectNearAll(CallValues(GCalls.back()), ExpectedCall(PanelValues(*Panel)), 1e-5f);
  }
  EXPECT_NE(Section(ConfigText(), "CfgParam").find("\tExposure=2.\n"), std::string::npos);
  EXPECT_NE(Section(ConfigText(), "CfgParam").find("\tSaturation=1.5\n"), std::string::npos);

  // A sky row ignores a change below 0.0001; the same change on the vignette row counts.
  const std::string Bytes = ConfigText();
  const size_t Calls = GCalls.size();
  // The step from 0.25 is 0.00005, half the threshold, so the value, the file and the number of
  // calls all have to stay the same.
  TypeIntoRow(3, TEXT("0.25005"));
  EXPECT_EQ(Panel->SkyColorHSV.G, 0.25f);
  EXPECT_EQ(ConfigText(), Bytes);
  EXPECT_EQ(GCalls.size(), Calls);
  // The change is as small as the one above, but still visible in the six decimals of the file, so
  // the text of cli.ini must differ as well.
  TypeIntoRow(5, TEXT("0.00005"));
  EXPECT_EQ(Panel->Vignette, 0.00005f);
  EXPECT_NE(ConfigText(), Bytes);
  EXPECT_EQ(GCalls.size(), Calls + 1);

  // A fresh reader sees the panel's values to six decimals, and the defaults as shipped.
  mdk::ConfigFile Reader(ToUtf8(FPaths::Combine(FPaths::GameContentDir(), TEXT("cli.ini"))).c_str());
  const std::vector<float> Values = PanelValues(*Panel);
  for (size_t Index = 0; Index < Values.size(); ++Index)
  {
    SCOPED_TRACE(ValueKeys[Index]);
    // Half a unit of the sixth decimal is the largest error that rounding to six decimals can
    // cause.
    EXPECT_NEAR(Reader.GetSection("CfgParam").GetItem(ValueKeys[Index]).ToFloat(), Values[Index], 0.5e-6f);
    EXPECT_EQ(Reader.GetSection("DefParam").GetItem(ValueKeys[Index]).ToFloat(), DemoDefaults[Index]);
  }
}

TEST_F(FParamAdjustTest, WithoutAReferenceActorTheFileIsWrittenAndNothingIsCalled)
{
  SetOpenLevelName("Map_Bare");
  StartLevel();
  ShowPanel();
  TypeIntoRow(0, TEXT("1.25"));
  EXPECT_EQ(Panel->ThinClouds, 1.25f);
  EXPECT_NE(Section(ConfigText(), "CfgParam").find("\tThinClouds=1.25\n"), std::string::npos);
  EXPECT_TRUE(GCalls.empty());

  // A cli.ini that cannot be written is reported; the value is still held.
  fs::remove(ContentDir / "cli.ini");
  // A folder in the file's place makes opening it for writing fail whatever rights the test runs
  // with.
  fs::create_directories(ContentDir / "cli.ini");
  TypeIntoRow(0, TEXT("2"));
  EXPECT_EQ(Panel->ThinClouds, 2.0f);
  EXPECT_EQ(Log.Count("could not be written to " + (ContentDir / "cli.ini").string()), 1);
}

TEST_F(FParamAdjustTest, TheDemoRoomStartsAsItIsDrawnAndFollowsTheRows)
{
  SetOpenLevelName("Map_Room");
  StartLevel();
  AVRPlayerController* Controller = Cast<AVRPlayerController>(GEngine->GetGameWorld()->GetFirstPlayerController());
  UWorldEnvironment* Environment = UWorldEnvironment::Get(GEngine->GetGameWorld());
  ASSERT_NE(Environment, nullptr);
  // The panel's start values (all 0, the sky colour hue 1) leave the room's own look: the picture
  // as it is, the settings' ambient occlusion (none until the settings apply one), and the sky
  // turned by one degree at most.
  const FRenderPostProcess Own;
  // The lambda below captures this by reference, so raising it to 1.5 later changes what the
  // following calls expect.
  float SettingsOcclusion = 0.0f;
  const auto ExpectOwnLook = [&](float SkyTolerance) {
    EXPECT_FLOAT_EQ(Environment->PostProcess.Saturation, Own.Saturation);
    EXPECT_FLOAT_EQ(Environment->PostProcess.Contrast, Own.Contrast);
    EXPECT_FLOAT_EQ(Environment->PostProcess.Exposure, Own.Exposure);
    EXPECT_FLOAT_EQ(Environment->PostProcess.Vignette, Own.Vignette);
    EXPECT_FLOAT_EQ(Environment->PostProcess.AmbientOcclusion, SettingsOcclusion);
    EXPECT_FLOAT_EQ(Environment->ThinClouds, 0.0f);
    EXPECT_FLOAT_EQ(Environment->CloudsLight, 5.0f);
    const FLinearColor Sky = Environment->GetSkyColor();
    const FLinearColor Shift = Environment->SkyShift;
    // A shift of hue 0 with full saturation and value leaves the sky unturned. It is set just long
    // enough to read the room's own sky, and the panel's shift is then put back, so the check
    // leaves no trace.
    Environment->SkyShift = FLinearColor(0.0f, 1.0f, 1.0f, 1.0f);
    const FLinearColor OwnSky = Environment->GetSkyColor();
    Environment->SkyShift = Shift;
    EXPECT_NEAR(Sky.R, OwnSky.R, SkyTolerance);
    EXPECT_NEAR(Sky.G, OwnSky.G, SkyTolerance);
    EXPECT_NEAR(Sky.B, OwnSky.B, SkyTolerance);
  };
  // The start hue of 1 turns the sky by one degree, hence the small tolerance. After the defaults,
  // with hue 0, the same check runs with none.
  ExpectOwnLook(0.01f);

  ShowPanel();
  const FLinearColor OwnSky = Environment->GetSkyColor().LinearRGBToHSV();
  SettingsOcclusion = 1.5f;
  Controller->ApplyLightAOValue(TEXT("1.5"));
  TypeIntoRow(8, TEXT("3"));
  TypeIntoRow(0, TEXT("0.5"));
  TypeIntoRow(2, TEXT("120"));
  TypeIntoRow(7, TEXT("0.75"));
  TypeIntoRow(6, TEXT("0.5"));
  TypeIntoRow(9, TEXT("1"));
  // The typed 3 leaves the panel as 2, yet the room must show 3. Contrast 0.75 and saturation 0.5
  // likewise end up as 1.75 and 1.5, an offset from 1.
  EXPECT_FLOAT_EQ(Environment->PostProcess.Exposure, 3.0f);
  EXPECT_FLOAT_EQ(Environment->ThinClouds, 0.5f);
  EXPECT_FLOAT_EQ(Environment->PostProcess.Contrast, 1.75f);
  EXPECT_FLOAT_EQ(Environment->PostProcess.Saturation, 1.5f);
  // The row adds to the occlusion from the settings and does not replace it: 1.5 + 1 = 2.5.
  EXPECT_FLOAT_EQ(Environment->PostProcess.AmbientOcclusion, SettingsOcclusion + 1.0f);
  // The sky's hue turned by 120 degrees from the start's one (thinner clouds leave more blue).
  Environment->ThinClouds = 0.0f;
  // OwnSky was read with the start hue of 1 in effect, so the real turn is 119 degrees, not 120.
  // The tolerance of 1.5 covers that degree.
  EXPECT_NEAR(Environment->GetSkyColor().LinearRGBToHSV().R, std::fmod(OwnSky.R + 120.0f, 360.0f), 1.5f);
  Environment->ThinClouds = 0.5f;

  // The shipped defaults bring the room's own look back exactly; so does the room's reset.
  TSharedPtr<STextBlock> Restore;
  for (const TSharedRef<STextBlock>& Widget : FindUnder<STextBlock>(Panel.ToSharedRef()))
  {
    Restore = FSlateTestDriver::GetWidgetText(*Widget) == TEXT("恢复初始") ? TSharedPtr<STextBlock>(Widget) : Restore;
  }
  ASSERT_TRUE(Restore.IsValid());
  ASSERT_TRUE(Driver->Click(*Restore));
  ExpectOwnLook(0.0f);
  // Changes the picture first, so that the reset has something to undo. The occlusion of 1.5 from
  // the settings must survive the reset.
  TypeIntoRow(6, TEXT("2"));
  Controller->RecoveryDefault();
  ExpectOwnLook(0.0f);
}

// All cases run on one panel in one level, so each begins with the state the previous one left.
// The file is replaced and a row changed before each restore.
TEST_F(FParamAdjustTest, RestoringTheDefaultsLoadsAppliesAndCopiesThem)
{
  struct FCase
  {
    const char* Name;
    bool bHasFile;
    std::string File;
    std::vector<float> Loaded;
    std::string DefaultsAfter;
    const char* Logged;
  };
  const std::string WithoutHbao = SectionText("DefParam", {"0.5", "2.", "30.", "0.5", "0.75", "1.", "0.25", "1.", "1.", "2."}) + "\n\n";
  // The shipped cli.ini is read here, before the level starts and before a row can rewrite it.
  const std::vector<FCase> Cases = {
      {"shipped", true, ReadContentFile("cli.ini"), DemoDefaults,
       SectionText("DefParam", {"0.", "0.", "0.", "1.", "1.", "1.", "0.", "0.", "0.", "0.", "0."}), nullptr},
      {"without HBAO", true, WithoutHbao, {0.5f, 2, 30, 0.5f, 0.75f, 1, 0.25f, 1, 1, 2, 0},
       SectionText("DefParam", {"0.5", "2.", "30.", "0.5", "0.75", "1.", "0.25", "1.", "1.", "2.", ""}), nullptr},
      {"no file", false, "", std::vector<float>(11, 0.0f),
       SectionText("DefParam", std::vector<std::string>(11, "")), "has no section DefParam"},
  };
  StartLevel();
  ShowPanel();
  TSharedPtr<STextBlock> Restore;
  for (const TSharedRef<STextBlock>& Widget : FindUnder<STextBlock>(Panel.ToSharedRef()))
  {
    if (FSlateTestDriver::GetWidgetText(*Widget) == TEXT("恢复初始"))
    {
      Restore = Widget;
    }
  }
  ASSERT_TRUE(Restore.IsValid());
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    fs::remove(ContentDir / "cli.ini");
    if (Case.bHasFile)
    {
      WriteContentFile("cli.ini", Case.File);
    }
    // The panel would otherwise already hold the zeros that some cases load, and a restore that
    // did nothing would pass.
    TypeIntoRow(0, TEXT("2.75"));  // a value none of the defaults has
    const size_t Calls = GCalls.size();
    ASSERT_TRUE(Driver->Click(*Restore));
    EXPECT_EQ(PanelValues(*Panel), Case.Loaded);
    // Loading eleven values makes one call, not one for each value.
    ASSERT_EQ(GCalls.size(), Calls + 1);
    ExpectNearAll(CallValues(GCalls.back()), ExpectedCall(Case.Loaded), 1e-6f);
    const std::string Text = ConfigText();
    // Reading a key the section lacks leaves it behind with an empty text. Without HBAO the
    // section ends in "HBAO=", and without a file it gains all eleven keys empty.
    EXPECT_EQ(Section(Text, "DefParam"), Case.DefaultsAfter);
    mdk::ConfigFile Reader(ToUtf8(FPaths::Combine(FPaths::GameContentDir(), TEXT("cli.ini"))).c_str());
    for (size_t Index = 0; Index < Case.Loaded.size(); ++Index)
    {
      EXPECT_NEAR(Reader.GetSection("CfgParam").GetItem(ValueKeys[Index]).ToFloat(), Case.Loaded[Index], 0.5e-6f);
    }
    if (Case.Logged)
    {
      EXPECT_EQ(Log.Count(Case.Logged), 1);
    }
  }
  EXPECT_NE(ConfigText().find("\tHBAO=0.\n\n[/CfgParam]"), std::string::npos);
}

TEST_F(FParamAdjustTest, SavedValuesComeBackFromTheServiceExactly)
{
  StartService();
  StartLevel();
  // Both start reads must be answered before any typing, so that no early reply can mix with the
  // steps below.
  ASSERT_TRUE(StartReadsAnswered());
  ShowPanel();
  TypeIntoRow(0, TEXT("0.1"));
  TypeIntoRow(2, TEXT("359"));
  // 1e-7 is too small for the six decimals of cli.ini, so it can come back only if the service
  // path keeps the float's full precision. The row accepts it because the step down from 1 is far
  // above its threshold.
  TypeIntoRow(3, TEXT("0.0000001"));
  TypeIntoRow(8, TEXT("1.5"));
  const std::vector<float> Saved = PanelValues(*Panel);

  const TSharedPtr<SWidget> SaveText = Driver->FindWidgetByText(TEXT("同步保存"));
  ASSERT_TRUE(SaveText.IsValid());
  ASSERT_TRUE(Driver->Click(*SaveText));
  EXPECT_EQ(Panel->SyncDoneButton->GetVisibility(), EVisibility::Hidden);  // not before the reply
  ASSERT_TRUE(FramesUntilLogged("SaveData: confirmed"));
  EXPECT_EQ(Panel->SyncDoneButton->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Panel->SyncSaveButton->GetVisibility(), EVisibility::Hidden);

  TSharedPtr<FJsonObject> Stored;
  ASSERT_TRUE(LoadJsonObjectFile(FromUtf8((ServiceData / "sceneparams.json").string()), Stored));
  for (size_t Index = 0; Index < Saved.size(); ++Index)
  {
    SCOPED_TRACE(ValueKeys[Index]);
    // Each float is sent widened to double, and a double survives JSON text with enough digits.
    // That allows an exact comparison, without a tolerance.
    EXPECT_EQ(Stored->GetNumberField(FromUtf8(ValueKeys[Index])), static_cast<double>(Saved[Index]));
  }

  // Changed here afterwards; the next show reads the saved values back and leaves cli.ini alone.
  TypeIntoRow(0, TEXT("2"));
  TypeIntoRow(9, TEXT("3"));
  Panel->SetVisibility(EVisibility::Hidden);
  const std::string Bytes = ConfigText();
  Panel->SetVisibility(EVisibility::Visible);
  Panel->RequestServerParams();
  // The save button returns as soon as the read is requested, without waiting for the reply.
  EXPECT_EQ(Panel->SyncSaveButton->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Panel->SyncDoneButton->GetVisibility(), EVisibility::Hidden);
  ASSERT_TRUE(FramesUntilLogged("ReadData: values loaded"));
  EXPECT_EQ(PanelValues(*Panel), Saved);
  EXPECT_EQ(GCalls.back().ThinClouds, 0.1f);
  ExpectNearAll(CallValues(GCalls.back()), ExpectedCall(Saved), 1e-6f);
  EXPECT_EQ(ConfigText(), Bytes);
}

TEST_F(FParamAdjustTest, RepliesAreReadByTheirOwnRequestAndTheReplyRule)
{
  StartLocalServer();
  StartLevel();
  ASSERT_TRUE(StartReadsAnswered());

  // The bodies: key and action first, then (for a save) the eleven numbers as widened floats.
  Panel->PostReadData();
  // Two such lines came from the start reads, so the third belongs to the request just sent.
  ASSERT_TRUE(FramesUntilLogged("ReadData: reply without values (status 0)", 3));
  SetPanelValues(*Panel, {0.1f, 1, 359, 1e-7f, 1, 0.25f, 0, 2, 1, 1, 4});
  Panel->PostSaveData();
  ASSERT_TRUE(FramesUntilLogged("SaveData: not confirmed (status 0)"));
  {
    std::lock_guard<std::mutex> Lock(LocalMutex);
    ASSERT_EQ(Bodies.size(), 2u);
    const std::string& Read = Bodies[0];
    // A missing "key" gives npos, the largest size, so the comparison fails in that case too.
    EXPECT_LT(Read.find("\"key\""), Read.find("\"action\""));
    EXPECT_NE(Read.find("\"ReadData\""), std::string::npos);
    EXPECT_EQ(Read.find("ThinClouds"), std::string::npos);
    const std::string& Save = Bodies[1];
    EXPECT_NE(Save.find("\"" + DemoKey + "\""), std::string::npos);
    size_t Previous = Save.find("\"action\"");
    EXPECT_LT(Save.find("\"key\""), Previous);
    for (const char* Key : ValueKeys)
    {
      SCOPED_TRACE(Key);
      const size_t At = Save.find(std::string("\"") + Key + "\"");
      ASSERT_NE(At, std::string::npos);
      // Previous moves along with each key found, so this proves the order of ValueKeys in the
      // body and not merely that the keys are there.
      EXPECT_GT(At, Previous);
      Previous = At;
    }
    // These are the doubles nearest to nothing shorter: 0.1f and 1e-7f widened, with the digits
    // needed to read back the same floats.
    EXPECT_NE(Save.find("0.10000000149011612"), std::string::npos);
    EXPECT_NE(Save.find("1.0000000116860974e-07"), std::string::npos);
  }

  const std::string Bytes = ConfigText();
  struct FCase
  {
    const char* Name;
    int Code;
    std::string Body;
    const char* Logged;
    bool bApplied;
    std::vector<float> After;
  };
  // The 9s appear in replies that have to be refused. If one were applied, they would show up in
  // the panel's values.
  const std::string Values = R"("ThinClouds": 9, "SkyGlobal_A": 9)";
  // The first case loads these values, with absent keys as 0 and the hue 720 kept as given. The
  // refused replies after it must leave them alone, so the order of the cases matters.
  const std::vector<float> Loaded = {0.5f, 0, 720, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<FCase> Cases = {
      {"member names in any case", 200, R"({"STATUS": 2, "thinclouds": 0.5, "skyglobal_r": 720})", "values loaded", true, Loaded},
      {"status 1 to a read", 200, R"({"status": 1, )" + Values + "}", "without values (status 1)", false, Loaded},
      {"status 3", 200, R"({"status": 3, )" + Values + "}", "without values (status 3)", false, Loaded},
      {"code 500", 500, R"({"status": 2, )" + Values + "}", "code 500", false, Loaded},
      {"garbage", 200, "{\"status\": 2, ", "not a JSON object", false, Loaded},
      {"an array", 200, "[{\"status\": 2}]", "not a JSON object", false, Loaded},
      {"status 2 alone", 200, R"({"status": 2})", "values loaded", true, std::vector<float>(11, 0.0f)},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    SetReply(Case.Code, Case.Body);
    // Several cases log the same text, so the wait is for one more line than has been seen so far.
    const int Seen = Log.Count(Case.Logged);
    const size_t Calls = GCalls.size();
    Panel->PostReadData();
    ASSERT_TRUE(FramesUntilLogged(Case.Logged, Seen + 1));
    EXPECT_EQ(PanelValues(*Panel), Case.After);
    EXPECT_EQ(GCalls.size(), Calls + (Case.bApplied ? 1 : 0));
    EXPECT_EQ(Panel->SyncSaveButton->GetVisibility(), EVisibility::Visible);
    EXPECT_EQ(Panel->SyncDoneButton->GetVisibility(), EVisibility::Hidden);
    EXPECT_EQ(ConfigText(), Bytes);
  }
  // Alpha included: the level receives a fully transparent black sky.
  ExpectNearAll(CallValues(GCalls.back()), {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}, 0.0f);

  // A hue outside 0 to 360 is kept as given and reaches the level as the same angle on the circle.
  SetReply(200, R"({"status": 2, "SkyGlobal_R": -30, "SkyGlobal_G": 1, "SkyGlobal_B": 1, "SkyGlobal_A": 1})");
  Panel->PostReadData();
  ASSERT_TRUE(FramesUntilLogged("values loaded", Log.Count("values loaded") + 1));
  // On the circle -30 is 330 degrees: H = 5.5, sector 5 and F = 0.5, which gives red 1, green 0
  // and blue 0.5.
  EXPECT_EQ(Panel->SkyColorHSV.R, -30.0f);
  EXPECT_NEAR(GCalls.back().SkyColorR, 1.0f, 1e-6f);
  EXPECT_NEAR(GCalls.back().SkyColorG, 0.0f, 1e-6f);
  EXPECT_NEAR(GCalls.back().SkyColorB, 0.5f, 1e-6f);

  // No server at the address (read anew for each request): nothing.
  int Closed = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address has port 0, so bind lets the system choose a free port and getsockname
  // reports which. The socket never listens and is closed again, leaving a port where a connection
  // is refused.
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Length = sizeof(Address);
  ASSERT_EQ(bind(Closed, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
  ASSERT_EQ(getsockname(Closed, reinterpret_cast<sockaddr*>(&Address), &Length), 0);
  close(Closed);
  WriteParamFile("http://127.0.0.1:" + std::to_string(ntohs(Address.sin_port)) + "/api");
  LoadParamJson();
  SetPanelValues(*Panel, Loaded);
  Panel->PostReadData();
  ASSERT_TRUE(FramesUntilLogged("ReadData: no reply"));
  EXPECT_EQ(PanelValues(*Panel), Loaded);

  // An empty address sends nothing.
  WriteParamFile("");
  LoadParamJson();
  const size_t Sent = Bodies.size();
  Panel->PostReadData();
  Panel->PostSaveData();
  Frames(5);
  EXPECT_EQ(Bodies.size(), Sent);
}

TEST_F(FParamAdjustTest, ASaveReplySwapsTheButtonsAndAChangeBeforeAReadReplySurvivesIt)
{
  StartLocalServer();
  StartLevel();
  ASSERT_TRUE(StartReadsAnswered());
  ShowPanel();

  SetReply(200, R"({"status": 1})");
  Panel->PostSaveData();
  ASSERT_TRUE(FramesUntilLogged("SaveData: confirmed"));
  EXPECT_EQ(Panel->SyncDoneButton->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Panel->SyncSaveButton->GetVisibility(), EVisibility::Hidden);
  // A save answered with values is no confirmation.
  SetReply(200, R"({"status": 2, "ThinClouds": 7})");
  // Asking for the values brings the save button back and undoes the swap above. Without this step
  // the check after the next save could not tell a refused confirmation from the earlier accepted
  // one.
  Panel->RequestServerParams();
  ASSERT_TRUE(FramesUntilLogged("ReadData: values loaded"));
  Panel->PostSaveData();
  ASSERT_TRUE(FramesUntilLogged("SaveData: not confirmed (status 2)"));
  EXPECT_EQ(Panel->SyncSaveButton->GetVisibility(), EVisibility::Visible);

  // The user changes a row while the read is on its way: the reply is dropped. The server holds
  // its reply until the typing is done, so the reply cannot arrive first on a busy machine.
  {
    std::lock_guard<std::mutex> Lock(LocalMutex);
    bHold = true;
  }
  // The read has to be sent before the typing, since the rule under test concerns a change made
  // between request and reply.
  Panel->PostReadData();
  TypeIntoRow(0, TEXT("2.5"));
  {
    std::lock_guard<std::mutex> Lock(LocalMutex);
    bHold = false;
  }
  // The handler sleeps on the condition variable, so clearing bHold alone would not wake it.
  LocalChanged.notify_all();
  ASSERT_TRUE(FramesUntilLogged("reply dropped"));
  // The held reply still carries status 2 and ThinClouds 7, so a 7 here would mean that it had
  // been applied.
  EXPECT_EQ(Panel->ThinClouds, 2.5f);
  EXPECT_NE(Section(ConfigText(), "CfgParam").find("\tThinClouds=2.5\n"), std::string::npos);
  EXPECT_EQ(GCalls.back().ThinClouds, 2.5f);
}

TEST_F(FParamAdjustTest, AReplyAfterThePanelIsGoneDoesNothing)
{
  StartLocalServer();
  {
    // The hold is set before the panel exists, because constructing the panel already sends a
    // read.
    std::lock_guard<std::mutex> Lock(LocalMutex);
    bHold = true;
  }
  // SetUp loaded the parameter file before StartLocalServer rewrote it, so it is loaded again for
  // the panel to use the new address.
  LoadParamJson();
  FSlateTestDriver Standalone;
  TSharedPtr<SParamAdjust> Alone = SNew(SParamAdjust).HUDWidget(nullptr);
  EXPECT_EQ(GParamAdjust, Alone.Get());
  {
    std::unique_lock<std::mutex> Lock(LocalMutex);
    // The body in the list proves that the request has reached the server. Only then is the panel
    // released, so its reply is certain to come after its end.
    ASSERT_TRUE(LocalChanged.wait_for(Lock, std::chrono::seconds(30), [this] { return !Bodies.empty(); }));
  }
  // This drops the last reference and destroys the panel, which also has to clear GParamAdjust;
  // the late reply finds out through it that no panel is left.
  Alone.Reset();
  EXPECT_EQ(GParamAdjust, nullptr);
  // The reply is a valid one with values, so the missing panel is the only reason to ignore it.
  SetReply(200, R"({"status": 2, "ThinClouds": 1})");
  {
    std::lock_guard<std::mutex> Lock(LocalMutex);
    bHold = false;
  }
  LocalChanged.notify_all();
  ASSERT_TRUE(FramesUntilLogged("ReadData: reply ignored, no panel"));
}

TEST_F(FParamAdjustTest, TheParameterFileRoundTripsExactlyAndBadFilesChangeNothing)
{
  FSlateTestDriver Standalone;
  TSharedPtr<SParamAdjust> Alone = SNew(SParamAdjust).HUDWidget(nullptr);
  // Values such as 0.1f, 1e-7f and 0.333333343f come back equal only if the file keeps enough
  // digits for a float.
  const std::vector<float> Values = {0.1f, 1, 359, 1e-7f, 0.333333343f, 0.25f, 0.1f, 2, 1, 6, 4};
  SetPanelValues(*Alone, Values);
  const FString Path = FromUtf8((ContentDir / "snap" / "HighresScreenshot00001.ini").string());
  ASSERT_TRUE(Alone->SaveParamsToFile(Path));
  const std::string Text = ReadContentFile("snap/HighresScreenshot00001.ini");
  // The snapshot file holds the values but not the service key, unlike the body of a save.
  EXPECT_EQ(Text.find("\"key\""), std::string::npos);
  size_t Previous = 0;
  for (const char* Key : ValueKeys)
  {
    SCOPED_TRACE(Key);
    const size_t At = Text.find(std::string("\"") + Key + "\"");
    ASSERT_NE(At, std::string::npos);
    EXPECT_GE(At, Previous);
    Previous = At;
  }
  // Each value is overwritten first, so the equality below can only come from the file.
  SetPanelValues(*Alone, std::vector<float>(11, 5.0f));
  Alone->LoadParamsFromFile(Path);
  EXPECT_EQ(PanelValues(*Alone), Values);

  // A value without a JSON form is written as 0.
  Alone->Exposure = INFINITY;
  ASSERT_TRUE(Alone->SaveParamsToFile(Path));
  Alone->LoadParamsFromFile(Path);
  EXPECT_EQ(Alone->Exposure, 0.0f);
  // The value that could not be written must not harm the others in the same file.
  EXPECT_EQ(Alone->ThinClouds, 0.1f);

  // Writes that cannot happen report it and leave no file behind.
  WriteContentFile("blocker", "a file, not a folder");
  // Two ways for a write to fail: "blocker" is a file, so no folder can exist under its name, and
  // "taken.ini" is a folder, so no file can take its place.
  fs::create_directories(ContentDir / "taken.ini");
  // Lists every path below the content folder, so a temporary file left by a failed write would be
  // noticed as well.
  const auto Names = [this] {
    std::set<std::string> Found;
    for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(ContentDir))
    {
      Found.insert(Entry.path().string());
    }
    return Found;
  };
  const std::set<std::string> NamesBefore = Names();
  const fs::path Targets[] = {ContentDir / "blocker" / "p.ini", ContentDir / "taken.ini"};
  for (const fs::path& Target : Targets)
  {
    SCOPED_TRACE(Target.string());
    EXPECT_FALSE(Alone->SaveParamsToFile(FromUtf8(Target.string())));
  }
  EXPECT_TRUE(fs::is_empty(ContentDir / "taken.ini"));
  EXPECT_EQ(Names(), NamesBefore);
  EXPECT_EQ(Log.Count("could not be written"), 2);

  // Files that are no parameter file change nothing; cli.ini is never written by a load.
  const std::string Config = ReadContentFile("cli.ini");
  WriteContentFile("garbage.ini", "{\"ThinClouds\": 3,");
  WriteContentFile("empty.ini", "");
  WriteContentFile("array.ini", "[1, 2]");
  const char* const Bad[] = {"garbage.ini", "empty.ini", "array.ini", "missing.ini"};
  const std::vector<float> Held = PanelValues(*Alone);
  // A refused file must not count as a change either, so the counter is compared along with the
  // values.
  const uint32 Changes = Alone->GetChangeCount();
  for (const char* Name : Bad)
  {
    SCOPED_TRACE(Name);
    Alone->LoadParamsFromFile(FromUtf8((ContentDir / Name).string()));
    EXPECT_EQ(PanelValues(*Alone), Held);
    EXPECT_EQ(Alone->GetChangeCount(), Changes);
  }
  // A file missing keys loads them as 0.
  WriteContentFile("partial.ini", R"({"CloudsLight": 2.5})");
  Alone->LoadParamsFromFile(FromUtf8((ContentDir / "partial.ini").string()));
  std::vector<float> Partial(11, 0.0f);
  Partial[1] = 2.5f;
  EXPECT_EQ(PanelValues(*Alone), Partial);
  EXPECT_EQ(ReadContentFile("cli.ini"), Config);
}

TEST_F(FParamAdjustTest, TheSkyColourPickerKeepsItsColourAndWritesTextOnlyWhereThereIsABlock)
{
  FSlateTestDriver Standalone;
  TSharedPtr<SParamAdjust> Alone = SNew(SParamAdjust).HUDWidget(nullptr);
  EXPECT_TRUE(Alone->OpenSkyColorPicker().IsEventHandled());
  const TSharedRef<SWindow> Window = FSlateApplication::Get().GetTopLevelWindows().Last();
  EXPECT_EQ(ToUtf8(Window->GetTitle().ToString()), "编辑天空全局色");
  EXPECT_EQ(Window->GetClientSizeInScreen(), FVector2D(460.0f, 458.0f));
  const TSharedPtr<SColorPicker> Picker = Standalone.Find<SColorPicker>();
  ASSERT_TRUE(Picker.IsValid());

  // The panel has no text block for the colour: the commit keeps the colour and sets no text.
  const FLinearColor Picked(0.5f, 0.25f, 1.0f, 1.0f);
  Picker->SetNewTargetColor(Picked);
  // The picked colour is held apart from SkyColorHSV, which keeps its start values: picking does
  // not move the sky rows.
  EXPECT_EQ(Alone->GetSkyColor(), Picked);
  EXPECT_EQ(Alone->SkyColorHSV, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));

  Alone->SkyColorText = SNew(STextBlock);
  // Each channel is clamped to 0 to 1, multiplied by 255 and cut to a whole number: 1.2 gives 255,
  // 0.25 gives 63.75 and so 63, -0.1 gives 0, and 0.5 gives 127.5 and so 127.
  Alone->OnSkyColorCommitted(FLinearColor(1.2f, 0.25f, -0.1f, 0.5f));
  EXPECT_EQ(ToUtf8(FSlateTestDriver::GetWidgetText(*Alone->SkyColorText)), "(R=255,G=63,B=0,A=127)");
  FSlateApplication::Get().RequestDestroyWindow(Window);
}
