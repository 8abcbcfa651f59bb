// The root overlay and its panels on a copy of the demo content, started as the program starts:
// the real controller builds the HUD in the viewport, the level's Blueprint functions are test
// handlers that record each call and its parameter block. The viewport is 1920 by 1080.
#include "Containers/StringConv.h"
#include "DesktopPlatformModule.h"
#include "DockToolBar.h"
#include "Engine/Engine.h"
#include "Engine/EngineUtils.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Fixtures/GameContentFixture.h"
#include "GameFramework/GameUserSettings.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformProcess.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Paths.h"
#include "RHI.h"
#include "GlobalStyleSet.h"
#include "SARSetting.h"
#include "SARTextComboBox.h"
#include "SARToolTipButton.h"
#include "SDialogWidget.h"
#include "SEditorBox.h"
#include "SExportVideoSettingWidget.h"
#include "SExportVideoWidget.h"
#include "SHUDWidget.h"
#include "SParamAdjust.h"
#include "SSWaterMarkWidget.h"
#include "SHelpBox.h"
#include "SMusicWidget.h"
#include "SSImageFilter.h"
#include "SScenesTagWidget.h"
#include "SSpeedWidget.h"
#include "SVRScreenOption.h"
#include "SWebBrowser.h"
#include "Script/ScriptRegistry.h"
#include "SlateTestDriver.h"
#include "Templates/UniquePtr.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"
#include "VRPlayerController.h"
#include "VRSettings.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/SWindow.h"
#include "WorldEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string Utf8(const FString& Text)
{
  return ToUtf8(Text);
}

/** The object system starts on the demo content, as the program does, so that the game mode's
 *  one-time lookup finds the Blueprint controller class. */
class FHUDObjectSystemEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder. A leftover from an earlier process with the same id is removed before the copy.
    Folder = std::filesystem::temp_directory_path() / ("vr-hud-start-" + std::to_string(getpid()));
    std::filesystem::remove_all(Folder);
    std::filesystem::copy(VR_DEMO_CONTENT, Folder, std::filesystem::copy_options::recursive);
    // The content folder is set before the object system starts, so that start already sees the
    // copy. The trailing slash is part of the path handed over.
    FPaths::SetGameContentDir(FromUtf8((Folder.string() + "/").c_str()));
    UObjectInitialize();
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  std::filesystem::path Folder;
};
// The variable exists for the side effect of its initialiser, which registers the environment
// before the tests run. gtest takes ownership and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const GHUDEnvironment =
    ::testing::AddGlobalTestEnvironment(new FHUDObjectSystemEnvironment());

/** One recorded Blueprint call: the actor, the function and the parameters read by their types. */
struct FRecordedCall
{
  std::string Actor;
  std::string Function;
  std::vector<float> Floats;
  std::vector<int32> Ints;
  std::vector<bool> Bools;
};

// The handler is a plain function without a test object to write to, so it appends here. Tests
// clear the list before a step and then compare the whole of it, which also catches unexpected
// extra calls.
std::vector<FRecordedCall> GCalls;

// Parameters are read by position, with the type chosen from the function's name: SoundChange has
// an int32 and a bool, and the other functions declared for this handler have floats or nothing. A
// new test function with other types needs its own branch here.
void RecordCall(const FScriptCall& Call)
{
  FRecordedCall Recorded{Utf8(Call.Self->GetName()), Utf8(Call.Function->GetName()), {}, {}, {}};
  if (Recorded.Function == "SoundChange")
  {
    Recorded.Ints.push_back(Call.GetParam<int32>(0));
    Recorded.Bools.push_back(Call.GetParam<bool>(1));
  }
  else
  {
    for (int32 Index = 0; Index < Call.NumParams(); ++Index)
    {
      Recorded.Floats.push_back(Call.GetParam<float>(Index));
    }
  }
  GCalls.push_back(Recorded);
}

/** The lines logged while it lives. */
class FLogLines : public FOutputDevice
{
public:
  // Construction attaches the object to the global log and destruction detaches it, so its place
  // in a test decides which lines it sees. The lock covers lines logged from another thread while
  // a test counts.
  FLogLines() { GLog->AddOutputDevice(this); }
  ~FLogLines() override { GLog->RemoveOutputDevice(this); }
  void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    Lines.push_back(Utf8(FString(V)));
  }
  int32 Count(const std::string& Text)
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    int32 Found = 0;
    for (const std::string& Line : Lines)
    {
      // Whole lines are compared, not parts of them, so the expected text must be the complete
      // message.
      Found += Line == Text ? 1 : 0;
    }
    return Found;
  }

private:
  std::mutex Mutex;
  std::vector<std::string> Lines;
};

// The scene actor offers the character, default view, colour, shadow, ambient occlusion and scene
// parameter functions, but neither sound nor light ones. The declared parameters must agree with
// what RecordCall reads.
const char* const SceneBlueprint = R"({"Kind": "Blueprint", "ParentClass": "/Script/Engine.Actor", "Functions": [
  { "Name": "BP_ChangeCharacter", "Handler": "HudTest.Record" },
  { "Name": "BP_RecoveryDefault", "Handler": "HudTest.Record" },
  { "Name": "toggleColorFun", "Handler": "HudTest.Record" },
  { "Name": "ShadowScaleUpf", "Handler": "HudTest.Record" },
  { "Name": "ShadowScaleDownf", "Handler": "HudTest.Record" },
  { "Name": "ShadowScaleStopf", "Handler": "HudTest.Record" },
  { "Name": "Hbaoset", "Handler": "HudTest.Record",
    "Parameters": [ { "Name": "Radius", "Type": "float" }, { "Name": "Intensity", "Type": "float" } ] },
  { "Name": "C++Reference", "Handler": "HudTest.Record",
    "Parameters": [ { "Name": "ThinClouds", "Type": "float" }, { "Name": "CloudsLight", "Type": "float" },
                    { "Name": "SkyGlobal_R", "Type": "float" }, { "Name": "SkyGlobal_G", "Type": "float" },
                    { "Name": "SkyGlobal_B", "Type": "float" }, { "Name": "SkyGlobal_A", "Type": "float" },
                    { "Name": "Saturation", "Type": "float" }, { "Name": "Contrast", "Type": "float" },
                    { "Name": "Exposure", "Type": "float" }, { "Name": "Vignette", "Type": "float" },
                    { "Name": "HBAO", "Type": "float" } ] } ] })";

// Two actors of this class stand in the full map, so tests can tell whether a caller picks the
// first or the last one that offers a function.
const char* const JinTouBlueprint = R"({"Kind": "Blueprint", "ParentClass": "/Script/Engine.Actor", "Functions": [
  { "Name": "JingTouFun", "Handler": "HudTest.Record" },
  { "Name": "SoundChange", "Handler": "HudTest.Record",
    "Parameters": [ { "Name": "Track", "Type": "int32" }, { "Name": "bFlag", "Type": "bool" } ] } ] })";

/** The light rig; the second spelling of its class offers the flying mode, the first does not. */
std::string LightBlueprint(bool bFlying)
{
  std::string Functions;
  for (const char* Name : {"lightswitcher", "BeginWalkingModef", "FocusRegionUpf", "FocusRegionDownf",
                           "FocusRegionStopf", "FocusScaleUpf", "FocusScaleDownf", "FocusScaleStopf",
                           "StyleChangeBackf", "StyleChangeForwardf", "DOFswitcher"})
  {
    Functions += std::string("{ \"Name\": \"") + Name + "\", \"Handler\": \"HudTest.Record\" },";
  }
  if (bFlying)
  {
    Functions += R"({ "Name": "BeginFlyingModef", "Handler": "HudTest.Record" },)";
  }
  // Each entry was appended with a comma after it, and JSON allows none before the closing
  // bracket. The fixed names mean the string is never empty here.
  Functions.pop_back();
  return R"({"Kind": "Blueprint", "ParentClass": "/Script/Engine.Actor", "Functions": [)" + Functions + "] }";
}

