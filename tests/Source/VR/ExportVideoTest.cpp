// The video bar, the export settings panel and the watermark on a copy of the demo content, with
// the real character, the real HUD and clicks through the Slate test driver.
#include "DesktopPlatformModule.h"
#include "Engine/Engine.h"
#include "Engine/EngineUtils.h"
#include "Engine/TextureRenderTargetCube.h"
#include "Engine/World.h"
#include "Fixtures/GameContentFixture.h"
#include "GlobalStyleSet.h"
#include "HAL/PlatformProcess.h"
#include "HttpModule.h"
#include "NewVRCharacter.h"
#include "SARTextComboBox.h"
#include "SARToolTipButton.h"
#include "SDialogWidget.h"
#include "SExportVideoSettingWidget.h"
#include "SExportVideoWidget.h"
#include "SHUDWidget.h"
#include "SSWaterMarkWidget.h"
#include "SVRScreenOption.h"
#include "Script/ScriptRegistry.h"
#include "SlateTestDriver.h"
#include "VRPlayerController.h"
#include "VRSettings.h"

#include "Containers/StringConv.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// GoogleTest takes ownership of the environment and deletes it after the run. The pointer exists
// only so that the registration happens during static initialisation, before the tests start.
[[maybe_unused]] ::testing::Environment* const GDemoEnvironment =
    ::testing::AddGlobalTestEnvironment(new FDemoObjectSystemEnvironment());

/** Every "HiddenMesh" call of the test level's two recording actors: (actor, value). */
std::vector<std::pair<std::string, bool>> GHiddenMeshCalls;

// The constructor does the work, so one namespace-scope object is enough to have the handler
// registered before a test loads the blueprint that names it.
struct FRecordingHandler
{
  FRecordingHandler()
  {
    // The name must match "Handler" in RecordingBlueprint. The lambda captures nothing and writes
    // to a global, so it does not depend on the lifetime of a fixture; parameter 0 is the declared
    // bHidden.
    FScriptRegistry::Get().RegisterHandler(FName(TEXT("Test.RecordHiddenMesh")), [](const FScriptCall& Call) {
      GHiddenMeshCalls.emplace_back(ToUtf8(Call.Self->GetName()), Call.GetParam<bool>(0));
    });
  }
};
const FRecordingHandler GRecordingHandler;

const char* const RecordingBlueprint = R"({ "Kind": "Blueprint", "ParentClass": "/Script/Engine.Actor",
  "Functions": [ { "Name": "HiddenMesh", "Handler": "Test.RecordHiddenMesh",
                   "Parameters": [ { "Name": "bHidden", "Type": "bool" } ] } ] })";

// A std::string is printed readably by GoogleTest on failure and can be compared with plain
// literals.
std::string Utf8(const FString& Text)
{
  return ToUtf8(Text);
}

