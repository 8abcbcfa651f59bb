// The editor box on the panel test level against the real web-service stand-in on loopback:
// opening from the tool bar with its notice and the top-level list, icons from the service and
// then from the cache, the close and save flows with their pictures, the day time and weather a
// close gives back, and what the tiles of the grid do.
#include "Async/TaskGraph.h"
#include "Containers/StringConv.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/Engine.h"
#include "Engine/StaticMeshActor.h"
#include "HttpModule.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "SlateTestDriver.h"

#include "ARMaterialManager.h"
#include "Fixtures/PanelLevelFixture.h"
#include "GameStatics.h"
#include "GlobalStyleSet.h"
#include "NewVRCharacter.h"
#include "SARMaterialBoxItemWidget.h"
#include "SARMaterialBoxWidget.h"
#include "SARTextComboBox.h"
#include "SARToolTipButton.h"
#include "SDialogWidget.h"
#include "SEditorBox.h"
#include "SHUDWidget.h"
#include "SMaterialParametersWidget.h"
#include "SParamAdjust.h"
#include "SScenesWidget.h"
#include "SVRScreenOption.h"
#include "VRPlayerController.h"
#include "WebServiceProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string Key = "editor test|3|x";

[[maybe_unused]] ::testing::Environment* const GDemoEnvironment =
    ::testing::AddGlobalTestEnvironment(new FDemoObjectSystemEnvironment());

/** The manager's log lines while it lives. */
class FManagerLog : public FOutputDevice
{
public:
  FManagerLog() { GLog->AddOutputDevice(this); }
  ~FManagerLog() override { GLog->RemoveOutputDevice(this); }
  void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName& Category) override
  {
    if (Category == FName(TEXT("Lumarelle_ARMaterialManager_Error")))
    {
      std::lock_guard<std::mutex> Lock(Mutex);
      Lines.push_back(ToUtf8(FString(V)));
    }
  }
  int Count(const std::string& Text)
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    return static_cast<int>(std::count(Lines.begin(), Lines.end(), Text));
  }

private:
  std::mutex Mutex;
  std::vector<std::string> Lines;
};

class FEditorBoxTest : public FPanelLevelFixture
{
protected:
  void SetUp() override
  {
    FPanelLevelFixture::SetUp();
    if (HasFatalFailure())
    {
      return;
    }
    ASSERT_TRUE(Server.Start(WEBSERVICE_EXE, Key, WEBSERVICE_CATALOGUE, ContentDir / "service-data")) << Server.FirstLine;
    GServerUrl = FromUtf8(Server.Base() + "/api");
    GServerKey = FromUtf8(Key);
    FHttpModule::Get().SetHttpTimeout(30.0f);
    // What the level did at start-up is not part of the cases.
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    Calls.clear();
    Driver->Tick(0.0f);
  }
  void TearDown() override
  {
    FHttpModule::Get().ShutdownModule();
    if (Server.IsRunning())
    {
      EXPECT_EQ(Server.Stop(), 0);
    }
    GMaterialList.Empty();
    GIconRequests.Empty();
    FPanelLevelFixture::TearDown();
  }