class FHUDTest : public FGameContentFixture
{
protected:
  // The base fixture comes first because it provides the content folder, and the demo content is
  // copied before the test's own files are written over it. The rest resets state that outlives a
  // single test: recorded calls, the static depth switch, dialog answers, display modes and
  // executed commands.
  void SetUp() override
  {
    FGameContentFixture::SetUp();
    CopyDemoContent();
    WriteContentFile("Blueprints/BP_HudScene.json", SceneBlueprint);
    WriteContentFile("Blueprints/BP_HudJinTou.json", JinTouBlueprint);
    // The two class files differ in the case of their names and stand in separate folders, so they
    // can coexist even where the file system ignores case. LightA uses this one, without the
    // flying mode, and LightB the next one, with it.
    WriteContentFile("HudRigs/EDU_light.json", LightBlueprint(false));
    WriteContentFile("Rigs/edu_light.json", LightBlueprint(true));
    WriteContentFile("Maps/Map_HudFull.json", R"({"Kind": "Level", "Actors": [
      { "Class": "/Game/Blueprints/BP_HudScene", "Name": "Scene" },
      { "Class": "/Game/Blueprints/BP_HudJinTou", "Name": "JinTouA" },
      { "Class": "/Game/Blueprints/BP_HudJinTou", "Name": "JinTouB" },
      { "Class": "/Game/HudRigs/EDU_light", "Name": "LightA" },
      { "Class": "/Game/Rigs/edu_light", "Name": "LightB" } ] })");
    WriteContentFile("Maps/Map_HudBare.json", R"({"Kind": "Level", "Actors": []})");
    // The name must equal the Handler entries in the Blueprint texts above, which is how their
    // functions reach RecordCall.
    FScriptRegistry::Get().RegisterHandler(FName(TEXT("HudTest.Record")), &RecordCall);
    GCalls.clear();
    SDockToolBar::ResetDepthSwitchForTesting();
    FPlatformProcess::SetHeadless(true);
    FDesktopPlatformModule::ResetHeadlessDialogs();
    RHISetDisplayModesSource({});
    IConsoleManager::Get().ClearExecutedCommands();
  }

  void TearDown() override
  {
    // The engine goes before the driver, the reverse of Start, which makes the driver first. The
    // handler is taken out once the world that could call it is gone.
    DestroyTestEngine();
    Driver.Reset();
    RHISetDisplayModesSource({});
    FPaths::SetScreenShotDir(FString());
    FScriptRegistry::Get().UnregisterHandler(FName(TEXT("HudTest.Record")));
    FGameContentFixture::TearDown();
  }

  /** Starts the program, which travels from its start level to Map (none: it stays there). */
  void Start(const char* Map)
  {
    // A null name leaves the stored level name as it is, so a test may also write the settings
    // file itself and pass null.
    if (Map)
    {
      SetOpenLevelName(Map);
    }
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1920.0f, 1080.0f));
    GEngine = NewObject<UEngine>();
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // void.
    ASSERT_TRUE(GEngine->Start(1920, 1080));
    // The travel to the map takes place during these frames. The controller and its HUD are looked
    // up afterwards, because they belong to the world in force by then.
    Frames(2);
    ASSERT_NE(Controller(), nullptr);
    ASSERT_TRUE(Controller()->HUDWidget.IsValid());
    Driver->Tick();
  }

  void Frames(int32 Count) const
  {
    for (int32 Index = 0; Index < Count; ++Index)
    {
      GEngine->Tick(1.0f / 30.0f);
    }
  }
  UWorld* World() const { return GEngine->GetGameWorld(); }
  // The controller is looked up at each call because a level change brings a new one with a new
  // HUD. References obtained through HUD() or ToolBar() must therefore be fetched again after
  // travelling.
  AVRPlayerController* Controller() const { return Cast<AVRPlayerController>(World()->GetFirstPlayerController()); }
  SHUDWidget& HUD() const { return *Controller()->HUDWidget; }
  SVRScreenOption& ToolBar() const { return *HUD().ScreenOptionWidget; }
  /** The tool bar's column, whose slots are the tips and buttons bottom first. */
  TSharedRef<SWidget> ColumnSlot(int32 Slot) const { return ToolBar().GetChildren()->GetChildAt(0)->GetChildren()->GetChildAt(Slot - 1); }
  std::vector<std::string> CallNames() const
  {
    std::vector<std::string> Names;
    for (const FRecordedCall& Call : GCalls)
    {
      Names.push_back(Call.Actor + "." + Call.Function);
    }
    return Names;
  }
  std::vector<std::string> Commands() const
  {
    std::vector<std::string> Lines;
    for (const FString& Command : IConsoleManager::Get().GetExecutedCommands())
    {
      Lines.push_back(Utf8(Command));
    }
    return Lines;
  }
  bool IsVisible(const SWidget& Widget) const { return Widget.GetVisibility() == EVisibility::Visible; }
  // A null widget gives false instead of a click, so a button or text that was not found fails the
  // test's expectation.
  bool Click(const TSharedPtr<SWidget>& Widget) const { return Widget.IsValid() && Driver->Click(*Widget); }
  bool ClickText(const char* Text) const { return Click(Driver->FindWidgetByText(FromUtf8(Text))); }

  TUniquePtr<FSlateTestDriver> Driver;
};
}  // namespace

