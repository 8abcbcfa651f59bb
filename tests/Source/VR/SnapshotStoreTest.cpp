// The snapshot store and panel on the real controller, character, HUD and scene parameter panel,
// over list files written by the test: ids, the list's writing rules, deleting (also of files the
// list should not name), applying, level changes, and the panel's tiles, check boxes and counter.
#include "SnapshotTestLevel.h"

#include "Misc/FileHelper.h"
#include "SARToolTipButton.h"
#include "SHelpBox.h"
#include "SVRScreenOption.h"

#include <fstream>

namespace fs = std::filesystem;
using namespace SnapshotTest;

namespace
{
const char* const ParamFileText = R"({"ThinClouds": 0.25, "CloudsLight": 0.5, "SkyGlobal_R": 120, "SkyGlobal_G": 0.5,
  "SkyGlobal_B": 0.75, "SkyGlobal_A": 1, "Vignette": 0.125, "Saturation": 1.5, "Contrast": 1.25, "Exposure": 2, "HBAO": 0.5})";

template <class WidgetType>
void CollectUnder(const TSharedRef<SWidget>& Root, TArray<TSharedRef<WidgetType>>& Out)
{
  FChildren* Children = Root->GetChildren();
  for (int32 Index = 0; Children && Index < Children->Num(); ++Index)
  {
    const TSharedRef<SWidget> Child = Children->GetChildAt(Index);
    if (dynamic_cast<WidgetType*>(&*Child))
    {
      Out.Add(StaticCastSharedRef<WidgetType>(Child));
    }
    CollectUnder(Child, Out);
  }
}

class SnapshotStoreTest : public FSnapshotLevelTest
{
protected:
  /** The id of the entry the store appends next. */
  int32 NextId(int32 PictureNumber)
  {
    char Name[64];
    std::snprintf(Name, sizeof(Name), "HighresScreenshot%05d.png", PictureNumber);
    EXPECT_TRUE(UASnapshotManager::SaveSnapshot(FromUtf8(FullPath(Folder() + Name).c_str())));
    TSharedPtr<FJsonObject> Root;
    EXPECT_TRUE(LoadJsonObjectFile(FromUtf8(FullPath(ListFile()).c_str()), Root));
    const TArray<TSharedPtr<FJsonValue>> Entries = Root->GetArrayField(TEXT("SceneSnapshot"));
    return Entries.Num() ? static_cast<int32>(Entries.Last()->AsObject()->GetNumberField(TEXT("SnapshotId"))) : -1;
  }

  void Touch(const std::string& Relative) const { WriteContentFile(Relative, "x"); }
};
}  // namespace

// New ids follow the largest loaded one and, before the next load, the ones just written; a
// deleted id is given again once the list has been reloaded.
TEST_F(SnapshotStoreTest, NewIdsFollowTheLargestIdOfTheListAndOfMemory)
{
  WriteList({NumberedEntry(1, 1), NumberedEntry(2, 2), NumberedEntry(7, 3)});
  StartLevel();
  EXPECT_EQ(LoadedIds(), (std::vector<int32>{1, 2, 7}));
  EXPECT_EQ(NextId(8), 8);
  // No load in between: the list just written counts.
  EXPECT_EQ(NextId(9), 9);
  UASnapshotManager::DeleteSnapshots({8, 9});
  UASnapshotManager::LoadSnapshots();
  EXPECT_EQ(LoadedIds(), (std::vector<int32>{1, 2, 7}));
  EXPECT_EQ(NextId(10), 8);
  // The parameter file lies beside its picture, and the entry names both.
  EXPECT_TRUE(ContentFileExists(Folder() + "HighresScreenshot00010.ini"));
  UASnapshotManager::LoadSnapshots();
  ASSERT_EQ(GSnapshots.Num(), 4);
  EXPECT_EQ(ToUtf8(GSnapshots[3].SceneOfCfg), FullPath(Folder() + "HighresScreenshot00010.ini"));
  EXPECT_EQ(GSnapshots[3].SceneNumber.Len(), 14);
}