// SetUp prepares only files and process-wide state; the engine, HUD and character exist from
// StartLevel on, so each test calls that first. An assertion that fails inside a helper returns
// only from the helper, which is why tests wrap such calls in ASSERT_NO_FATAL_FAILURE.
class FExportVideoTest : public FGameContentFixture
{
protected:
  void SetUp() override
  {
    FGameContentFixture::SetUp();
    CopyDemoContent();
    // The two extra files go in after the demo content is copied and before StartLevel starts the
    // engine. Both actors of the level use this one blueprint, so both offer HiddenMesh and only
    // their names tell the recorded calls apart.
    WriteContentFile("Blueprints/BP_RecordHidden.json", RecordingBlueprint);
    WriteContentFile("Maps/Map_TwoHidden.json",
                     R"({"Kind": "Level", "Actors": [
                          { "Class": "/Game/Blueprints/BP_RecordHidden", "Name": "FirstHidden" },
                          { "Class": "/Game/Blueprints/BP_RecordHidden", "Name": "SecondHidden" } ] })");
    FPlatformProcess::SetHeadless(true);
    FDesktopPlatformModule::ResetHeadlessDialogs();
    // The list is global and outlives the fixture, so calls left by an earlier test would
    // otherwise show up in the next one.
    GHiddenMeshCalls.clear();
  }

  void TearDown() override
  {
    // The fixture's references to the widgets are dropped first, so that it does not keep them
    // alive past the engine and the Slate driver they were used with.
    Bar.Reset();
    Settings.Reset();
    HUD.Reset();
    DestroyTestEngine();
    Driver.Reset();
    FHttpModule::Get().ShutdownModule();
    FDesktopPlatformModule::ResetHeadlessDialogs();
    FGameContentFixture::TearDown();
  }

  /** Starts the program on LevelName (the demo room unless told) and lays out the HUD. */
  void StartLevel(const std::string& LevelName = "Map_Room")
  {
    // The level name has to be set before Start. The driver gets the same 1920 by 1080 as the
    // engine, and the layout checks further down count on that size in pixels.
    SetOpenLevelName(LevelName);
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1920.0f, 1080.0f));
    GEngine = NewObject<UEngine>();
    ASSERT_TRUE(GEngine->Start(1920, 1080));
    Frames(2);
    Controller = Cast<AVRPlayerController>(GEngine->GetGameWorld()->GetFirstPlayerController());
    ASSERT_NE(Controller, nullptr);
    ASSERT_TRUE(Controller->HUDWidget.IsValid());
    HUD = Controller->HUDWidget;
    Bar = HUD->ExportVideoWidget;
    Settings = HUD->ExportVideoSettingWidget;
    ASSERT_TRUE(Bar.IsValid());
    ASSERT_TRUE(Settings.IsValid());
    ASSERT_TRUE(HUD->DialogWidget.IsValid());
    Character = Controller->VRCharacter;
    ASSERT_NE(Character, nullptr);
  }

  // Advances the whole program by Count steps of 1/30 s, so 30 frames are one second. Recording
  // and playback are counted in these frames: one path point each.
  void Frames(int32 Count) const
  {
    for (int32 Index = 0; Index < Count; ++Index)
    {
      GEngine->Tick(1.0f / 30.0f);
    }
  }

  /** Clicks the one shown widget whose text is Text. */
  void ClickText(const FString& Text)
  {
    Driver->Tick();
    TSharedPtr<SWidget> Shown;
    // The search also returns widgets that are not shown. 确定, for example, is the OK of the
    // settings and the confirmation of the quit question, so visibility decides which one is
    // meant, and two shown matches fail rather than click an arbitrary one.
    for (const TSharedRef<SWidget>& Widget : Driver->FindWidgetsByText(Text))
    {
      if (Driver->IsShown(*Widget))
      {
        ASSERT_FALSE(Shown.IsValid()) << "two shown widgets read " << Utf8(Text);
        Shown = Widget;
      }
    }
    ASSERT_TRUE(Shown.IsValid()) << "nothing shown reads " << Utf8(Text);
    ASSERT_TRUE(Driver->Click(*Shown));
  }

  // For buttons the test already holds, where a text would be ambiguous or absent. A failure ends
  // this helper and marks the test failed, but a caller that does not wrap the call carries on.
  void Click(const SWidget& Widget)
  {
    Driver->Tick();
    ASSERT_TRUE(Driver->IsShown(Widget));
    ASSERT_TRUE(Driver->Click(Widget));
  }

  /** Opens the settings as the tool bar does and presses OK with what they offer. */
  void OpenBar()
  {
    // Show selects the first option of both lists, so the bar opens with export mode 0 and
    // resolution index 0. OK also empties the recorded path, so a test that opens the bar this way
    // starts from no points.
    Settings->Show();
    ClickText(TEXT("确定"));
    ASSERT_EQ(Bar->GetVisibility(), EVisibility::Visible);
  }

  /** Records Count frames through the bar's start and stop buttons. */
  void Record(int32 Count)
  {
    // Count is a lower bound for the points gained, not an exact number: after Record(4) the tests
    // ask for at least 4.
    Click(*Bar->StartRecordButton);
    Frames(Count);
    Click(*Bar->StopRecordButton);
  }

  // Hands the combo box the list's own shared pointer rather than a new string with the same text,
  // because the selected item is compared by pointer elsewhere, as in the checks of CurrentItem
  // against the first option.
  static void Select(SARTextComboBox& ComboBox, const TArray<TSharedPtr<FString>>& Options, const TCHAR* Text)
  {
    for (const TSharedPtr<FString>& Option : Options)
    {
      if (*Option == Text)
      {
        ComboBox.SetSelectedItem(Option);
        return;
      }
    }
    FAIL() << "no option " << Utf8(Text);
  }

  /** Paints every window and counts the boxes drawn with Brush in the window of the HUD. */
  int32 PaintedBrushCount(const FSlateBrush* Brush) const
  {
    // The draw elements are those of a paint, so a fresh one comes first to reflect visibility
    // changes just made. Brushes are compared by address: pass the one inside the global style,
    // not a copy of it.
    Driver->Paint();
    const TSharedPtr<SWindow> Window = FSlateApplication::Get().FindWidgetWindow(*HUD);
    int32 Count = 0;
    for (const FSlateDrawElement& Element : FSlateApplication::Get().GetDrawnElements(Window.ToSharedRef()).GetDrawElements())
    {
      Count += Element.GetElementType() == FSlateDrawElement::ET_Box && Element.GetBrushSource() == Brush ? 1 : 0;
    }
    return Count;
  }

  // Returns null when no actor of the current world has the name, so callers check the result
  // before using it.
  AActor* FindActor(const TCHAR* Name) const
  {
    for (TActorIterator<AActor> It(GEngine->GetGameWorld()); It; ++It)
    {
      if (It->GetName() == Name)
      {
        return *It;
      }
    }
    return nullptr;
  }

  TUniquePtr<FSlateTestDriver> Driver;
  // Plain pointers to objects of the running game: set by StartLevel and not to be used once the
  // engine is destroyed.
  AVRPlayerController* Controller = nullptr;
  ANewVRCharacter* Character = nullptr;
  TSharedPtr<SHUDWidget> HUD;
  TSharedPtr<SExportVideoWidget> Bar;
  TSharedPtr<SExportVideoSettingWidget> Settings;
};
}  // namespace