TEST_F(FHUDTest, ThePanelsTakeTheirSlotsPlacesAndStartVisibilities)
{
  // A first run, on the start level.
  std::filesystem::remove(ContentDir / "Config/vr_setting.data");
  Start(nullptr);
  SHUDWidget& Hud = HUD();
  FChildren& Slots = *Hud.Overlay->GetChildren();
  // The HUD is asked for its slot here because the tool column is reached by position, while the
  // other panels in the table below have a member of their own.
  const TSharedRef<SWidget> Column = Slots.GetChildAt(4);
  struct FCase
  {
    const char* Name;
    TSharedPtr<SWidget> Widget;
    int32 Slot;
    bool bVisible;
    FSlateRect Rect;
  };
  // These sizes depend on the panels' content, so they are measured instead of written down. Start
  // has already ticked the driver, so the layout has been computed.
  const FVector2D Editor = Hud.EditorBox->GetDesiredSize();
  const FVector2D Params = Hud.ParamAdjustWidget->GetDesiredSize();
  const FVector2D WaterMark = Hud.WaterMarkWidget->GetDesiredSize();
  const FVector2D Scenes = Hud.ScenesTagWidget->GetDesiredSize();
  // The column is 300 wide at the right edge and 650 high, so it is centred: (1080 - 650) / 2 =
  // 215. The editor's height is limited to the screen's 1080, and the water mark ends 105 above
  // the bottom, at 975.
  const FCase Cases[] = {
      {"ExportVideoWidget", Hud.ExportVideoWidget, 0, false, FSlateRect(0, 0, 1920, 1080)},
      {"EditorBox", Hud.EditorBox, 1, false, FSlateRect(0, 0, Editor.X, FMath::Min(Editor.Y, 1080.0f))},
      {"ParamAdjustWidget", Hud.ParamAdjustWidget, 2, false, FSlateRect(0, 100, Params.X, 100 + Params.Y)},
      {"HelpBox", Hud.HelpBox, 3, true, FSlateRect(0, 0, 1920, 1080)},
      {"ToolColumn", Column, 4, true, FSlateRect(1620, 215, 1920, 865)},
      {"SettingWidget", Hud.SettingWidget, 5, false, FSlateRect(0, 0, 1920, 1080)},
      {"ScenesTagWidget", Hud.ScenesTagWidget, 6, false,
       FSlateRect((1920 - Scenes.X) / 2, (1080 - Scenes.Y) / 2, (1920 + Scenes.X) / 2, (1080 + Scenes.Y) / 2)},
      {"WaterMarkWidget", Hud.WaterMarkWidget, 7, false,
       FSlateRect(1920 - WaterMark.X, 975 - WaterMark.Y, 1920, 975)},
      {"ExportVideoSettingWidget", Hud.ExportVideoSettingWidget, 8, false, FSlateRect(0, 0, 1920, 1080)},
      {"FilterPanelWidget", Hud.FilterPanelWidget, 9, false, FSlateRect(0, 0, 1920, 1080)},
      {"DialogWidget", Hud.DialogWidget, 10, false, FSlateRect(0, 0, 1920, 1080)},
      {"SpeedWidget", Hud.SpeedWidget, 11, false, FSlateRect(0, 0, 1920, 1080)},
  };
  ASSERT_EQ(Slots.Num(), 12);
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    ASSERT_TRUE(Case.Widget.IsValid());
    EXPECT_EQ(Slots.GetChildAt(Case.Slot), Case.Widget.ToSharedRef());
    EXPECT_EQ(Case.Widget->GetVisibility(), Case.bVisible ? EVisibility::Visible : EVisibility::Hidden);
    // Hidden panels keep their place: shown for a moment, they are measured there.
    const EVisibility Start = Case.Widget->GetVisibility();
    Case.Widget->SetVisibility(EVisibility::Visible);
    Driver->Tick();
    const FSlateRect Rect = Driver->GetRect(*Case.Widget);
    EXPECT_FLOAT_EQ(Rect.Left, Case.Rect.Left);
    EXPECT_FLOAT_EQ(Rect.Top, Case.Rect.Top);
    EXPECT_FLOAT_EQ(Rect.Right, Case.Rect.Right);
    EXPECT_FLOAT_EQ(Rect.Bottom, Case.Rect.Bottom);
    // The start visibility is put back, so a panel shown for measuring does not cover the screen
    // in the later checks.
    Case.Widget->SetVisibility(Start);
  }

  // The column: the tool bar at its top right, the music bar 520 down and 1 in from the right.
  Driver->Tick();
  const FSlateRect Bar = Driver->GetRect(ToolBar());
  EXPECT_FLOAT_EQ(Bar.Right, 1920.0f);
  EXPECT_FLOAT_EQ(Bar.Top, 215.0f);
  const FSlateRect Music = Driver->GetRect(*Hud.MusicWidget);
  EXPECT_FLOAT_EQ(Music.Top, 215.0f + 520.0f);
  EXPECT_FLOAT_EQ(Music.Right, 1919.0f);
  EXPECT_TRUE(IsVisible(*Hud.MusicWidget));
  EXPECT_TRUE(IsVisible(ToolBar()));

  // Rows 0, 5 and 10 of the column, with their right offsets.
  struct FRow
  {
    const char* Name;
    TSharedPtr<SWidget> Button;
    float Top;
    float Right;
  };
  // Rows 0 and 5 are 181.818 apart, so one row is about 36.3636 high; row 10 is then at 98.1818 +
  // 10 * 36.3636 = 461.818. The screenshot button takes its expected place from the widget's own
  // row function.
  const FRow Rows[] = {{"Move", ToolBar().MoveButton, 98.181816f, 5.0f},
                       {"Panorama", ToolBar().PanoramaButton, 280.0f, 8.5f},
                       {"TongDao", ToolBar().TongDaoButton, 461.81818f, 8.0f},
                       {"Screenshot", ToolBar().ScreenshotButton, SVRScreenOption::RowTop(2), 8.5f}};
  for (const FRow& Row : Rows)
  {
    SCOPED_TRACE(Row.Name);
    const FSlateRect Rect = Driver->GetRect(*Row.Button);
    // The column starts at 215 on the screen and ends at its right edge, 1920, so these
    // differences are the offsets inside the column.
    EXPECT_NEAR(Rect.Top - 215.0f, Row.Top, 1e-3f);
    EXPECT_NEAR(1920.0f - Rect.Right, Row.Right, 1e-4f);
  }

  // Empty HUD space lets a click through to the game; the open settings panel does not.
  const TSharedRef<FGameInputRecorder> Game = Driver->RecordGameInput();
  // The help covers the whole screen on a first run and would take the click, so it has to be
  // hidden before empty HUD space can be tried.
  Hud.HelpBox->SetVisibility(EVisibility::Hidden);
  Driver->Tick();
  Driver->ClickAt(FVector2D(900.0f, 500.0f));
  EXPECT_EQ(Game->Count(FGameInputRecorder::EKind::MouseButtonDown), 1);
  Hud.SettingWidget->SetVisibility(EVisibility::Visible);
  Driver->Tick();
  EXPECT_TRUE(Driver->ClickAt(FVector2D(900.0f, 500.0f)));
  // The count stays at 1 from the first click: the settings panel handled the second one, and the
  // game did not see it.
  EXPECT_EQ(Game->Count(FGameInputRecorder::EKind::MouseButtonDown), 1);
}