// Every write makes a new root holding the list only; old entries go back as read, with keys the
// store does not know, in their order; numbers as "%.17g" of the widened floats, tab-indented.
TEST_F(SnapshotStoreTest, TheListIsWrittenWholeWithOldEntriesAsRead)
{
  WriteList({NumberedEntry(1, 1).substr(0, NumberedEntry(1, 1).size() - 1) + R"(, "Zeta": 1, "Alpha": "a"})"},
            R"(, "Other": {"Kept": false})");
  StartLevel();
  Character->SetPlayerViewTransform(FVector(0.1f, 2.0f, 300.0f), FRotator(0, 90, 0), FRotator(-10, 90, 0));
  EXPECT_EQ(NextId(5), 2);
  const std::string Text = ReadContentFile(ListFile());
  EXPECT_EQ(Text.find("Other"), std::string::npos);
  const size_t Zeta = Text.find("\"Zeta\"");
  ASSERT_NE(Zeta, std::string::npos);
  EXPECT_LT(Text.find("\"DefaultControlRotation\""), Zeta);
  EXPECT_LT(Zeta, Text.find("\"Alpha\""));
  EXPECT_NE(Text.find("\"X\": 0.10000000149011612"), std::string::npos) << Text;
  EXPECT_NE(Text.find("\n\t\"SceneSnapshot\""), std::string::npos) << Text;
  EXPECT_EQ(Text.rfind("\"SnapshotId\": 2"), Text.find("\"SnapshotId\": 2"));

  // A parameter file that cannot be written: no entry without it.
  fs::create_directories(FullPath(Folder() + "HighresScreenshot00006.ini"));
  EXPECT_FALSE(UASnapshotManager::SaveSnapshot(FromUtf8(FullPath(Folder() + "HighresScreenshot00006.png").c_str())));
  EXPECT_EQ(ReadContentFile(ListFile()), Text);
  EXPECT_EQ(Log.Count("parameter file"), 1);
}

// Deleting: every listed entry goes with its own two files; what is not listed, an unknown id and
// an empty id list leave the file as it was (an empty list does not even read it).
TEST_F(SnapshotStoreTest, DeletingRemovesEveryListedEntryAndItsFiles)
{
  StartLevel();
  for (int Number = 1; Number <= 3; ++Number)
  {
    char Name[64];
    std::snprintf(Name, sizeof(Name), "HighresScreenshot%05d", Number);
    Touch(Folder() + Name + ".png");
    Touch(Folder() + Name + ".ini");
  }
  WriteList({NumberedEntry(1, 1), NumberedEntry(3, 2), NumberedEntry(3, 3)});
  UASnapshotManager::DeleteSnapshots({3, 3});
  UASnapshotManager::LoadSnapshots();
  EXPECT_EQ(LoadedIds(), (std::vector<int32>{1}));
  for (const char* Gone : {"00002.png", "00002.ini", "00003.png", "00003.ini"})
  {
    EXPECT_FALSE(ContentFileExists(Folder() + "HighresScreenshot" + Gone)) << Gone;
  }
  EXPECT_TRUE(ContentFileExists(Folder() + "HighresScreenshot00001.png"));
  EXPECT_TRUE(ContentFileExists(Folder() + "HighresScreenshot00001.ini"));

  const std::string Before = ReadContentFile(ListFile());
  UASnapshotManager::DeleteSnapshots({9});
  EXPECT_EQ(ReadContentFile(ListFile()), Before);

  WriteContentFile(ListFile(), R"({"SceneSnapshot": [)");
  UASnapshotManager::DeleteSnapshots({});
  EXPECT_EQ(Log.Count("cannot be read"), 0);
  UASnapshotManager::DeleteSnapshots({1});
  EXPECT_EQ(Log.Count("cannot be read"), 1);
  EXPECT_EQ(ReadContentFile(ListFile()), R"({"SceneSnapshot": [)");
}

// Entries naming files outside the level's snapshot folder, or not named as snapshot files, lose
// their entry on deletion, but every such file stays.
TEST_F(SnapshotStoreTest, DeletingNeverRemovesFilesOutsideTheSnapshotFiles)
{
  StartLevel();
  const std::string Outside = (ContentDir.parent_path() / (ContentDir.filename().string() + "-victim.png")).string();
  struct FCase
  {
    const char* What;
    std::string Image;
    std::string Kept;
  };
  const FCase Cases[] = {
    {"a climb out of the folder", FullPath(Folder() + "../../victim.png"), FullPath("victim.png")},
    {"an absolute file elsewhere", Outside, Outside},
    {"a wrongly named file in the folder", FullPath(Folder() + "notes.png"), FullPath(Folder() + "notes.png")},
    {"a number too short", FullPath(Folder() + "HighresScreenshot0001.png"), FullPath(Folder() + "HighresScreenshot0001.png")},
  };
  std::vector<std::string> Entries;
  int Id = 1;
  for (const FCase& Case : Cases)
  {
    fs::create_directories(fs::path(Case.Kept).parent_path());
    std::ofstream(Case.Kept) << "keep";
    Entries.push_back(Entry(Id++, Case.Image, Case.Image));
  }
  WriteList(Entries);
  UASnapshotManager::DeleteSnapshots({1, 2, 3, 4});
  UASnapshotManager::LoadSnapshots();
  EXPECT_TRUE(GSnapshots.Num() == 0);
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.What);
    EXPECT_TRUE(fs::exists(Case.Kept));
  }
  EXPECT_EQ(Log.Count("Not deleting"), 8);
  fs::remove(Outside);
}