// The cases run in order in one running level and share its state. The first needs a bar that has
// not recorded yet, since it checks the "begin" tip; later ones either add to the path they find
// or empty it themselves.
TEST_F(FExportVideoTest, BarHandlersRecordPlayResetQuitPauseAndOpen)
{
  ASSERT_NO_FATAL_FAILURE(StartLevel());
  const FGlobalStyle& Style = GetGlobalStyle();
  struct FCase
  {
    const char* Name;
    std::function<void()> Run;
  };
  const std::vector<FCase> Cases = {
      {"start, stop and start again: the path grows and the tip reads as continuing",
       [&] {
         EXPECT_EQ(Bar->StartTipImage->GetImage(), &Style.ExportVideoStartButtonBeginTip);
         Record(4);
         const int32 First = Character->GetCameraPathLength();
         EXPECT_GE(First, 4);
         EXPECT_EQ(Bar->StartTipImage->GetImage(), &Style.ExportVideoStartButtonContinueTip);
         // Three frames with recording off must add nothing, which separates "stopped" from
         // "merely showing the start button".
         Frames(3);
         EXPECT_EQ(Character->GetCameraPathLength(), First);
         Record(5);
         // The second recording appends instead of starting over: if the first left 4 points,
         // there are now at least 9.
         EXPECT_GE(Character->GetCameraPathLength(), First + 5);
         EXPECT_FALSE(Bar->bRecording);
         EXPECT_FALSE(Character->bRecordingPath);
         EXPECT_EQ(Bar->StartRecordButton->GetVisibility(), EVisibility::Visible);
         EXPECT_EQ(Bar->StopRecordButton->GetVisibility(), EVisibility::Hidden);
       }},
      {"a click on the blinking indicator stops recording",
       [&] {
         Click(*Bar->StartRecordButton);
         EXPECT_TRUE(Character->bRecordingPath);
         // Earlier switch-ons may still have their timers running: wait for the indicator.
         for (int32 Frame = 0; Frame < 60 && Bar->FlickerButton->GetVisibility() != EVisibility::Visible; ++Frame)
         {
           // Sixty frames of 1/30 s make 2 s at most, against a blink change every 0.5 s. The
           // limit keeps a missing blink from looping forever; the assertion below then reports
           // it.
           Frames(1);
         }
         ASSERT_EQ(Bar->FlickerButton->GetVisibility(), EVisibility::Visible);
         Click(*Bar->FlickerButton);
         EXPECT_FALSE(Bar->bRecording);
         EXPECT_FALSE(Character->bRecordingPath);
       }},
      {"play while recording: recording off, playback from point 0",
       [&] {
         Click(*Bar->StartRecordButton);
         Frames(6);
         // No click on stop comes before this: the play button itself has to end the recording.
         Click(*Bar->ViewButton);
         EXPECT_FALSE(Bar->bRecording);
         EXPECT_FALSE(Character->bRecordingPath);
         EXPECT_TRUE(Bar->bPlaying);
         EXPECT_TRUE(Character->bPlayingPath);
         EXPECT_EQ(Character->PlayIndex, 0);
         // Playback uses one frame per point. With 6 points, one frame reaches point 0 and the 7
         // further frames below run past the last point, where playback ends.
         const int32 Points = Character->GetCameraPathLength();
         Frames(1);
         EXPECT_EQ(Character->GetActorLocation(), Character->CameraPath[0].Location);
         // At the end the character frees the bar's play button again.
         Frames(Points + 1);
         EXPECT_FALSE(Character->bPlayingPath);
         EXPECT_FALSE(Bar->bPlaying);
       }},
      {"reset: the path is emptied and the character is back where the bar was opened",
       [&] {
         Record(3);
         // Recording without walking leaves the character in place, so it is moved by hand to give
         // the reset something to undo. The false turns sweeping off, so nothing in the room can
         // stop the move.
         Character->SetActorLocation(Bar->SavedLocation + FVector(120.0f, 40.0f, 0.0f), false);
         Click(*Bar->ResetButton);
         EXPECT_EQ(Character->GetCameraPathLength(), 0);
         EXPECT_EQ(Character->GetActorLocation(), Bar->SavedLocation);
         EXPECT_EQ(Controller->GetControlRotation(), Bar->SavedControlRotation);
         // Reset keeps the "continue" tip although the path is empty; only a confirmed quit,
         // checked in a later case, brings the "begin" tip back.
         EXPECT_EQ(Bar->StartTipImage->GetImage(), &Style.ExportVideoStartButtonContinueTip);
       }},
      {"quit with an empty path closes the bar at once",
       [&] {
         // Reset guarantees the empty path whatever the case before left behind; with points
         // recorded, quitting would ask first.
         Click(*Bar->ResetButton);
         Click(*Bar->QuitButton);
         EXPECT_EQ(Bar->GetVisibility(), EVisibility::Hidden);
         EXPECT_EQ(HUD->DialogWidget->GetVisibility(), EVisibility::Hidden);
       }},
      {"quit with a path asks; cancel keeps the path, confirm empties it and closes the bar",
       [&] {
         Record(3);
         const int32 Points = Character->GetCameraPathLength();
         Click(*Bar->QuitButton);
         EXPECT_EQ(HUD->DialogWidget->GetVisibility(), EVisibility::Visible);
         // The question is not a button. Clicking its text serves as a check that exactly one
         // shown widget carries it.
         ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("正在录制视频，退出后将无法继续生成，确定退出？")));
         ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("取消")));
         EXPECT_EQ(HUD->DialogWidget->GetVisibility(), EVisibility::Hidden);
         EXPECT_EQ(Character->GetCameraPathLength(), Points);
         EXPECT_EQ(Bar->GetVisibility(), EVisibility::Visible);
         // Cancel left the bar open with its points, so the same button must ask a second time.
         Click(*Bar->QuitButton);
         ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("确定")));
         EXPECT_EQ(Character->GetCameraPathLength(), 0);
         EXPECT_EQ(Bar->StartTipImage->GetImage(), &Style.ExportVideoStartButtonBeginTip);
         EXPECT_EQ(Bar->GetVisibility(), EVisibility::Hidden);
         EXPECT_EQ(HUD->DialogWidget->GetVisibility(), EVisibility::Hidden);
       }},
      {"pause and continue swap in the export dialog",
       [&] {
         // No export is running here, so the dialog is brought up by hand; its buttons must be
         // shown before ClickText can find them.
         HUD->DialogWidget->ShowContent(Bar->ProgressDialogContent.ToSharedRef());
         ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("暂停")));
         EXPECT_TRUE(Bar->bPaused);
         EXPECT_EQ(Bar->PauseButton->GetVisibility(), EVisibility::Hidden);
         EXPECT_EQ(Bar->ContinueButton->GetVisibility(), EVisibility::Visible);
         ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("继续")));
         EXPECT_FALSE(Bar->bPaused);
         EXPECT_EQ(Bar->PauseButton->GetVisibility(), EVisibility::Visible);
         EXPECT_EQ(Bar->ContinueButton->GetVisibility(), EVisibility::Hidden);
         // Pausing and continuing leave the dialog open, so the case closes it itself before the
         // next one starts.
         HUD->DialogWidget->Hide();
       }},
      {"open explores the video in the export folder and resets the dialog",
       [&] {
         // The dialog as a finished export leaves it.
         Bar->OutputFileName = TEXT("Lumarelle_20260101120000.mp4");
         Bar->PauseButton->SetVisibility(EVisibility::Hidden);
         Bar->StopButton->SetVisibility(EVisibility::Hidden);
         Bar->OpenButton->SetVisibility(EVisibility::Visible);
         Bar->StatusText->SetText(FText::FromString(TEXT("生成视频成功！")));
         HUD->DialogWidget->ShowContent(Bar->ProgressDialogContent.ToSharedRef());
         ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("打开")));
         const TArray<FString> Explored = FPlatformProcess::GetExploredFolders();
         ASSERT_GT(Explored.Num(), 0);
         // Only the last request is compared, so earlier ones do not matter. The expected path is
         // the export folder, a slash and OutputFileName.
         EXPECT_EQ(Utf8(Explored.Last()), Utf8(GetExportVideoPath()) + "/Lumarelle_20260101120000.mp4");
         EXPECT_EQ(HUD->DialogWidget->GetVisibility(), EVisibility::Hidden);
         // Opening the video also puts back the buttons and the text of a running export, so that
         // the next export does not begin with the finished one's dialog.
         EXPECT_EQ(Bar->PauseButton->GetVisibility(), EVisibility::Visible);
         EXPECT_EQ(Bar->StopButton->GetVisibility(), EVisibility::Visible);
         EXPECT_EQ(Bar->OpenButton->GetVisibility(), EVisibility::Hidden);
         EXPECT_EQ(Utf8(Bar->StatusText->GetText().ToString()), "正在生成视频，请勿关闭软件！");
       }},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    // A case that quits leaves the bar hidden, so it is reopened here; otherwise the next case
    // continues with the bar and path as they are. A failed assertion inside Run returns only from
    // that lambda, and the remaining cases still run.
    if (Bar->GetVisibility() != EVisibility::Visible)
    {
      ASSERT_NO_FATAL_FAILURE(OpenBar());
    }
    Case.Run();
  }
}