  /** Delivers replies (without moving the interface's clock) until Done holds or the limit passes. */
  static bool PumpUntil(const std::function<bool()>& Done, std::chrono::milliseconds Limit = std::chrono::seconds(30))
  {
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (!Done())
    {
      if (std::chrono::steady_clock::now() > Deadline)
      {
        return false;
      }
      FGameThreadTasks::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  SVRScreenOption& Bar() const { return *HUD().ScreenOptionWidget; }
  SDialogWidget& Dialog() const { return *HUD().DialogWidget; }
  static bool IsVisible(const SWidget& Widget) { return Widget.GetVisibility() == EVisibility::Visible; }
  /** What the dialog shows while it is visible; null when it is hidden. */
  TSharedPtr<SWidget> DialogShows() const
  {
    if (!IsVisible(Dialog()) || Dialog().GetContentBox()->GetChildren()->Num() == 0)
    {
      return nullptr;
    }
    return Dialog().GetContentBox()->GetChildren()->GetChildAt(0);
  }
  /** The shown button of that style. */
  TSharedPtr<SButton> ButtonOf(const FButtonStyle& Style) const
  {
    Driver->Tick(0.0f);
    for (const TSharedRef<SButton>& Button : Driver->FindAll<SButton>())
    {
      if (Button->GetButtonStyle() == &Style && Driver->IsShown(*Button))
      {
        return Button;
      }
    }
    return nullptr;
  }
  void ClickButtonOf(const FButtonStyle& Style) const
  {
    const TSharedPtr<SButton> Button = ButtonOf(Style);
    ASSERT_TRUE(Button.IsValid());
    ASSERT_TRUE(Driver->Click(*Button));
  }
  /** Opens through the tool bar: the list arrives, then the notice's second passes. */
  void OpenEditor() const
  {
    ASSERT_TRUE(Driver->Click(*Bar().OpenEditorButton));
    ASSERT_TRUE(PumpUntil([this] { return !IsVisible(*Editor().LoadingBorder); }));
    Driver->AdvanceTime(1.05);
    ASSERT_TRUE(IsVisible(Editor()));
  }
  /** Picks the box as the character's picker does. */
  void SelectBox() const { Editor().SelectMaterialRecord(BoxRecord()); }
  float BoxSel() const
  {
    float Value = -1.0f;
    BoxInstance()->GetScalarParameterValue(FName(TEXT("sel")), Value);
    return Value;
  }
  std::string TargetText() const { return ToUtf8(Editor().TargetMaterialText->GetText().ToString()); }
  std::vector<std::string> CallTexts() const
  {
    std::vector<std::string> Texts;
    for (const FPanelScriptCall& Call : Calls)
    {
      Texts.push_back(Call.Function + " " + std::to_string(Call.Value));
    }
    return Texts;
  }
  /** The tile of the first entry of that type (0 category, 1 material with an id). */
  int32 FirstTile(int32 Type) const
  {
    return GMaterialList.IndexOfByPredicate([Type](const FMaterialListEntry& Entry)
                                            { return Entry.Type == Type && (Type == 0 || Entry.MaterialId > 0); });
  }
  bool ShowsIcon(const SARMaterialBoxItemWidget& Tile) const
  {
    const FSlateBrush* Shown = Tile.IconImage->GetImage();
    return Shown && Shown != &GetGlobalStyle().EditorDefaultMaterialImageStyle && Shown->GetImageSize().X > 0;
  }

  WebServiceTesting::FWebServiceProcess Server;
};

TEST_F(FEditorBoxTest, TheOpenButtonShowsTheNoticeForASecondAndAsksForTheTopLevelAtOnce)
{
  ASSERT_TRUE(Driver->Click(*Bar().OpenEditorButton));
  EXPECT_FALSE(IsVisible(*Bar().OpenEditorButton));
  EXPECT_TRUE(IsVisible(*Bar().CloseEditorButton));
  EXPECT_EQ(DialogShows(), Editor().LoadingNoticeImage);
  // The list request went out with the click: the overlay is up, and the reply fills the grid
  // while the editor is still hidden.
  EXPECT_TRUE(IsVisible(*Editor().LoadingBorder));
  ASSERT_TRUE(PumpUntil([this] { return !IsVisible(*Editor().LoadingBorder); }));
  EXPECT_FALSE(IsVisible(Editor()));
  ASSERT_GE(GMaterialList.Num(), 7);
  ASSERT_EQ(Editor().MaterialBox->Items.Num(), GMaterialList.Num());
  EXPECT_EQ(GMaterialList[0].Type, 0);

  Driver->AdvanceTime(0.9);
  EXPECT_FALSE(IsVisible(Editor()));
  EXPECT_EQ(DialogShows(), Editor().LoadingNoticeImage);
  Driver->AdvanceTime(0.15);
  EXPECT_TRUE(IsVisible(Editor()));
  EXPECT_EQ(DialogShows(), nullptr);
  Driver->Tick(0.0f);

  // The top level three a row, each tile captioned with its entry.
  const TArray<TSharedPtr<SARMaterialBoxItemWidget>>& Tiles = Editor().MaterialBox->Items;
  const FSlateRect First = Driver->GetRect(*Tiles[0]);
  const float Width = Driver->GetRect(*Tiles[1]).Left - First.Left;
  const float Height = Driver->GetRect(*Tiles[3]).Top - First.Top;
  ASSERT_GT(Width, 0.0f);
  ASSERT_GT(Height, 0.0f);
  for (int32 Index = 0; Index < Tiles.Num(); ++Index)
  {
    SCOPED_TRACE(Index);
    const FSlateRect Rect = Driver->GetRect(*Tiles[Index]);
    EXPECT_FLOAT_EQ(Rect.Left - First.Left, (Index % 3) * Width);
    EXPECT_FLOAT_EQ(Rect.Top - First.Top, (Index / 3) * Height);
    EXPECT_EQ(Tiles[Index]->ItemNameText->GetText().ToString(), GMaterialList[Index].MaterialShowName);
  }

  // The selector made at the opening lists the options as they are, the live array itself.
  GMaterialCategoryOptions.Add(MakeShared<FString>(TEXT("新分类")));
  Editor().CategoryComboBox->GetComboBox()->SetIsOpen(true);
  Driver->Tick(0.0f);
  EXPECT_EQ(Editor().CategoryComboBox->GetComboBox()->GetRows().Num(), GMaterialCategoryOptions.Num());
  EXPECT_TRUE(Driver->FindWidgetByText(TEXT("新分类")).IsValid());
  Editor().CategoryComboBox->GetComboBox()->SetIsOpen(false);
}

TEST_F(FEditorBoxTest, IconsComeFromTheServiceAndAtTheNextOpeningFromTheCacheWithoutARequest)
{
  OpenEditor();
  const auto MaterialTiles = [this]
  {
    TArray<TSharedPtr<SARMaterialBoxItemWidget>> Found;
    for (int32 Index = 0; Index < GMaterialList.Num(); ++Index)
    {
      if (GMaterialList[Index].Type == 1 && GMaterialList[Index].MaterialId > 0)
      {
        Found.Add(Editor().MaterialBox->Items[Index]);
      }
    }
    return Found;
  };
  ASSERT_GT(MaterialTiles().Num(), 0);
  ASSERT_TRUE(PumpUntil([&] { return MaterialTiles().FindByPredicate([this](const auto& Tile) { return !ShowsIcon(*Tile); }) == nullptr; }));
  for (const FMaterialListEntry& Entry : GMaterialList)
  {
    if (Entry.Type == 1)
    {
      EXPECT_TRUE(fs::exists(ContentDir / "temp" / (std::to_string(Entry.MaterialId) + ".jpg"))) << Entry.MaterialId;
    }
  }

  ClickButtonOf(GetGlobalStyle().EditorCancelSave);
  ASSERT_FALSE(IsVisible(Editor()));
  const int32 Requests = GRequestCounter;
  OpenEditor();
  for (const TSharedPtr<SARMaterialBoxItemWidget>& Tile : MaterialTiles())
  {
    EXPECT_TRUE(ShowsIcon(*Tile)) << ToUtf8(Tile->ItemName);
  }
  EXPECT_EQ(GRequestCounter, Requests);
  EXPECT_EQ(GIconRequests.Num(), 0);
}

TEST_F(FEditorBoxTest, ClosingAsksOnlyWithModifiedMaterialsAndEveryCloseSwapsTheToolBarButtons)
{
  struct FCase
  {
    const char* Name;
    bool bModified;
    bool bFromToolBar;
    bool bAsks;
  };
  const FCase Cases[] = {
    {"cancel, nothing modified", false, false, false},
    {"tool bar, nothing modified", false, true, false},
    {"tool bar, modified", true, true, true},
    {"cancel, modified", true, false, true},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    OpenEditor();
    SelectBox();
    EXPECT_EQ(BoxSel(), 1.0f);
    EXPECT_EQ(Editor().MaterialParametersWidget->MaterialInstance.Get(), BoxInstance());
    UMaterialInstanceDynamic* const Edited = BoxInstance();
    if (Case.bModified)
    {
      Editor().OnMaterialParameterChanged();
      ASSERT_TRUE(AnyMaterialModified());
    }
    if (Case.bFromToolBar)
    {
      ASSERT_TRUE(Driver->Click(*Bar().CloseEditorButton));
    }
    else
    {
      ClickButtonOf(GetGlobalStyle().EditorCancelSave);
    }
    if (Case.bAsks)
    {
      EXPECT_TRUE(IsVisible(Editor()));
      EXPECT_EQ(DialogShows(), Editor().SaveConfirmContent);
      // The confirmation's back button closes and gives every modified surface its saved material.
      ClickButtonOf(GetGlobalStyle().EditorSaveDialogBack);
      EXPECT_EQ(DialogShows(), nullptr);
      // The edited instance is gone from the slot: a fresh one of the saved material shows there.
      const FMaterialRecord& Box = GMaterialRecords[BoxRecord()];
      EXPECT_FALSE(AnyMaterialModified());
      EXPECT_NE(BoxInstance(), Edited);
      EXPECT_EQ(Box.Actor->GetStaticMeshComponent()->GetMaterial(Box.MaterialIndex), BoxInstance());
      EXPECT_TRUE(BoxInstance()->Parent->GetName().Equals(Box.SavedMaterialName, ESearchCase::IgnoreCase));
    }
    else
    {
      EXPECT_EQ(BoxInstance(), Edited);
    }
    EXPECT_FALSE(IsVisible(Editor()));
    EXPECT_TRUE(IsVisible(*Bar().OpenEditorButton));
    EXPECT_FALSE(IsVisible(*Bar().CloseEditorButton));
    // The selection, its highlight and the panel's hold on the instance end with the close.
    EXPECT_EQ(Editor().SelectedRecordIndex, -1);
    EXPECT_EQ(BoxSel(), 0.0f);
    EXPECT_EQ(Editor().MaterialParametersWidget->MaterialInstance.Get(), nullptr);
    GMaterialRecords[BoxRecord()].bModified = false;
  }

  // The tool bar's scene-parameter button closes the editor without asking or reverting.
  OpenEditor();
  SelectBox();
  Editor().OnMaterialParameterChanged();
  ASSERT_TRUE(Driver->Click(*Bar().SetParamButton));
  EXPECT_FALSE(IsVisible(Editor()));
  EXPECT_EQ(DialogShows(), nullptr);
  EXPECT_TRUE(IsVisible(*HUD().ParamAdjustWidget));
  EXPECT_TRUE(GMaterialRecords[BoxRecord()].bModified);
  EXPECT_TRUE(IsVisible(*Bar().OpenEditorButton));
}

TEST_F(FEditorBoxTest, ASaveShowsItsPictureAndClosesOnlyWhenTheConfirmationAskedForIt)
{
  const FGlobalStyle& Style = GetGlobalStyle();
  FManagerLog Log;
  OpenEditor();
  SelectBox();
  Editor().OnMaterialParameterChanged();

  // The panel's save: "SaveConfig" reaches the service, the file is written, the editor stays.
  ClickButtonOf(Style.EditorSaveEdit);
  EXPECT_EQ(DialogShows(), Editor().SavingImage);
  ASSERT_TRUE(PumpUntil([this] { return DialogShows() == Editor().SaveOkImage; }));
  EXPECT_EQ(Log.Count("Material param Save Ok"), 1);
  EXPECT_TRUE(fs::exists(ContentDir / "service-data/config.json"));
  EXPECT_TRUE(ContentFileExists("webdata/config.json"));
  EXPECT_FALSE(GMaterialRecords[BoxRecord()].bModified);
  Driver->AdvanceTime(1.6);
  EXPECT_EQ(DialogShows(), nullptr);
  EXPECT_TRUE(IsVisible(Editor()));

  // A save that cannot be sent shows the error picture for a second; the editor stays usable.
  Editor().OnMaterialParameterChanged();
  const FString Address = GServerUrl;
  GServerUrl.Empty();
  ClickButtonOf(Style.EditorSaveEdit);
  ASSERT_TRUE(PumpUntil([this] { return DialogShows() == Editor().SaveErrorImage; }));
  EXPECT_EQ(Log.Count("Material param Save Error"), 1);
  Driver->AdvanceTime(0.9);
  EXPECT_EQ(DialogShows(), Editor().SaveErrorImage);
  Driver->AdvanceTime(0.15);
  EXPECT_EQ(DialogShows(), nullptr);
  EXPECT_TRUE(IsVisible(Editor()));
  EXPECT_TRUE(GMaterialRecords[BoxRecord()].bModified);
  GServerUrl = Address;

  // From the confirmation: the success picture, and 1.5 s later the editor closes.
  ClickButtonOf(Style.EditorCancelSave);
  ASSERT_EQ(DialogShows(), Editor().SaveConfirmContent);
  ClickButtonOf(Style.EditorSaveDialogSaveNow);
  EXPECT_EQ(DialogShows(), Editor().SavingImage);
  ASSERT_TRUE(PumpUntil([this] { return DialogShows() == Editor().SaveOkImage; }));
  Driver->AdvanceTime(1.4);
  EXPECT_TRUE(IsVisible(Editor()));
  Driver->AdvanceTime(0.15);
  EXPECT_FALSE(IsVisible(Editor()));
  EXPECT_EQ(DialogShows(), nullptr);
  EXPECT_TRUE(IsVisible(*Bar().OpenEditorButton));
  EXPECT_FALSE(AnyMaterialModified());
}

TEST_F(FEditorBoxTest, ACloseGivesTheLevelBackItsHourAndWeatherAndNeverAValueItNeverHad)
{
  struct FCase
  {
    const char* Name;
    const char* Config;
    std::function<void(SEditorBox&)> Change;
    bool bSaveFirst;
    std::vector<std::string> Sent;
  };
  const FCase Cases[] = {
    {"hour 12, changed to 15", R"({"Scenes": {"DayTime": 12, "Weather": 1}})", [](SEditorBox& Box) { Box.SetDayTime(15); }, false,
     {"SetDayTime 15", "SetDayTime 12"}},
    {"weather 1, changed to 2", R"({"Scenes": {"DayTime": 12, "Weather": 1}})", [](SEditorBox& Box) { Box.SetWeather(2); }, false,
     {"SetWeather 2", "SetWeather 1"}},
    {"hour 12, unchanged", R"({"Scenes": {"DayTime": 12, "Weather": 1}})", [](SEditorBox&) {}, false, {}},
    {"hour 12, changed to 15 and saved", R"({"Scenes": {"DayTime": 12, "Weather": 1}})", [](SEditorBox& Box) { Box.SetDayTime(15); },
     true, {"SetDayTime 15"}},
    {"no configuration, changed to 15", nullptr, [](SEditorBox& Box) { Box.SetDayTime(15); }, false, {"SetDayTime 15"}},
    {"no configuration, unchanged", nullptr, [](SEditorBox&) {}, false, {}},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    // A new level each time: its controller has given the level nothing yet.
    Controller->GivenDayTime.Reset();
    Controller->GivenWeather.Reset();
    ASSERT_TRUE(UARMaterialManager::ApplySceneConfig(FromUtf8(Case.Config ? Case.Config : R"({"Scenes": {}})")));
    OpenEditor();
    EXPECT_EQ(Editor().DayTime, Case.Config ? 12 : 0);
    EXPECT_EQ(Editor().Weather, Case.Config ? 1 : 0);
    EXPECT_FALSE(IsVisible(*Editor().ScenesCoverImage));
    Calls.clear();
    Case.Change(Editor());
    if (Case.bSaveFirst)
    {
      ClickButtonOf(GetGlobalStyle().EditorSaveEdit);
      ASSERT_TRUE(PumpUntil([this] { return DialogShows() == Editor().SaveOkImage; }));
      Driver->AdvanceTime(1.6);
    }
    ClickButtonOf(GetGlobalStyle().EditorCancelSave);
    EXPECT_FALSE(IsVisible(Editor()));
    EXPECT_EQ(CallTexts(), Case.Sent);
  }
}

TEST_F(FEditorBoxTest, TilesShowTheirMaterialAsTargetAndACategoryTileOpensItsCategory)
{
  OpenEditor();
  const int32 Material = FirstTile(1);
  const int32 Category = FirstTile(0);
  ASSERT_GE(Material, 0);
  ASSERT_GE(Category, 0);
  const FMaterialListEntry MaterialEntry = GMaterialList[Material];
  const std::string MaterialName = ToUtf8(MaterialEntry.MaterialShowName);
  const FSlateBrush* Default = &GetGlobalStyle().EditorDefaultMaterialImageStyle;

  // Without a selection the last hovered material stays shown; a click applies nothing.
  Editor().OnMaterialTileHovered(Category);
  EXPECT_EQ(TargetText(), "");
  Editor().OnMaterialTileHovered(Material);
  Editor().OnMaterialTileUnhovered(Material);
  EXPECT_EQ(TargetText(), MaterialName);
  Editor().TargetMaterialText->SetText(FText::GetEmpty());
  Editor().OnMaterialTileClicked(Material);
  EXPECT_EQ(TargetText(), "");

  // With the unmodified box selected: the saved column shows its saved material, the target
  // column nothing until a tile is hovered, and nothing again when the pointer leaves.
  SelectBox();
  EXPECT_EQ(Editor().SavedMaterialText->GetText().ToString(), GMaterialRecords[BoxRecord()].SavedMaterialShowName);
  EXPECT_EQ(Editor().TargetMaterialImage->GetImage(), Default);
  Editor().OnMaterialTileHovered(Material);
  EXPECT_EQ(TargetText(), MaterialName);
  Editor().OnMaterialTileUnhovered(Material);
  EXPECT_EQ(TargetText(), "");
  EXPECT_EQ(Editor().TargetMaterialImage->GetImage(), Default);
  // A click on a material the surface has not: the target shows it.
  Editor().OnMaterialTileClicked(Material);
  EXPECT_EQ(TargetText(), MaterialName);
  // The saved material's button: the surface shows what its record holds again, highlighted.
  HighlightMaterial(-1);
  Editor().OnSavedMaterialClicked();
  EXPECT_EQ(Editor().TargetMaterialText->GetText().ToString(), GMaterialRecords[BoxRecord()].MaterialShowName);
  EXPECT_EQ(BoxSel(), 1.0f);
  EXPECT_EQ(Editor().MaterialParametersWidget->MaterialInstance.Get(), GMaterialRecords[BoxRecord()].MaterialInstance);

  // A name that would reach outside the material folder is refused before anything is asked.
  FManagerLog Log;
  Editor().TargetMaterialText->SetText(FText::GetEmpty());
  GMaterialList[Material].MaterialName = TEXT("../x");
  GMaterialList[Material].MaterialId = MaterialEntry.MaterialId + 1000;
  Editor().OnMaterialTileClicked(Material);
  EXPECT_EQ(TargetText(), "");
  EXPECT_EQ(Log.Count("Refused material name \"../x\""), 1);

  // A category tile: its name in the selector, then the list by that name and the list by its id.
  // Here the name is the service's "every material" and the id a category of eight entries: the
  // later request, by id, fills the grid whichever reply comes last.
  FMaterialListEntry Tiles;
  Tiles.MaterialId = 4;
  Tiles.Type = 0;
  Tiles.MaterialShowName = TEXT("所有材质");
  GMaterialList[Category] = Tiles;
  Editor().RebuildMaterialGrid();
  Editor().OnMaterialTileClicked(Category);
  EXPECT_EQ(ToUtf8(Editor().CategoryComboBox->GetSelectedItemText()), "所有材质");
  EXPECT_TRUE(IsVisible(*Editor().LoadingBorder));
  ASSERT_TRUE(PumpUntil([this] { return !IsVisible(*Editor().LoadingBorder); }));
  PumpUntil([] { return false; }, std::chrono::milliseconds(300));
  ASSERT_EQ(GMaterialList.Num(), 8);
  EXPECT_EQ(ToUtf8(GMaterialList[0].MaterialShowName), "复古砖");
  ASSERT_EQ(Editor().MaterialBox->Items.Num(), 8);
  for (int32 Index = 0; Index < 8; ++Index)
  {
    EXPECT_EQ(Editor().MaterialBox->Items[Index]->ItemName, GMaterialList[Index].MaterialName) << Index;
  }
  // The same name from the selector alone lists every material.
  Editor().OnCategorySelected(MakeShared<FString>(TEXT("所有材质")), ESelectInfo::OnMouseClick);
  ASSERT_TRUE(PumpUntil([this] { return !IsVisible(*Editor().LoadingBorder); }));
  EXPECT_GT(GMaterialList.Num(), 8);
  EXPECT_EQ(Editor().MaterialBox->Items.Num(), GMaterialList.Num());
}

/** The panel level without a day-and-weather actor. */
class FBareEditorBoxTest : public FEditorBoxTest
{
protected:
  FString Level() const override { return TEXT("/Game/Maps/PanelRoomBare"); }
};

TEST_F(FBareEditorBoxTest, WithoutADayAndWeatherActorTheCoverLiesOverTheSceneOptionsAndASaveSendsTheScenes)
{
  ASSERT_TRUE(UARMaterialManager::ApplySceneConfig(TEXT(R"({"Scenes": {"DayTime": 14, "Weather": 2}})")));
  OpenEditor();
  EXPECT_TRUE(IsVisible(*Editor().ScenesCoverImage));
  EXPECT_EQ(Editor().DayTime, 14);
  EXPECT_EQ(Editor().Weather, 2);
  ClickButtonOf(GetGlobalStyle().EditorSaveEdit);
  ASSERT_TRUE(PumpUntil([this] { return DialogShows() == Editor().SaveOkImage; }));
  EXPECT_NE(ReadContentFile("webdata/config.json").find("\"DayTime\": 14"), std::string::npos);
  Driver->AdvanceTime(1.6);
  ClickButtonOf(GetGlobalStyle().EditorCancelSave);
  EXPECT_FALSE(IsVisible(Editor()));
  EXPECT_TRUE(Calls.empty());
}
}  // namespace