TEST_F(FHUDTest, TheHelpShowsOnTheFirstRunOnlyAndItsButtonsHideItWritingNothing)
{
  std::filesystem::remove(ContentDir / "Config/vr_setting.data");
  Start(nullptr);
  EXPECT_TRUE(IsVisible(*HUD().HelpBox));
  // The file was deleted before the start, so this is what the start-up itself wrote. It already
  // holds the flag that hides the help next time, while the help is still on the screen.
  const std::string Written = ReadContentFile("Config/vr_setting.data");
  // Reading the file again makes the getters below report what was stored and not what was left in
  // memory.
  LoadSettings();
  EXPECT_TRUE(GetHideHelp());
  // The start-up's defaults are still there beside the help flag.
  EXPECT_EQ(GetRenderingValue(), 100);
  EXPECT_EQ(GetLightAOValue(), 2);
  EXPECT_EQ(GetScreenshotSize(), FIntPoint(1920, 1080));
  EXPECT_EQ(Utf8(GetExportVideoPath()), ContentDir.string() + "/ExportVideo");

  // Both buttons of the help hide it; the file stays as it was.
  for (int32 Button = 0; Button < 2; ++Button)
  {
    SCOPED_TRACE(Button);
    HUD().HelpBox->SetVisibility(EVisibility::Visible);
    Driver->Tick();
    // The help box has one child, whose first slot is not a button; slots 1 and 2 are the two that
    // close it.
    FChildren& HelpSlots = *HUD().HelpBox->GetChildren()->GetChildAt(0)->GetChildren();
    ASSERT_EQ(HelpSlots.Num(), 3);
    const TSharedRef<SWidget> Buttons[] = {HelpSlots.GetChildAt(1), HelpSlots.GetChildAt(2)};
    EXPECT_TRUE(Driver->Click(*Buttons[Button]));
    EXPECT_FALSE(IsVisible(*HUD().HelpBox));
    EXPECT_EQ(ReadContentFile("Config/vr_setting.data"), Written);
  }
  // The tool bar's help button shows it again and hides it.
  const TSharedRef<SWidget> HelpButton = ColumnSlot(25);
  EXPECT_TRUE(Driver->Click(*HelpButton));
  EXPECT_TRUE(IsVisible(*HUD().HelpBox));

  // The next start keeps it hidden.
  UGameplayStatics::OpenLevel(World(), FName(TEXT("StartMap")));
  Frames(2);
  ASSERT_TRUE(Controller()->HUDWidget.IsValid());
  EXPECT_EQ(HUD().HelpBox->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(ReadContentFile("Config/vr_setting.data"), Written);
}

TEST_F(FHUDTest, EachToolBarButtonHasItsEffect)
{
  Start("Map_HudFull");
  SVRScreenOption& Bar = ToolBar();
  // The tips: each button shows exactly its own tip while hovered, the pairs share theirs.
  struct FTip
  {
    const char* Name;
    TSharedRef<SWidget> Button;
    TSharedPtr<SImage> Tip;
  };
  // The buttons that start hidden, such as Fly, are left out, since they cannot be hovered yet.
  // Slots 20, 25 and 28 are reached by their place in the column, counted from 1.
  const FTip Tips[] = {{"SetParam", Bar.SetParamButton.ToSharedRef(), Bar.SetParamTip},
                       {"OpenEditor", Bar.OpenEditorButton.ToSharedRef(), Bar.OpenOrCloseEditorTip},
                       {"Move", Bar.MoveButton.ToSharedRef(), Bar.MoveModelTip},
                       {"Recovery", ColumnSlot(20), Bar.RecoveryTip},
                       {"Screenshot", Bar.ScreenshotButton.ToSharedRef(), Bar.ScreenshotTip},
                       {"Export", Bar.ExportVideoButton.ToSharedRef(), Bar.ExportVideoTip},
                       {"ScenesTag", Bar.ScenesTagButton.ToSharedRef(), Bar.ScenesTagTip},
                       {"Panorama", Bar.PanoramaButton.ToSharedRef(), Bar.PanoramaTip},
                       {"Help", ColumnSlot(25), Bar.HelpTip},
                       {"Window", Bar.WindowButton.ToSharedRef(), Bar.ShowModelTip},
                       {"Setting", ColumnSlot(28), Bar.SettingTip},
                       {"JinTou", Bar.JinTouButton.ToSharedRef(), Bar.JinTouTip},
                       {"TongDao", Bar.TongDaoButton.ToSharedRef(), Bar.TongDaoTip}};
  for (const FTip& Tip : Tips)
  {
    SCOPED_TRACE(Tip.Name);
    ASSERT_TRUE(Driver->Hover(*Tip.Button));
    for (const FTip& Other : Tips)
    {
      // Comparing the tip pointers means exactly the rows with the hovered button's tip must be
      // visible, and the others must be hidden.
      EXPECT_EQ(IsVisible(*Other.Tip), Other.Tip == Tip.Tip) << Other.Name;
    }
    // This point is empty HUD space. Leaving the button here shows that the tip goes away by
    // itself and not merely because another one replaces it.
    Driver->MoveMouseTo(FVector2D(900.0f, 500.0f));
    EXPECT_FALSE(IsVisible(*Tip.Tip));
  }
  EXPECT_FALSE(IsVisible(*Bar.FlyButton));
  EXPECT_FALSE(IsVisible(*Bar.CloseEditorButton));
  EXPECT_FALSE(IsVisible(*Bar.FullScreenButton));

  // Level functions: the first of two actors offering the lens function; the colour function on
  // the scene; the default view and the character change on the kept switch actor.
  struct FClick
  {
    const char* Name;
    TSharedRef<SWidget> Button;
    std::vector<std::string> Calls;
  };
  // The order matters: Fly can be clicked only after Move has given way to it. Both send the same
  // character change, and after the pair Move is visible again, as checked below the loop.
  const FClick Clicks[] = {{"JinTou", Bar.JinTouButton.ToSharedRef(), {"JinTouA.JingTouFun"}},
                           {"TongDao", Bar.TongDaoButton.ToSharedRef(), {"Scene.toggleColorFun"}},
                           {"Recovery", ColumnSlot(20), {"Scene.BP_RecoveryDefault"}},
                           {"Move", Bar.MoveButton.ToSharedRef(), {"Scene.BP_ChangeCharacter"}},
                           {"Fly", Bar.FlyButton.ToSharedRef(), {"Scene.BP_ChangeCharacter"}}};
  for (const FClick& Click : Clicks)
  {
    SCOPED_TRACE(Click.Name);
    GCalls.clear();
    ASSERT_TRUE(Driver->Click(*Click.Button));
    EXPECT_EQ(CallNames(), Click.Calls);
  }
  EXPECT_TRUE(IsVisible(*Bar.MoveButton));
  EXPECT_FALSE(IsVisible(*Bar.FlyButton));

  // Panels: help toggles, settings opens, the editor's open button gives way to its close button.
  ASSERT_TRUE(Driver->Click(*ColumnSlot(25)));
  EXPECT_TRUE(IsVisible(*HUD().HelpBox));
  ASSERT_TRUE(Driver->Click(*ColumnSlot(25)));
  EXPECT_FALSE(IsVisible(*HUD().HelpBox));
  ASSERT_TRUE(Driver->Click(*Bar.OpenEditorButton));
  EXPECT_TRUE(IsVisible(*Bar.CloseEditorButton));
  EXPECT_FALSE(IsVisible(*Bar.OpenEditorButton));
  // The opening notice covers the screen for its second.
  Driver->AdvanceTime(1.1);
  ASSERT_TRUE(Driver->Click(*ColumnSlot(28)));
  EXPECT_TRUE(IsVisible(*HUD().SettingWidget));
  // The panel is hidden directly, without its buttons, so nothing is stored or applied. The tick
  // then lays out the screen again, so that the next clicks reach the tool bar.
  HUD().SettingWidget->SetVisibility(EVisibility::Hidden);
  Driver->Tick();

  // The window and full-screen buttons, with the commands they run.
  IConsoleManager::Get().ClearExecutedCommands();
  ASSERT_TRUE(Driver->Click(*Bar.WindowButton));
  EXPECT_TRUE(IsVisible(*Bar.FullScreenButton));
  ASSERT_TRUE(Driver->Click(*Bar.FullScreenButton));
  EXPECT_TRUE(IsVisible(*Bar.WindowButton));
  // A single command for two clicks: going to the window runs no console command, and going to
  // full screen runs one. No display modes are set here, so it asks for 1280 by 720.
  EXPECT_EQ(Commands(), std::vector<std::string>{"r.SetRes 1280x720"});

  // The panorama panel closes only while the dialog shows it.
  Bar.ShowPanoramaPage();
  EXPECT_EQ(Bar.PanoramaPanelImage->GetImage(), &GetGlobalStyle().PanoPictureDialogBg);
  // The dialog does not show the panel yet, so this close must leave the browser visible. The same
  // call after ShowContent closes the dialog and puts the panel back to its waiting picture and
  // notice.
  Bar.OnPanoramaPanelCloseClicked();
  EXPECT_TRUE(IsVisible(*Bar.PanoramaBrowser));
  HUD().DialogWidget->ShowContent(Bar.PanoramaPanel.ToSharedRef());
  Bar.OnPanoramaPanelCloseClicked();
  EXPECT_FALSE(IsVisible(*HUD().DialogWidget));
  EXPECT_EQ(Bar.PanoramaPanelImage->GetImage(), &GetGlobalStyle().Screenhoting);
  EXPECT_FALSE(IsVisible(*Bar.PanoramaBrowser));
  EXPECT_FALSE(IsVisible(*Bar.PanoramaCloseButton));
  EXPECT_TRUE(IsVisible(*Bar.PanoramaSavedNotice));

  // With the controller gone, the buttons do nothing.
  const TSharedPtr<SHUDWidget> Kept = Controller()->HUDWidget;
  Controller()->Destroy();
  Frames(1);
  EXPECT_FALSE(Kept->OwnerController.IsValid());
  GCalls.clear();
  IConsoleManager::Get().ClearExecutedCommands();
  SVRScreenOption& Orphan = *Kept->ScreenOptionWidget;
  // These handlers share one signature, so they fit in one list; the light switch takes an
  // argument and is called separately below. Each must still report its click as handled.
  for (FReply (SVRScreenOption::*Handler)() :
       {&SVRScreenOption::OnJinTouClicked, &SVRScreenOption::OnTongDaoClicked, &SVRScreenOption::OnRecoveryClicked,
        &SVRScreenOption::OnMoveClicked, &SVRScreenOption::OnFullScreenClicked, &SVRScreenOption::OnSettingClicked,
        &SVRScreenOption::OnHelpClicked})
  {
    EXPECT_TRUE((Orphan.*Handler)().IsEventHandled());
  }
  Orphan.OnLightSwitchClicked(0);
  EXPECT_TRUE(GCalls.empty());
  EXPECT_TRUE(Commands().empty());
  // Without a controller Move does not swap to Fly. A controller whose level has no matching actor
  // is a different case, in which the buttons do swap.
  EXPECT_TRUE(IsVisible(*Orphan.MoveButton));
  EXPECT_FALSE(IsVisible(*Kept->SettingWidget));
}

TEST_F(FHUDTest, WithoutLevelActorsTheButtonsCallNothingAndMoveAndFlyStillSwap)
{
  Start("Map_HudBare");
  SVRScreenOption& Bar = ToolBar();
  // The casts give the entries one common type, which the initialiser list needs. Move comes last,
  // and its swap is what makes Fly clickable afterwards.
  for (const TSharedRef<SWidget>& Button :
       {StaticCastSharedRef<SWidget>(Bar.JinTouButton.ToSharedRef()), StaticCastSharedRef<SWidget>(Bar.TongDaoButton.ToSharedRef()),
        ColumnSlot(20), StaticCastSharedRef<SWidget>(Bar.MoveButton.ToSharedRef())})
  {
    EXPECT_TRUE(Driver->Click(*Button));
  }
  EXPECT_TRUE(IsVisible(*Bar.FlyButton));
  EXPECT_FALSE(IsVisible(*Bar.MoveButton));
  EXPECT_TRUE(Driver->Click(*Bar.FlyButton));
  EXPECT_TRUE(IsVisible(*Bar.MoveButton));
  EXPECT_TRUE(GCalls.empty());
}

TEST_F(FHUDTest, FullScreenTakesTheLargestModeAndTheWindowTheUserSettingsSize)
{
  Start("Map_HudFull");
  SVRScreenOption& Bar = ToolBar();
  // Attached after the start, so lines logged during start-up are not counted.
  FLogLines Log;
  struct FCase
  {
    const char* Name;
    std::vector<FIntPoint> Modes;
    const char* Command;
    const char* Logged;
  };
  const FCase Cases[] = {
      {"ascending", {{1280, 720}, {1920, 1080}, {2560, 1440}}, "r.SetRes 2560x1440",
       "ResolutionsArray.Width: 2560 And ResolutionsArray.Height: 1440"},
      // The layer hands the modes over ascending, whatever order the display lists them in.
      {"descending", {{2560, 1440}, {1280, 720}}, "r.SetRes 2560x1440",
       "ResolutionsArray.Width: 2560 And ResolutionsArray.Height: 1440"},
      {"none", {}, "r.SetRes 1280x720", "GetScreenResolution.X: 1280 And GetScreenResolution.Y: 720"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    const std::vector<FIntPoint> Modes = Case.Modes;
    // The lambda holds its own copy of the modes, so the source does not depend on the loop's
    // variables. An empty list stands for a display that reports no modes.
    RHISetDisplayModesSource([Modes] {
      FScreenResolutionArray List;
      for (const FIntPoint& Mode : Modes)
      {
        List.Add({static_cast<uint32>(Mode.X), static_cast<uint32>(Mode.Y), 60});
      }
      return List;
    });
    // Each case begins in the window and away from the origin. Otherwise the later check for
    // position (0, 0) could pass without full screen having moved anything.
    Bar.SetFullScreen(false);
    GEngine->GameViewport->GetWindow()->MoveWindowTo(FVector2D(40.0f, 30.0f));
    IConsoleManager::Get().ClearExecutedCommands();
    Bar.SetFullScreen(true);
    // Counted between the two calls, because the first two cases log the same text and earlier
    // lines remain in the list. The second call alone must add one line, and both calls must run
    // the command.
    const int32 LoggedBefore = Log.Count(Case.Logged);
    Bar.SetFullScreen(true);
    EXPECT_EQ(Commands(), (std::vector<std::string>{Case.Command, Case.Command}));
    EXPECT_EQ(Log.Count(Case.Logged), LoggedBefore + 1);
    EXPECT_EQ(GEngine->GameViewport->GetWindow()->GetPositionInScreen(), FVector2D(0.0f, 0.0f));
    EXPECT_FALSE(IsVisible(*Bar.FullScreenButton));
    EXPECT_TRUE(IsVisible(*Bar.WindowButton));
    RHISetDisplayModesSource({});
  }

  // The window asks for the user settings' size, windowed, and the viewport takes it.
  UGameUserSettings* UserSettings = GEngine->GetGameUserSettings();
  // A size different from the defaults, requested in full screen: the click must change the mode
  // to windowed and keep 1600 by 900.
  UserSettings->RequestResolutionChange(1600, 900, EWindowMode::Fullscreen);
  ASSERT_TRUE(Driver->Click(*Bar.WindowButton));
  EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::Windowed);
  EXPECT_EQ(UserSettings->GetScreenResolution(), FIntPoint(1600, 900));
  FVector2D ViewportSize;
  GEngine->GameViewport->GetViewportSize(ViewportSize);
  EXPECT_EQ(ViewportSize, FVector2D(1600.0f, 900.0f));
  EXPECT_TRUE(IsVisible(*Bar.FullScreenButton));
  EXPECT_FALSE(IsVisible(*Bar.WindowButton));

}

TEST_F(FHUDTest, EscapeOnTheWalkingCharacterLeavesFullScreenEachTime)
{
  Start("Map_HudBare");
  // The key is handled on the walking character, so the controller must have one before Escape is
  // pressed.
  ASSERT_NE(Controller()->VRCharacter, nullptr);
  SVRScreenOption& Bar = ToolBar();
  UGameUserSettings* UserSettings = GEngine->GetGameUserSettings();
  for (int32 Press = 0; Press < 2; ++Press)
  {
    SCOPED_TRACE(Press);
    // Full screen is requested again in each round, so the second press has something to leave and
    // cannot pass on the result of the first.
    UserSettings->RequestResolutionChange(1600, 900, EWindowMode::Fullscreen);
    Driver->KeyDown(EKeys::Escape);
    Frames(1);
    // The release and its frame are needed between rounds, so that the second key down counts as a
    // new press.
    Driver->KeyUp(EKeys::Escape);
    Frames(1);
    EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::Windowed);
    EXPECT_TRUE(IsVisible(*Bar.FullScreenButton));
    EXPECT_FALSE(IsVisible(*Bar.WindowButton));
  }
}