// Switching off does not remove a pending blink timer at once: it ends when it next fires and
// finds recording off. Switching on again before that keeps the old timer going beside the new
// one.
TEST_F(FExportVideoTest, SwitchingRecordingOffAndOnWithinHalfASecondLeavesTwoBlinkTimers)
{
  ASSERT_NO_FATAL_FAILURE(StartLevel());
  ASSERT_NO_FATAL_FAILURE(OpenBar());
  // Counts the indicator's changes over Seconds of interface time.
  const auto Toggles = [&](double Seconds) {
    int32 Changes = 0;
    EVisibility Last = Bar->FlickerButton->GetVisibility();
    const double End = Driver->GetCurrentTime() + Seconds;
    while (Driver->GetCurrentTime() < End)
    {
      // Only interface time advances, without engine frames. Steps of 5 ms are far shorter than
      // the 0.2 s between the two timers, so two changes cannot fall into one step and cancel out.
      Driver->Tick(0.005f);
      const EVisibility Now = Bar->FlickerButton->GetVisibility();
      Changes += Now != Last ? 1 : 0;
      Last = Now;
    }
    return Changes;
  };

  // One timer: a change at 0.5, 1.0, 1.5 and 2.0 s.
  Bar->SetRecording(true);
  // The window ends at 2.25 s, midway between the fourth change at 2.0 s and a fifth at 2.5 s, so
  // small timing differences cannot alter the count.
  EXPECT_EQ(Toggles(2.25), 4);
  Bar->SetRecording(false);
  // Longer than one 0.5 s period, so the pending timer fires, hides the indicator and is gone
  // before the second half of the test starts.
  Toggles(0.6);
  EXPECT_EQ(Bar->FlickerButton->GetVisibility(), EVisibility::Hidden);

  Bar->SetRecording(true);
  // Shorter than the 0.5 s period: the first timer has not fired yet when recording goes off and
  // on again, so it survives.
  Toggles(0.2);
  Bar->SetRecording(false);
  Bar->SetRecording(true);
  // Two timers, one at 0.5 s after the first switch-on and one 0.2 s later, each changing the
  // indicator every 0.5 s: over 0.8 to 2.8 s that is four changes each.
  Toggles(0.6);
  // Counted from the first switch-on, the first timer fires at 1.0, 1.5, 2.0 and 2.5 s and the
  // second at 1.2, 1.7, 2.2 and 2.7 s, which makes eight changes inside the window.
  EXPECT_EQ(Toggles(2.0), 8);

  Bar->SetRecording(false);
  // One switch-off is enough for both timers, as each of them fires once within 0.6 s. The 2 s
  // without a change below show that neither is left.
  Toggles(0.6);
  EXPECT_EQ(Bar->FlickerButton->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Toggles(2.0), 0);
}