// Applying loads the parameter file into the panel and the level and moves the player to the view;
// an entry without a whole view loads the values only; an unknown id does nothing.
TEST_F(SnapshotStoreTest, ApplyingLoadsTheValuesAndMovesThePlayer)
{
  const std::string Cfg = FullPath(Folder() + "HighresScreenshot00001.ini");
  WriteContentFile(Folder() + "HighresScreenshot00001.ini", ParamFileText);
  std::string NoZ = Entry(2, FullPath(Folder() + "HighresScreenshot00002.png"), Cfg);
  NoZ.replace(NoZ.find(R"(, "Z": 3)"), 8, "");
  WriteList({Entry(1, FullPath(Folder() + "HighresScreenshot00001.png"), Cfg), NoZ});
  StartLevel();
  const FVector Start = Character->GetActorLocation();

  GCalls.clear();
  EXPECT_FALSE(ApplySnapshot(5));
  EXPECT_TRUE(GCalls.empty());
  EXPECT_EQ(Character->GetActorLocation(), Start);

  EXPECT_TRUE(ApplySnapshot(2));
  ASSERT_EQ(GCalls.size(), 1u);
  EXPECT_FLOAT_EQ(Params->Saturation, 1.5f);
  EXPECT_FLOAT_EQ(GCalls[0].Saturation, 1.5f);
  EXPECT_EQ(Character->GetActorLocation(), Start);

  EXPECT_TRUE(ApplySnapshot(1));
  EXPECT_EQ(GCalls.size(), 2u);
  EXPECT_EQ(Character->GetActorLocation(), FVector(1, 2, 3));
  EXPECT_TRUE(Character->GetActorRotation().Equals(FRotator(0, 45, 0), 1e-3f)) << Character->GetActorRotation().Yaw;
  EXPECT_TRUE(Controller->GetControlRotation().Equals(FRotator(-10, 45, 0), 1e-3f));
}

// A level change to a level without a list, and a list that does not parse, leave no snapshots;
// the broken list stays as it is.
TEST_F(SnapshotStoreTest, ALevelWithoutAReadableListHasNoSnapshots)
{
  WriteList({NumberedEntry(1, 1), "7", NumberedEntry(2, 2)});
  StartLevel();
  // The element that is no object is passed over.
  EXPECT_EQ(LoadedIds(), (std::vector<int32>{1, 2}));
  WriteContentFile(ListFile(), "{\"SceneSnapshot\": [ {\"SnapshotId\": 1");
  UASnapshotManager::LoadSnapshots();
  EXPECT_TRUE(GSnapshots.Num() == 0);
  EXPECT_FALSE(UASnapshotManager::SaveSnapshot(FromUtf8(FullPath(Folder() + "HighresScreenshot00004.png").c_str())));
  EXPECT_FALSE(ContentFileExists(Folder() + "HighresScreenshot00004.ini"));
  EXPECT_EQ(ReadContentFile(ListFile()), "{\"SceneSnapshot\": [ {\"SnapshotId\": 1");

  WriteList({NumberedEntry(1, 1)});
  UASnapshotManager::LoadSnapshots();
  ASSERT_EQ(GSnapshots.Num(), 1);
  SetOpenLevelName("Level_Other");
  LoadSettings();
  ASSERT_TRUE(GEngine->LoadMap(TEXT("/Game/Maps/Level_Other")));
  Frames(2);
  EXPECT_TRUE(GSnapshots.Num() == 0);
}