TEST_F(FHUDTest, TheSettingsPanelLoadsStoresAndAppliesItsValues)
{
  Start("Map_HudFull");
  SARSetting& Settings = *HUD().SettingWidget;
  const auto Selected = [](const SARTextComboBox& Box) { return Utf8(Box.GetSelectedItemText()); };

  // Opened on the start-up's defaults.
  ASSERT_TRUE(Driver->Click(*ColumnSlot(28)));
  EXPECT_EQ(Selected(*Settings.SizeComboBox), "1920 x 1080");
  EXPECT_EQ(Selected(*Settings.QualityComboBox), "100");
  EXPECT_EQ(Utf8(Settings.AOValueTextBox->GetText().ToString()), "2");

  // Choices, a typed AO value and a chosen folder, then confirm.
  const std::filesystem::path Folder = ContentDir / "Shots" / "Chosen";
  // Index 3 is 5000 by 2812 in the size list and 250 in the quality list, as the stored values
  // below show.
  Settings.SizeComboBox->SetSelectedItem(Settings.ScreenshotSizeOptions[3]);
  Settings.QualityComboBox->SetSelectedItem(Settings.QualityOptions[3]);
  ASSERT_TRUE(Driver->Click(*Settings.AOValueTextBox));
  // The box holds the single character "2"; removing it first makes the typed text "3" and not
  // "23".
  Driver->PressKey(EKeys::BackSpace);
  Driver->TypeText(TEXT("3"));
  Driver->PressKey(EKeys::Enter);
  // The answer is queued before the click, since the headless dialog has no user to wait for and
  // must find its answer when it opens.
  FDesktopPlatformModule::QueueDirectoryDialogAnswer(FromUtf8(Folder.string().c_str()));
  ASSERT_TRUE(ClickText("更改目录"));
  EXPECT_EQ(Utf8(Settings.FolderTextBlock->GetText().ToString()), Folder.string());
  IConsoleManager::Get().ClearExecutedCommands();
  GCalls.clear();
  ASSERT_TRUE(ClickText("确认保存"));
  EXPECT_FALSE(IsVisible(Settings));
  LoadSettings();
  EXPECT_EQ(GetScreenshotSize(), FIntPoint(5000, 2812));
  EXPECT_EQ(GetRenderingValue(), 250);
  EXPECT_EQ(GetLightAOValue(), 3);
  // The level name and the export folder are not on the panel, so confirming must carry them over
  // unchanged while it rewrites the file.
  EXPECT_EQ(Utf8(GetOpenLevelName()), "Map_HudFull");
  EXPECT_EQ(Utf8(GetExportVideoPath()), ContentDir.string() + "/ExportVideo");
  EXPECT_EQ(Utf8(FPaths::ScreenShotDir()), Folder.string());
  EXPECT_TRUE(std::filesystem::is_directory(Folder));
  EXPECT_EQ(Commands(), std::vector<std::string>{"r.ScreenPercentage 250"});
  EXPECT_FLOAT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("r.ScreenPercentage"))->GetFloat(), 250.0f);
  ASSERT_EQ(GCalls.size(), 1u);
  EXPECT_EQ(GCalls[0].Function, "Hbaoset");
  // The first float is the radius, which stays at 2.8, and the second is the intensity, which
  // takes the typed value.
  EXPECT_EQ(GCalls[0].Floats, (std::vector<float>{2.8f, 3.0f}));

  // Cancel stores nothing, even after a folder was chosen.
  const std::string Stored = ReadContentFile("Config/vr_setting.data");
  ASSERT_TRUE(Driver->Click(*ColumnSlot(28)));
  Settings.QualityComboBox->SetSelectedItem(Settings.QualityOptions[0]);
  FDesktopPlatformModule::QueueDirectoryDialogAnswer(FromUtf8((ContentDir / "Other").string().c_str()));
  ASSERT_TRUE(ClickText("更改目录"));
  ASSERT_TRUE(ClickText("取消"));
  EXPECT_FALSE(IsVisible(Settings));
  EXPECT_EQ(ReadContentFile("Config/vr_setting.data"), Stored);
  EXPECT_EQ(Utf8(FPaths::ScreenShotDir()), Folder.string());

  // A folder that cannot be made: the old one stays, a notice shows for 2 s, the rest applies.
  WriteContentFile("Blocker", "a file, not a folder");
  ASSERT_TRUE(Driver->Click(*ColumnSlot(28)));
  Settings.QualityComboBox->SetSelectedItem(Settings.QualityOptions[1]);
  FDesktopPlatformModule::QueueDirectoryDialogAnswer(FromUtf8((ContentDir / "Blocker" / "Shots").string().c_str()));
  ASSERT_TRUE(ClickText("更改目录"));
  ASSERT_TRUE(ClickText("确认保存"));
  LoadSettings();
  EXPECT_EQ(Utf8(FPaths::ScreenShotDir()), Folder.string());
  EXPECT_EQ(GetRenderingValue(), 150);
  EXPECT_TRUE(IsVisible(*HUD().DialogWidget));
  // The notice is laid out in this tick, so that the search by text can find it. The later step of
  // 2.1 s takes the clock just past its 2 s.
  Driver->Tick();
  EXPECT_TRUE(Driver->FindWidgetByText(FromUtf8("无法创建截图文件夹")).IsValid());
  Driver->AdvanceTime(2.1);
  EXPECT_FALSE(IsVisible(*HUD().DialogWidget));

  // The AO box keeps only a non-empty text committed by Enter or by leaving the box; "2.5"
  // applies 2.5 and stores its leading integer.
  struct FCommit
  {
    const char* Text;
    ETextCommit::Type Kind;
    const char* Kept;
  };
  // The rows build on each other: after "5" is kept, the empty text, the default commit and the
  // cleared one must all leave "5" in place, until "2.5" replaces it.
  const FCommit Commits[] = {{"4", ETextCommit::OnEnter, "4"},
                             {"5", ETextCommit::OnUserMovedFocus, "5"},
                             {"", ETextCommit::OnEnter, "5"},
                             {"6", ETextCommit::Default, "5"},
                             {"7", ETextCommit::OnCleared, "5"},
                             {"2.5", ETextCommit::OnEnter, "2.5"}};
  for (const FCommit& Commit : Commits)
  {
    SCOPED_TRACE(Commit.Text);
    Settings.OnAOValueCommitted(FText::FromString(FromUtf8(Commit.Text)), Commit.Kind);
    EXPECT_EQ(Utf8(Settings.AOValueText), Commit.Kept);
  }
  GCalls.clear();
  Settings.OnOkClicked();
  ASSERT_EQ(GCalls.size(), 1u);
  // The level gets the value as the fraction 2.5, while the stored setting is an integer and reads
  // back as 2.
  EXPECT_EQ(GCalls[0].Floats, (std::vector<float>{2.8f, 2.5f}));
  LoadSettings();
  EXPECT_EQ(GetLightAOValue(), 2);
}