// 普通视频 or no kind gives mode 0, VR视频 mode 1; 低, 中 and 高 give indices 0, 1 and 2, and no quality
// gives 0. The index follows the quality list even for 普通视频, where choosing that kind hides the
// list.
TEST_F(FExportVideoTest, SettingsOkOpensTheBarInTheChosenModeAndResolution)
{
  ASSERT_NO_FATAL_FAILURE(StartLevel());
  struct FCase
  {
    const TCHAR* Kind;
    const TCHAR* Quality;
    int32 Mode;
    int32 Index;
  };
  // Null texts: nothing selected in that list.
  const FCase Cases[] = {
      {nullptr, nullptr, 0, 0},           {TEXT("普通视频"), TEXT("低"), 0, 0}, {TEXT("普通视频"), TEXT("高"), 0, 2},
      {TEXT("VR视频"), TEXT("低"), 1, 0}, {TEXT("VR视频"), TEXT("中"), 1, 1},   {TEXT("VR视频"), TEXT("高"), 1, 2},
      {TEXT("VR视频"), nullptr, 1, 0},    {nullptr, TEXT("中"), 0, 1},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Utf8(FString::Printf(TEXT("%s + %s"), Case.Kind ? Case.Kind : TEXT("none"),
                                      Case.Quality ? Case.Quality : TEXT("none"))));
    // Made visible directly instead of through Show, which would select the first options and so
    // undo the cases with nothing selected.
    Settings->SetVisibility(EVisibility::Visible);
    Settings->VideoKindComboBox->ClearSelection();
    Settings->QualityComboBox->ClearSelection();
    if (Case.Kind)
    {
      Select(*Settings->VideoKindComboBox, Settings->VideoKindOptions, Case.Kind);
    }
    if (Case.Quality)
    {
      Select(*Settings->QualityComboBox, Settings->QualityOptions, Case.Quality);
    }
    // Neither value is a valid result, so a check cannot pass on what the previous case left
    // behind.
    Bar->ExportMode = -1;
    GExportResolutionIndex = -1;
    ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("确定")));
    EXPECT_EQ(Bar->ExportMode, Case.Mode);
    EXPECT_EQ(GExportResolutionIndex, Case.Index);
    EXPECT_EQ(Bar->GetVisibility(), EVisibility::Visible);
    EXPECT_EQ(Settings->GetVisibility(), EVisibility::Hidden);
    EXPECT_EQ(GExportWorld.Get(), GEngine->GetGameWorld());
    EXPECT_EQ(Bar->SavedLocation, Character->GetActorLocation());
    ASSERT_NE(GExportCubeTarget, nullptr);  // the room's panoramic capture target
    EXPECT_EQ(GExportCubeTarget->SizeX, 2048);
    // Hidden again so that the next round's visibility check proves that its own OK opened the
    // bar.
    Bar->SetVisibility(EVisibility::Hidden);
  }
}