// Tiles: captions in list and reversed order, two a row; the sort buttons and the flag toggle.
TEST_F(SnapshotStoreTest, TheSortButtonsShowTheTilesInEitherOrder)
{
  WriteList({NumberedEntry(11, 1), NumberedEntry(12, 2), NumberedEntry(13, 3)});
  StartLevel();
  OpenPanel();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"场景 1", "场景 2", "场景 3"}));
  EXPECT_EQ(Counter(), "已创建3个场景");
  EXPECT_EQ(Panel->EmptyImage->GetVisibility(), EVisibility::Hidden);
  const TArray<TSharedPtr<SASceneTagBoxItemWidget>>& Tiles = Panel->SceneTagBox->TileWidgets;
  const FSlateRect First = Driver->GetRect(*Tiles[0]);
  EXPECT_EQ(Driver->GetRect(*Tiles[1]).Top, First.Top);
  EXPECT_GT(Driver->GetRect(*Tiles[1]).Left, First.Left);
  EXPECT_EQ(Driver->GetRect(*Tiles[2]).Left, First.Left);
  EXPECT_GT(Driver->GetRect(*Tiles[2]).Top, First.Top);

  // A click on the panel's own area stops there: it never picks a surface in the scene.
  const TSharedRef<FGameInputRecorder> Game = Driver->RecordGameInput();
  const FSlateRect Area = Driver->GetRect(*Panel);
  Driver->ClickAt(FVector2D(Area.Left + 5.0f, Area.Bottom - 5.0f));
  EXPECT_EQ(Game->Count(FGameInputRecorder::EKind::MouseButtonDown), 0);
  EXPECT_EQ(Game->Count(FGameInputRecorder::EKind::MouseButtonUp), 0);

  ASSERT_TRUE(Driver->Click(*Panel->OrderSortButton));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"场景 3", "场景 2", "场景 1"}));
  EXPECT_EQ(Panel->SceneTagBox->TileWidgets[0]->SnapshotId, 13);
  EXPECT_EQ(Panel->OrderSortButton->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Panel->ReverseSortButton->GetVisibility(), EVisibility::Visible);
  EXPECT_FALSE(GSnapshotSortReverse);
  Frames(1);
  ASSERT_TRUE(Driver->Click(*Panel->ReverseSortButton));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"场景 1", "场景 2", "场景 3"}));
  EXPECT_EQ(Panel->OrderSortButton->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Panel->ReverseSortButton->GetVisibility(), EVisibility::Hidden);
  EXPECT_TRUE(GSnapshotSortReverse);
}

// Check boxes: every tile checked checks select-all and one unchecked clears it; select-all checks
// or unchecks every tile; setting it from code runs no handler; hovering shows an unchecked tile's
// check box and frame, leaving hides them.
TEST_F(SnapshotStoreTest, TileCheckBoxesAndSelectAllFollowEachOther)
{
  WriteList({NumberedEntry(1, 1), NumberedEntry(2, 2), NumberedEntry(3, 3)});
  StartLevel();
  OpenPanel();
  TArray<TSharedPtr<SASceneTagBoxItemWidget>> Tiles = Panel->SceneTagBox->TileWidgets;
  ASSERT_EQ(Tiles.Num(), 3);

  ASSERT_TRUE(Driver->Hover(*Tiles[1]));
  EXPECT_EQ(Tiles[1]->TileCheckBox->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Tiles[1]->HoverButton->GetVisibility(), EVisibility::Visible);
  Driver->MoveMouseTo(FVector2D(2.0f, 2.0f));
  EXPECT_EQ(Tiles[1]->TileCheckBox->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Tiles[1]->HoverButton->GetVisibility(), EVisibility::Hidden);

  for (int32 Index = 0; Index < 3; ++Index)
  {
    EXPECT_EQ(Panel->SelectAllCheckBox->GetCheckedState(), ECheckBoxState::Unchecked) << Index;
    Frames(1);
    ASSERT_TRUE(Driver->Hover(*Tiles[Index]));
    Frames(1);
    ASSERT_TRUE(Driver->Click(*Tiles[Index]->TileCheckBox));
  }
  EXPECT_EQ(Panel->SelectAllCheckBox->GetCheckedState(), ECheckBoxState::Checked);
  Driver->MoveMouseTo(FVector2D(2.0f, 2.0f));
  EXPECT_EQ(Tiles[0]->HoverButton->GetVisibility(), EVisibility::Visible);
  Tiles[1]->TileCheckBox->ToggleCheckedState();
  EXPECT_EQ(Panel->SelectAllCheckBox->GetCheckedState(), ECheckBoxState::Unchecked);

  Panel->SelectAllCheckBox->ToggleCheckedState();
  Tiles = Panel->SceneTagBox->TileWidgets;
  for (const TSharedPtr<SASceneTagBoxItemWidget>& Tile : Tiles)
  {
    EXPECT_EQ(Tile->IsChecked(), ECheckBoxState::Checked);
    EXPECT_EQ(Tile->TileCheckBox->GetVisibility(), EVisibility::Visible);
    EXPECT_EQ(Tile->HoverButton->GetVisibility(), EVisibility::Visible);
  }
  Panel->SelectAllCheckBox->ToggleCheckedState();
  for (const TSharedPtr<SASceneTagBoxItemWidget>& Tile : Panel->SceneTagBox->TileWidgets)
  {
    EXPECT_EQ(Tile->IsChecked(), ECheckBoxState::Unchecked);
    EXPECT_EQ(Tile->HoverButton->GetVisibility(), EVisibility::Hidden);
  }
  Tiles = Panel->SceneTagBox->TileWidgets;
  Panel->SetSelectAllChecked(true);
  EXPECT_EQ(Panel->SelectAllCheckBox->GetCheckedState(), ECheckBoxState::Checked);
  EXPECT_EQ(Panel->SceneTagBox->TileWidgets[0], Tiles[0]);
  EXPECT_EQ(Tiles[0]->IsChecked(), ECheckBoxState::Unchecked);
}