TEST_F(FHUDTest, AStoredSizeOrQualityOffTheListSelectsNothing)
{
  // Neither 1920 by 1440 nor 120 is among the panel's options, while the file is otherwise
  // complete. It names the map itself, so Start is called with null and leaves that name alone.
  WriteContentFile("Config/vr_setting.data", R"({"OpenLevelName": "Map_HudBare", "HideHelp": true,
    "Screenshot_Width": 1920, "Screenshot_Height": 1440, "Rendering_Value": 120, "LightAO_Value": 1})");
  Start(nullptr);
  SARSetting& Settings = *HUD().SettingWidget;
  Settings.Open();
  EXPECT_FALSE(Settings.SizeComboBox->GetComboBox()->GetSelectedItem().IsValid());
  // A null choice from code is passed on; the box keeps showing its last option.
  Settings.QualityComboBox->SetSelectedItem(Settings.QualityOptions[2]);
  // Selecting an option first gives the box something to go on showing. After the null, the
  // selection is empty although CurrentItem still points to that option.
  Settings.QualityComboBox->SetSelectedItem(nullptr);
  EXPECT_EQ(Settings.QualityComboBox->CurrentItem, Settings.QualityOptions[2]);
  EXPECT_FALSE(Settings.QualityComboBox->GetComboBox()->GetSelectedItem().IsValid());
  IConsoleManager::Get().ClearExecutedCommands();
  Settings.OnOkClicked();
  LoadSettings();
  // Confirming with nothing selected keeps the stored size and quality instead of falling back to
  // a default, and it runs no screen percentage command.
  EXPECT_EQ(GetScreenshotSize(), FIntPoint(1920, 1440));
  EXPECT_EQ(GetRenderingValue(), 120);
  EXPECT_EQ(GetLightAOValue(), 1);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(FHUDTest, TheMusicBarSendsItsTrackSequenceToTheLastSoundActor)
{
  // Attached before the start, unlike in the full-screen test, because the lines counted below are
  // logged while the HUD is being set up.
  FLogLines Log;
  Start("Map_HudFull");
  // Two actors offer the function: each is announced, the second is used.
  EXPECT_EQ(Log.Count("Finded SoundChange"), 2);
  SMusicWidget& Music = *HUD().MusicWidget;
  // Sent is the track number in the recorded call, Kept is the widget's index after the click, and
  // bPlayShown tells which of play and stop is visible.
  struct FStep
  {
    const char* Name;
    TSharedPtr<SWidget> Button;
    int32 Sent;
    int32 Kept;
    bool bPlayShown;
  };
  // The index runs over 0, 1 and 2 and wraps both ways: next goes from 2 to 0, previous from 0 to
  // 2. Next and previous send the new index. Play sends the one after it without moving it: 1 at
  // index 0, and 0 at index 2. The steps depend on each other, so their order must stay.
  const FStep Steps[] = {{"play", Music.PlayButton, 1, 0, false},     {"stop", Music.StopButton, 0, 0, true},
                         {"next", Music.NextButton, 1, 1, true},      {"next", Music.NextButton, 2, 2, true},
                         {"next", Music.NextButton, 0, 0, true},      {"previous", Music.PreviousButton, 2, 2, true},
                         {"play", Music.PlayButton, 0, 2, false},     {"previous", Music.PreviousButton, 1, 1, true}};
  for (const FStep& Step : Steps)
  {
    SCOPED_TRACE(Step.Name);
    GCalls.clear();
    ASSERT_TRUE(Driver->Click(*Step.Button));
    ASSERT_EQ(GCalls.size(), 1u);
    EXPECT_EQ(GCalls[0].Actor, "JinTouB");
    EXPECT_EQ(GCalls[0].Ints, std::vector<int32>{Step.Sent});
    EXPECT_EQ(GCalls[0].Bools, std::vector<bool>{false});
    EXPECT_EQ(Music.TrackIndex, Step.Kept);
    EXPECT_EQ(IsVisible(*Music.PlayButton), Step.bPlayShown);
    // Play and stop are never visible together; next and previous bring the play button back, even
    // after play was pressed.
    EXPECT_EQ(IsVisible(*Music.StopButton), !Step.bPlayShown);
  }
}