TEST_F(FExportVideoTest, SettingsPanelShowKindRowFolderAndPath)
{
  ASSERT_NO_FATAL_FAILURE(StartLevel());
  // Taken before the panel is touched, as the value that must survive both the cancelled folder
  // dialog and the cancelled panel.
  const std::string ShownFolder = Utf8(GetExportVideoPath());

  // Show selects the first option of each list, which hides the resolution row.
  Settings->Show();
  EXPECT_EQ(Settings->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Settings->VideoKindComboBox->CurrentItem, Settings->VideoKindOptions[0]);
  EXPECT_EQ(Settings->QualityComboBox->CurrentItem, Settings->QualityOptions[0]);
  EXPECT_EQ(Settings->ResolutionLabel->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Settings->QualityComboBox->GetVisibility(), EVisibility::Hidden);
  Select(*Settings->VideoKindComboBox, Settings->VideoKindOptions, TEXT("VR视频"));
  EXPECT_EQ(Settings->ResolutionLabel->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Settings->QualityComboBox->GetVisibility(), EVisibility::Visible);
  Select(*Settings->VideoKindComboBox, Settings->VideoKindOptions, TEXT("普通视频"));
  EXPECT_EQ(Settings->ResolutionLabel->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Settings->QualityComboBox->GetVisibility(), EVisibility::Hidden);

  // The folder dialog: a cancelled one keeps the text; a chosen folder is shown, not yet stored.
  EXPECT_EQ(Utf8(Settings->PathText->GetText().ToString()), ShownFolder);
  // Answers are queued before the click that uses them, one for each opening of the folder dialog.
  // The two clicks on 更改目录 account for the two requests counted below.
  FDesktopPlatformModule::QueueDirectoryDialogCancel();
  ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("更改目录")));
  EXPECT_EQ(Utf8(Settings->PathText->GetText().ToString()), ShownFolder);
  const FString Chosen = FString(UTF8_TO_TCHAR((ContentDir / "videos").string().c_str()));
  FDesktopPlatformModule::QueueDirectoryDialogAnswer(Chosen);
  ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("更改目录")));
  EXPECT_EQ(Settings->PathText->GetText().ToString(), Chosen);
  EXPECT_EQ(Utf8(GetExportVideoPath()), ShownFolder);
  ASSERT_EQ(FDesktopPlatformModule::GetDirectoryDialogRequests().Num(), 2);
  EXPECT_TRUE(FDesktopPlatformModule::GetDirectoryDialogRequests()[0].Title.IsEmpty());
  EXPECT_TRUE(FDesktopPlatformModule::GetDirectoryDialogRequests()[0].DefaultPath.IsEmpty());

  // Cancel stores nothing; OK writes the shown folder into the settings file.
  ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("取消")));
  EXPECT_EQ(Settings->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Utf8(GetExportVideoPath()), ShownFolder);
  // The chosen folder stays in the text field through the cancel, so reopening the panel and
  // pressing OK stores it without another folder dialog.
  Settings->Show();
  ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("确定")));
  EXPECT_EQ(GetExportVideoPath(), Chosen);
  // Reads the file itself, because the getter alone would not show that the new folder was written
  // to disk.
  EXPECT_NE(ReadContentFile("Config/vr_setting.data").find("\"ExportVideo_Path\": \"" + Utf8(Chosen) + "\""),
            std::string::npos)
      << ReadContentFile("Config/vr_setting.data");

  // An empty text leaves the setting as it is.
  Bar->SetVisibility(EVisibility::Hidden);
  Settings->PathText->SetText(FText::GetEmpty());
  Settings->Show();
  ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("确定")));
  EXPECT_EQ(GetExportVideoPath(), Chosen);
}