// The counter groups its digits; tiles whose picture is missing keep their first brush; deleting
// with nothing checked rebuilds the tiles and closes the dialog.
TEST_F(SnapshotStoreTest, ManySnapshotsAndADeleteOfNone)
{
  std::vector<std::string> Entries;
  for (int Id = 1; Id <= 1000; ++Id)
  {
    Entries.push_back(NumberedEntry(Id, Id));
  }
  WriteList(Entries);
  StartLevel();
  OpenPanel();
  EXPECT_EQ(Counter(), "已创建1,000个场景");
  const TSharedRef<SImage> Fresh = SNew(SImage);
  const FSlateBrush* Initial = Fresh->GetImage();
  for (const TSharedPtr<SASceneTagBoxItemWidget>& Tile : Panel->SceneTagBox->TileWidgets)
  {
    ASSERT_EQ(Tile->SnapshotImage->GetImage(), Initial);
  }

  const TSharedPtr<SWidget> DeleteText = Driver->FindWidgetByText(TEXT("删除选中"));
  ASSERT_TRUE(DeleteText.IsValid());
  ASSERT_TRUE(Driver->Click(*DeleteText));
  const TSharedPtr<SDialogWidget> Dialog = Controller->HUDWidget->DialogWidget;
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Visible);
  Frames(1);
  TArray<TSharedRef<SButton>> Buttons;
  CollectUnder(Panel->DeleteConfirmBox.ToSharedRef(), Buttons);
  ASSERT_EQ(Buttons.Num(), 2);
  const TSharedPtr<SASceneTagBoxItemWidget> FirstTile = Panel->SceneTagBox->TileWidgets[0];
  ASSERT_TRUE(Driver->Click(*Buttons[0]));
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Hidden);
  EXPECT_NE(Panel->SceneTagBox->TileWidgets[0], FirstTile);
  EXPECT_EQ(Panel->SceneTagBox->TileWidgets.Num(), 1000);
}

// The tool bar's snapshot button shows the panel with its tiles refreshed, and hides it again.
TEST_F(SnapshotStoreTest, TheToolBarsButtonOpensAndClosesThePanel)
{
  WriteList({NumberedEntry(1, 1), NumberedEntry(2, 2)});
  StartLevel();
  Controller->HUDWidget->HelpBox->SetVisibility(EVisibility::Hidden);
  Frames(1);
  const TSharedPtr<SVRScreenOption> ToolBar = Controller->HUDWidget->ScreenOptionWidget;
  ASSERT_TRUE(Driver->Click(*ToolBar->ScenesTagButton));
  EXPECT_EQ(Panel->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"场景 1", "场景 2"}));
  EXPECT_EQ(Counter(), "已创建2个场景");
  Frames(1);
  ASSERT_TRUE(Driver->Click(*ToolBar->ScenesTagButton));
  EXPECT_EQ(Panel->GetVisibility(), EVisibility::Hidden);
}