TEST_F(FHUDTest, WithoutASoundActorTheMusicButtonsOnlySwap)
{
  Start("Map_HudBare");
  SMusicWidget& Music = *HUD().MusicWidget;
  ASSERT_TRUE(Driver->Click(*Music.PlayButton));
  EXPECT_TRUE(IsVisible(*Music.StopButton));
  ASSERT_TRUE(Driver->Click(*Music.NextButton));
  ASSERT_TRUE(Driver->Click(*Music.PreviousButton));
  ASSERT_TRUE(Driver->Click(*Music.PreviousButton));
  // With a sound actor, next, previous, previous would go through 1 and 0 to 2. The index still
  // being 0 shows that it does not move when there is nobody to tell.
  EXPECT_EQ(Music.TrackIndex, 0);
  EXPECT_TRUE(IsVisible(*Music.PlayButton));
  EXPECT_TRUE(GCalls.empty());
}

TEST_F(FHUDTest, TheSpeedIndicatorStaysTwoSecondsAfterTheLastChange)
{
  Start("Map_HudBare");
  SSpeedWidget& Speed = *HUD().SpeedWidget;
  const auto Width = [&] {
    // A tick of zero seconds updates the layout without running the indicator's timer, so
    // measuring does not disturb the times below.
    Driver->Tick(0.0f);
    return Driver->GetRect(*Speed.SpeedBarBox).GetSize().X;
  };
  Speed.ShowSpeedLevel(3);
  EXPECT_NE(Speed.GetVisibility(), EVisibility::Hidden);
  // One level is 17 wide: three levels give 51, and two give 34 after the next change.
  EXPECT_FLOAT_EQ(Width(), 51.0f);
  Driver->AdvanceTime(0.3);
  Speed.ShowSpeedLevel(2);
  EXPECT_FLOAT_EQ(Width(), 34.0f);
  // This is 2.2 s after the first change but 1.9 s after the second, so the indicator is still
  // shown only because the second restarted the time. Another 0.15 s makes 2.05 s, and it goes.
  Driver->AdvanceTime(1.9);
  EXPECT_NE(Speed.GetVisibility(), EVisibility::Hidden);
  Driver->AdvanceTime(0.15);
  EXPECT_EQ(Speed.GetVisibility(), EVisibility::Hidden);
}

TEST_F(FHUDTest, TheDockToolBarCallsTheShadowActorAndTheLastLightRig)
{
  Start("Map_HudFull");
  struct FPayload
  {
    int32 Payload;
    std::vector<std::string> Pressed;
    std::vector<std::string> Released;
  };
  // Payloads 0 and 1 reach the scene's shadow functions, and 5 to 8 the focus functions of the
  // last light rig. Both directions of a pair share one stop function on release. Payload 3
  // belongs to no held button and must call nothing.
  const FPayload Payloads[] = {
      {0, {"Scene.ShadowScaleUpf"}, {"Scene.ShadowScaleStopf"}},
      {1, {"Scene.ShadowScaleDownf"}, {"Scene.ShadowScaleStopf"}},
      {5, {"LightB.FocusRegionUpf"}, {"LightB.FocusRegionStopf"}},
      {6, {"LightB.FocusRegionDownf"}, {"LightB.FocusRegionStopf"}},
      {7, {"LightB.FocusScaleUpf"}, {"LightB.FocusScaleStopf"}},
      {8, {"LightB.FocusScaleDownf"}, {"LightB.FocusScaleStopf"}},
      {3, {}, {}},
  };
  const TSharedRef<SDockToolBar> Dock = SNew(SDockToolBar).OwnerObject(Controller());
  // A tool bar without an owner has no controller to go through, so the same presses must reach no
  // actor.
  const TSharedRef<SDockToolBar> Unowned = SNew(SDockToolBar);
  for (const FPayload& Case : Payloads)
  {
    SCOPED_TRACE(Case.Payload);
    GCalls.clear();
    Dock->OnLightButtonPressed(Case.Payload);
    EXPECT_EQ(CallNames(), Case.Pressed);
    GCalls.clear();
    Dock->OnLightButtonReleased(Case.Payload);
    EXPECT_EQ(CallNames(), Case.Released);
    GCalls.clear();
    Unowned->OnLightButtonPressed(Case.Payload);
    Unowned->OnLightButtonReleased(Case.Payload);
    EXPECT_TRUE(GCalls.empty());
  }

  // The depth switch swaps its buttons and the focus controls, then tells the rig.
  EXPECT_TRUE(IsVisible(*Dock->DepthSwitchOnButton));
  EXPECT_FALSE(IsVisible(*Dock->FocusSizeButtons));
  GCalls.clear();
  Dock->OnDepthSwitchOnClicked();
  // The value turns false on a click of the on button, and this is the state in which the focus
  // controls are visible. Read the flag together with the buttons, not by its name.
  EXPECT_FALSE(SDockToolBar::GetDepthSwitch());
  EXPECT_TRUE(IsVisible(*Dock->DepthSwitchOffButton));
  for (const TSharedPtr<SWidget>& Focus : {StaticCastSharedPtr<SWidget>(Dock->FuzzyDegreeImage), StaticCastSharedPtr<SWidget>(Dock->FocusSizeImage),
                                           StaticCastSharedPtr<SWidget>(Dock->FuzzyDegreeButtons), StaticCastSharedPtr<SWidget>(Dock->FocusSizeButtons)})
  {
    EXPECT_TRUE(IsVisible(*Focus));
  }
  EXPECT_EQ(CallNames(), std::vector<std::string>{"LightB.DOFswitcher"});
  // A tool bar built now starts in the saved state; the off button switches back.
  const TSharedRef<SDockToolBar> Second = SNew(SDockToolBar).OwnerObject(Controller());
  EXPECT_TRUE(IsVisible(*Second->DepthSwitchOffButton));
  EXPECT_FALSE(IsVisible(*Second->DepthSwitchOnButton));
  EXPECT_TRUE(IsVisible(*Second->FocusSizeButtons));
  // Payload 4 stands for a click on the off button. It sets the switch to true again and hides the
  // focus controls.
  Second->OnSwitchClicked(4);
  EXPECT_TRUE(SDockToolBar::GetDepthSwitch());
  EXPECT_TRUE(IsVisible(*Second->DepthSwitchOnButton));
  EXPECT_FALSE(IsVisible(*Second->FocusSizeImage));
  GCalls.clear();
  Dock->OnStyleBackClicked();
  Dock->OnStyleForwardClicked();
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"LightB.StyleChangeBackf", "LightB.StyleChangeForwardf"}));
}