TEST_F(FExportVideoTest, SettingsOkEmptiesThePathButKeepsThePlaybackIndexAndHidesTheRoomMarkers)
{
  ASSERT_NO_FATAL_FAILURE(StartLevel());
  AActor* Marker = FindActor(TEXT("RecordingMarker"));
  ASSERT_NE(Marker, nullptr);
  EXPECT_FALSE(Marker->bHidden);
  ASSERT_NO_FATAL_FAILURE(OpenBar());
  EXPECT_TRUE(Marker->bHidden);

  Record(4);
  // Set by hand to a value other than 0, so that the check after OK can tell an index left alone
  // from one that was reset.
  Character->PlayIndex = 2;
  ASSERT_GT(Character->NextPointIndex, 0);
  // Hidden directly, because quitting with points would ask and, once confirmed, empty the path
  // itself, and OK could no longer be shown to do it.
  Bar->SetVisibility(EVisibility::Hidden);
  ASSERT_NO_FATAL_FAILURE(OpenBar());
  EXPECT_EQ(Character->GetCameraPathLength(), 0);
  EXPECT_EQ(Character->NextPointIndex, 0);
  EXPECT_EQ(Character->PlayIndex, 2);

  // The markers come back only when the bar closes, not while the quit question is open.
  Character->PlayIndex = 0;
  // Two points are enough to make the quit button ask instead of closing the bar at once.
  Record(2);
  Click(*Bar->QuitButton);
  ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("取消")));
  EXPECT_TRUE(Marker->bHidden);
  Click(*Bar->QuitButton);
  ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("确定")));
  EXPECT_FALSE(Marker->bHidden);
  ASSERT_NO_FATAL_FAILURE(OpenBar());
  EXPECT_TRUE(Marker->bHidden);
  // OK has just emptied the path, so this quit closes the bar without a question and the markers
  // return immediately.
  Click(*Bar->QuitButton);
  EXPECT_FALSE(Marker->bHidden);
}

// Both actors offer HiddenMesh, yet the call with true on opening and the one with false on
// closing go to FirstHidden alone. The expected lists are cumulative, since the record is not
// cleared in between.
TEST_F(FExportVideoTest, HiddenMeshReachesOnlyTheFirstOfferingActor)
{
  ASSERT_NO_FATAL_FAILURE(StartLevel("Map_TwoHidden"));
  ASSERT_NO_FATAL_FAILURE(OpenBar());
  using FCalls = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(GHiddenMeshCalls, (FCalls{{"FirstHidden", true}}));
  Click(*Bar->QuitButton);
  EXPECT_EQ(GHiddenMeshCalls, (FCalls{{"FirstHidden", true}, {"FirstHidden", false}}));
}

TEST_F(FExportVideoTest, WatermarkIsHiddenUnpaintedAndUnclickable)
{
  ASSERT_NO_FATAL_FAILURE(StartLevel());
  const TSharedPtr<SSWaterMarkWidget> WaterMark = HUD->WaterMarkWidget;
  ASSERT_TRUE(WaterMark.IsValid());
  const FSlateBrush* Brush = &GetGlobalStyle().WaterMarkground1;
  EXPECT_EQ(WaterMark->GetVisibility(), EVisibility::Hidden);
  const TArray<TSharedRef<SImage>> Images = Driver->FindAll<SImage>();
  // Proves that the watermark's image is in the widget tree, so that the zero count below means
  // "not painted" and not "not there".
  EXPECT_TRUE(Images.ContainsByPredicate([&](const TSharedRef<SImage>& Image) { return Image->GetImage() == Brush; }));
  EXPECT_EQ(PaintedBrushCount(Brush), 0);

  // Shown (as nothing in the program does) it sits in the lower right corner, 105 above the edge.
  WaterMark->SetVisibility(EVisibility::Visible);
  Driver->Tick();
  EXPECT_EQ(PaintedBrushCount(Brush), 1);
  const FSlateRect Rect = Driver->GetRect(*WaterMark);
  EXPECT_FLOAT_EQ(Rect.Right, 1920.0f);
  EXPECT_FLOAT_EQ(Rect.Bottom, 1080.0f - 105.0f);
  // The centre is worked out while the watermark is shown and laid out, and is then used for the
  // hit test after it is hidden.
  const FVector2D Inside((Rect.Left + Rect.Right) / 2.0f, (Rect.Top + Rect.Bottom) / 2.0f);

  WaterMark->SetVisibility(EVisibility::Hidden);
  Driver->Tick();
  const TSharedPtr<SWidget> Hit = Driver->GetWidgetAt(Inside);
  EXPECT_NE(Hit.Get(), WaterMark.Get());
  // Any widget may lie under the point, so the cast is made only after the type name matches. The
  // image is checked as well as the watermark because a hit could report the inner image instead
  // of its parent.
  const SImage* HitImage = Hit.IsValid() && Hit->GetType() == FName(TEXT("SImage")) ? static_cast<const SImage*>(Hit.Get()) : nullptr;
  EXPECT_FALSE(HitImage && HitImage->GetImage() == Brush);
}