TEST_F(FHUDTest, WithoutALightRigTheDockToolBarStillSwapsAndCallsOnlyTheShadowActor)
{
  Start("Map_HudBare");
  const TSharedRef<SDockToolBar> Dock = SNew(SDockToolBar).OwnerObject(Controller());
  // The bare map has no actors at all, so neither a light rig nor a shadow actor is found. The
  // presses below must be harmless, and the recorded list must stay empty to the end.
  EXPECT_FALSE(Dock->LightActor.IsValid());
  for (int32 Payload : {0, 1, 5, 6, 7, 8})
  {
    Dock->OnLightButtonPressed(Payload);
    Dock->OnLightButtonReleased(Payload);
  }
  Dock->OnDepthSwitchOnClicked();
  EXPECT_TRUE(IsVisible(*Dock->DepthSwitchOffButton));
  EXPECT_TRUE(GCalls.empty());
}

TEST_F(FHUDTest, TheControllersUncalledOperationsReachTheirActors)
{
  Start("Map_HudFull");
  AVRPlayerController& PC = *Controller();
  struct FCase
  {
    const char* Name;
    std::function<void()> Run;
    std::vector<std::string> Calls;
  };
  // Both rigs offer the functions for 0 and 1, and the first one is used; for 2 the search has to
  // go on to the second. The values outside the known ones, shadow 0 and light 3, call nothing.
  // The tool bar's handler asks for lightswitcher even when it is given 2.
  const FCase Cases[] = {
      {"shadow 1", [&] { PC.ShadowScale(1); }, {"Scene.ShadowScaleUpf"}},
      {"shadow 2", [&] { PC.ShadowScale(2); }, {"Scene.ShadowScaleDownf"}},
      {"shadow 3", [&] { PC.ShadowScale(3); }, {"Scene.ShadowScaleStopf"}},
      {"shadow 0", [&] { PC.ShadowScale(0); }, {}},
      {"recovery", [&] { PC.RecoveryDefault(); }, {"Scene.BP_RecoveryDefault"}},
      {"light 0", [&] { PC.SwitchLight(0); }, {"LightA.lightswitcher"}},
      {"light 1", [&] { PC.SwitchLight(1); }, {"LightA.BeginWalkingModef"}},
      // Only the second rig, whose class is spelt in lower case, offers the flying mode.
      {"light 2", [&] { PC.SwitchLight(2); }, {"LightB.BeginFlyingModef"}},
      {"light 3", [&] { PC.SwitchLight(3); }, {}},
      {"tool bar light", [&] { ToolBar().OnLightSwitchClicked(2); }, {"LightA.lightswitcher"}},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    GCalls.clear();
    Case.Run();
    EXPECT_EQ(CallNames(), Case.Calls);
  }

  // The scene reference takes the eleven floats in their order.
  FSceneReferenceParams Params;
  // The struct is filled as eleven floats in a row from its first member, so this relies on
  // ThinClouds being first and on nothing but floats following it. The values differ from each
  // other, so two swapped fields would show.
  float* Fields = &Params.ThinClouds;
  for (int32 Index = 0; Index < 11; ++Index)
  {
    Fields[Index] = static_cast<float>(Index) + 0.5f;
  }
  GCalls.clear();
  PC.CallSceneReference(Params);
  ASSERT_EQ(GCalls.size(), 1u);
  EXPECT_EQ(GCalls[0].Floats, (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 10.5f}));
  // A block of another size is refused: the function's parameters are never read past it.
  float Longer[12] = {};
  GCalls.clear();
  AActor* Scene = PC.SceneParamsActor.Get();
  Scene->ProcessEvent(Scene->FindFunction(FName(TEXT("C++Reference"))), &Longer);
  EXPECT_TRUE(GCalls.empty());

  // The screen resolution of the saved screenshot size, then the default or the same again.
  SetScreenshotSize(2500, 1406);
  for (const bool bDefault : {true, false})
  {
    SCOPED_TRACE(bDefault);
    IConsoleManager::Get().ClearExecutedCommands();
    PC.SetScreenResolution(bDefault);
    // Each call runs two commands: first the saved screenshot size, then either 1920 by 1080 or
    // the saved size once more. The saved size differs from the default, so the two cases can be
    // told apart.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"r.SetRes 2500x1406", bDefault ? "r.SetRes 1920x1080" : "r.SetRes 2500x1406"}));
  }

  // A kept actor the level destroys is not called again.
  Scene->Destroy();
  // One frame completes the destruction. The calls after it go through the controller's kept
  // references, which must notice that the scene is gone.
  Frames(1);
  GCalls.clear();
  PC.ShadowScale(1);
  PC.RecoveryDefault();
  PC.CallSceneReference(Params);
  ToolBar().OnMoveClicked();
  EXPECT_TRUE(GCalls.empty());
}

TEST_F(FHUDTest, TheDemoRoomAnswersTheViewerTools)
{
  // This map comes with the demo content and not from SetUp, so its functions have real effects.
  // The test reads those from the world instead of from GCalls.
  Start("Map_Room");
  // The scene parameter panel's start values leave the room's own look, against which each
  // tool's change is seen.
  UWorldEnvironment* Environment = UWorldEnvironment::Get(World());
  EXPECT_FLOAT_EQ(Environment->PostProcess.Saturation, 1.0f);
  EXPECT_FLOAT_EQ(Environment->PostProcess.Exposure, 0.0f);
  const float Yaw = Controller()->GetControlRotation().Yaw;
  ASSERT_TRUE(Driver->Click(*ToolBar().JinTouButton));
  // Adding 360 before the remainder handles a turn across the wrap: from 300 to 30 the difference
  // is -270, which becomes 90.
  EXPECT_NEAR(FMath::Fmod(Controller()->GetControlRotation().Yaw - Yaw + 360.0f, 360.0f), 90.0f, 1e-3f);
  ASSERT_TRUE(Driver->Click(*ToolBar().TongDaoButton));
  EXPECT_FLOAT_EQ(Environment->PostProcess.Saturation, 0.0f);
  // The second click must undo the first, so the colour function is a toggle between saturation 0
  // and 1.
  ASSERT_TRUE(Driver->Click(*ToolBar().TongDaoButton));
  EXPECT_FLOAT_EQ(Environment->PostProcess.Saturation, 1.0f);
  const float Hour = Environment->DayTime;
  Controller()->ShadowScale(2);
  // The shadow tool works by moving the time of day. Only a change is required here, not its size
  // or direction.
  EXPECT_NE(Environment->DayTime, Hour);

  const TSharedRef<SDockToolBar> Dock = SNew(SDockToolBar).OwnerObject(Controller());
  ASSERT_TRUE(Dock->LightActor.IsValid());
  Dock->OnDepthSwitchOnClicked();
  EXPECT_GT(Environment->PostProcess.Vignette, 0.0f);
  Controller()->SwitchLight(0);
  // Exposure was 0 at the start of the test, so the -1 comes from the light switch.
  EXPECT_FLOAT_EQ(Environment->PostProcess.Exposure, -1.0f);
}