TEST_F(FExportVideoTest, WalkingRecordsPointsPlaybackStepsThroughThemAndResetReturns)
{
  ASSERT_NO_FATAL_FAILURE(StartLevel());
  ASSERT_NO_FATAL_FAILURE(OpenBar());
  EXPECT_EQ(Bar->ExportMode, 0);
  const FVector Start = Character->GetActorLocation();
  EXPECT_EQ(Bar->SavedLocation, Start);

  // The paint of the bar: its buttons at their left offsets along the bottom of the screen.
  Driver->Tick();
  EXPECT_EQ(PaintedBrushCount(&GetGlobalStyle().DockToolBarBackIamge), 1);
  const FSlateRect BarRect = Driver->GetRect(*Bar);
  EXPECT_FLOAT_EQ(BarRect.Bottom, 1080.0f);
  // Left edges in pixels for the 1920 wide screen that StartLevel sets up.
  const std::pair<const SARToolTipButton*, float> Offsets[] = {
      {Bar->StartRecordButton.Get(), 625.0f}, {Bar->SaveButton.Get(), 700.0f}, {Bar->ViewButton.Get(), 930.0f},
      {Bar->ResetButton.Get(), 1030.0f},      {Bar->QuitButton.Get(), 1160.0f}};
  for (const auto& [Button, Left] : Offsets)
  {
    EXPECT_FLOAT_EQ(Driver->GetRect(*Button).Left, Left);
  }

  // Walk forward while recording: one point a frame. (The recording character binds no walking
  // keys of its own; its movement input is given as the walking character's keys give it.)
  Click(*Bar->StartRecordButton);
  for (int32 Frame = 0; Frame < 20; ++Frame)
  {
    // Movement input is used up by each frame, so it is given again before every tick.
    Character->AddMovementInput(Character->GetActorForwardVector(), 1.0f);
    Frames(1);
  }
  Click(*Bar->StopRecordButton);
  const int32 Points = Character->GetCameraPathLength();
  ASSERT_GE(Points, 20);
  for (int32 Index = 0; Index < Points; ++Index)
  {
    // Each point's stored index must equal its place in the array, without gaps or repeats.
    EXPECT_EQ(Character->CameraPath[Index].Index, Index);
  }
  // Makes sure the character really moved. With all points in one place, the playback check below
  // would pass without showing anything.
  EXPECT_GT(FVector::Dist(Character->CameraPath.Last().Location, Character->CameraPath[0].Location), 10.0f);

  Click(*Bar->ViewButton);
  for (int32 Index = 0; Index < Points; ++Index)
  {
    // The first frame after the click places the character at point 0, so frame and point numbers
    // run together in this loop.
    Frames(1);
    EXPECT_EQ(Character->GetActorLocation(), Character->CameraPath[Index].Location) << "point " << Index;
  }

  Click(*Bar->ResetButton);
  // Playback ended at the last point, so being back at Start is the work of the reset.
  EXPECT_EQ(Character->GetActorLocation(), Start);
  EXPECT_EQ(Character->GetCameraPathLength(), 0);
}

// OpenBar calls Show directly; this test goes through the tool bar's own button and expects the
// same defaults, first options, mode 0 and index 0.
TEST_F(FExportVideoTest, ToolBarVideoButtonOpensTheSettingsAndOkArmsTheBar)
{
  ASSERT_NO_FATAL_FAILURE(StartLevel());
  ASSERT_TRUE(HUD->ScreenOptionWidget.IsValid());
  Click(*HUD->ScreenOptionWidget->ExportVideoButton);
  EXPECT_EQ(Settings->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Settings->VideoKindComboBox->CurrentItem, Settings->VideoKindOptions[0]);
  EXPECT_EQ(Settings->QualityComboBox->CurrentItem, Settings->QualityOptions[0]);
  ASSERT_NO_FATAL_FAILURE(ClickText(TEXT("确定")));
  EXPECT_EQ(Bar->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Bar->ExportMode, 0);
  EXPECT_EQ(GExportResolutionIndex, 0);
}
