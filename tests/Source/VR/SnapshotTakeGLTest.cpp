// Taking snapshots with the real renderer off-screen: the take button's pictures of the boxes
// around the player (red ahead, green to the left, blue behind), drawn without the user interface
// at the viewport's next draw, with their parameter files and list entries; the tiles that show
// them in either order; applying one by a click on its tile; deleting two after the confirmation;
// a list that cannot be read; and a content folder whose name holds ".png".
#include "SnapshotTestLevel.h"

#include "Engine/Texture2D.h"
#include "Fixtures/TestPicture.h"
#include "HighResScreenshot.h"
#include "IImageWrapperModule.h"
#include "Misc/DateTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "RendererViewport.h"
#include "GlobalStyleSet.h"
#include "SARToolTipButton.h"

namespace fs = std::filesystem;
using namespace SnapshotTest;

namespace
{
/** Whether the channel ('R', 'G' or 'B') clearly outweighs the other two. */
bool Dominates(uint8 R, uint8 G, uint8 B, char Channel)
{
  switch (Channel)
  {
  case 'R':
    return R > G + 60 && R > B + 60;
  case 'G':
    return G > R + 60 && G > B + 60;
  default:
    return B > R + 60 && B > G + 60;
  }
}

struct FPicture : FTestPicture
{
  bool CentreIs(char Channel) const
  {
    const int32 At = ((Height / 2) * Width + Width / 2) * 4;
    return Bgra.Num() >= At + 4 && Dominates(Bgra[At + 2], Bgra[At + 1], Bgra[At], Channel);
  }
};

class SnapshotTakeGLTest : public FSnapshotLevelTest
{
protected:
  void StartRenderedLevel()
  {
    StartLevel();
    FString Error;
    ASSERT_NE(InstallRendererViewport(GEngine->GameViewport, false, &Error), nullptr) << ToUtf8(Error);
    GScreenshotBitmapIndex = -1;
    FPaths::SetScreenShotDir(FromUtf8(FullPath("Shots/").c_str()));
    OpenPanel();
    Frames(1);
  }

  void TearDown() override
  {
    FHighResScreenshotCapture::ClearSource();
    FScreenshotRequest::Reset();
    GIsHighResScreenshot = false;
    GScreenshotBitmapIndex = -1;
    FPaths::SetScreenShotDir(FString());
    FSnapshotLevelTest::TearDown();
  }

  /** The panel's take button, known by its style. */
  SButton& TakeButton() const
  {
    const FButtonStyle* Style = &GetGlobalStyle().SceneCreateButton;
    const TArray<TSharedRef<SWidget>> Found = Driver->FindWidgets([Style](const SWidget& Widget) {
      const SButton* Button = dynamic_cast<const SButton*>(&Widget);
      return Button && Button->GetButtonStyle() == Style;
    });
    EXPECT_EQ(Found.Num(), 1);
    return static_cast<SButton&>(*Found[0]);
  }

  /** Turns the player to Yaw (and its view) and clicks the take button. */
  void TakeFacing(float Yaw)
  {
    Character->SetPlayerViewTransform(Character->GetActorLocation(), FRotator(0, Yaw, 0), FRotator(0, Yaw, 0));
    ASSERT_TRUE(Driver->Click(TakeButton()));
  }

  static FPicture Decode(const TArray<uint8>& Bytes)
  {
    FPicture Picture;
    static_cast<FTestPicture&>(Picture) = DecodePicture(Bytes.GetData(), Bytes.Num(), EImageFormat::PNG);
    return Picture;
  }

  FPicture ReadPicture(const std::string& Relative) const
  {
    TArray<uint8> Bytes;
    FFileHelper::LoadFileToArray(Bytes, *FromUtf8(FullPath(Relative).c_str()));
    return Decode(Bytes);
  }

  /** The picture a tile shows, from its brush's texture. */
  static FPicture TilePicture(const SASceneTagBoxItemWidget& Tile)
  {
    FPicture Picture;
    const FSlateBrush* Brush = Tile.SnapshotImage->GetImage();
    UTexture2D* Texture = Brush ? Cast<UTexture2D>(Brush->GetResourceObject()) : nullptr;
    if (Texture)
    {
      Picture.Width = Texture->GetSizeX();
      Picture.Height = Texture->GetSizeY();
      Picture.Bgra = Texture->GetMipData();
    }
    return Picture;
  }

  /** Takes three snapshots one frame apart: red, green, blue, each with its own saturation. */
  void TakeThree()
  {
    const float Yaws[] = {0.0f, 90.0f, 180.0f};
    for (int32 Index = 0; Index < 3; ++Index)
    {
      Params->Saturation = 1.25f + 0.25f * Index;
      const FString DirBefore = FPaths::ScreenShotDir();
      const int32 CounterBefore = GScreenshotBitmapIndex;
      TakeFacing(Yaws[Index]);
      EXPECT_EQ(FPaths::ScreenShotDir(), DirBefore);
      EXPECT_EQ(GScreenshotBitmapIndex, CounterBefore);
      Frames(1);
    }
  }

  static std::string Numbered(int Number, const char* Extension)
  {
    char Name[64];
    std::snprintf(Name, sizeof(Name), "HighresScreenshot%05d.%s", Number, Extension);
    return Name;
  }
};
}  // namespace

// Three takes within 0.8 s: three pictures of the scene without the panel over it, three parameter
// files, three entries with their own ids; after 0.8 s the tiles show the pictures.
TEST_F(SnapshotTakeGLTest, TakesWritePicturesParameterFilesAndEntries)
{
  StartRenderedLevel();
  const double Start = Driver->GetCurrentTime();
  TakeThree();
  EXPECT_LT(Driver->GetCurrentTime() - Start, 0.8);
  const char Colours[] = {'R', 'G', 'B'};
  for (int Number = 0; Number < 3; ++Number)
  {
    SCOPED_TRACE(Number);
    const FPicture Picture = ReadPicture(Folder() + Numbered(Number, "png"));
    EXPECT_EQ(Picture.Width, 384);
    EXPECT_EQ(Picture.Height, 216);
    // The panel lies over the centre of the view: the box there means no interface was drawn.
    EXPECT_TRUE(Picture.CentreIs(Colours[Number]));
    TSharedPtr<FJsonObject> Values;
    ASSERT_TRUE(LoadJsonObjectFile(FromUtf8(FullPath(Folder() + Numbered(Number, "ini")).c_str()), Values));
    EXPECT_FLOAT_EQ(static_cast<float>(Values->GetNumberField(TEXT("Saturation"))), 1.25f + 0.25f * Number);
  }
  EXPECT_FALSE(ContentFileExists("Shots"));

  UASnapshotManager::LoadSnapshots();
  ASSERT_EQ(GSnapshots.Num(), 3);
  for (int32 Index = 0; Index < 3; ++Index)
  {
    const FSnapshotEntry& Entry = GSnapshots[Index];
    EXPECT_EQ(Entry.SnapshotId, Index + 1);
    // Local time (the suite fixes the zone), year to second.
    const std::string Stamp = ToUtf8(Entry.SceneNumber);
    EXPECT_EQ(Stamp.size(), 14u);
    EXPECT_EQ(Stamp.find_first_not_of("0123456789"), std::string::npos) << Stamp;
    EXPECT_EQ(Stamp.substr(0, 8), ToUtf8(FDateTime::Now().ToString(TEXT("%Y%m%d"))));
    EXPECT_EQ(ToUtf8(Entry.SceneImage), FullPath(Folder() + Numbered(Index, "png")));
    EXPECT_EQ(ToUtf8(Entry.SceneOfCfg), FullPath(Folder() + Numbered(Index, "ini")));
  }

  Wait(0.8);
  EXPECT_EQ(Counter(), "已创建3个场景");
  EXPECT_EQ(Panel->EmptyImage->GetVisibility(), EVisibility::Hidden);
  ASSERT_EQ(Panel->SceneTagBox->TileWidgets.Num(), 3);
  for (int32 Index = 0; Index < 3; ++Index)
  {
    const FPicture Shown = TilePicture(*Panel->SceneTagBox->TileWidgets[Index]);
    EXPECT_EQ(Shown.Width, 384);
    EXPECT_EQ(Shown.Height, 216);
    EXPECT_TRUE(Shown.CentreIs(Colours[Index])) << Index;
  }

  // Two clicks in one frame: the second finds the first one's picture still to be drawn.
  ASSERT_TRUE(Driver->Click(TakeButton()));
  ASSERT_TRUE(Driver->Click(TakeButton()));
  EXPECT_EQ(Log.Count("still waiting to be drawn"), 1);
  Wait(0.8);
  EXPECT_EQ(Counter(), "已创建4个场景");
  EXPECT_TRUE(ContentFileExists(Folder() + Numbered(3, "png")));
  EXPECT_FALSE(ContentFileExists(Folder() + Numbered(4, "png")));
}

// Reversed, the tiles show the last snapshot first, with its picture; a take then shows list order
// while the reverse button stays.
TEST_F(SnapshotTakeGLTest, ReversedTilesShowTheirPicturesAndATakeShowsListOrder)
{
  StartRenderedLevel();
  TakeThree();
  Wait(0.8);
  ASSERT_TRUE(Driver->Click(*Panel->OrderSortButton));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"场景 3", "场景 2", "场景 1"}));
  const char Reversed[] = {'B', 'G', 'R'};
  for (int32 Index = 0; Index < 3; ++Index)
  {
    EXPECT_TRUE(TilePicture(*Panel->SceneTagBox->TileWidgets[Index]).CentreIs(Reversed[Index])) << Index;
  }
  Frames(1);
  TakeFacing(0.0f);
  Wait(0.8);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"场景 1", "场景 2", "场景 3", "场景 4"}));
  EXPECT_EQ(Panel->ReverseSortButton->GetVisibility(), EVisibility::Visible);
  EXPECT_FALSE(GSnapshotSortReverse);
}

// A click on a tile puts the player back at its view, loads its values into the panel and the
// level, and hides the panel.
TEST_F(SnapshotTakeGLTest, ClickingATileAppliesItsSnapshot)
{
  StartRenderedLevel();
  TakeThree();
  Wait(0.8);
  UASnapshotManager::LoadSnapshots();
  const FSnapshotEntry Saved = GSnapshots[1];
  Character->SetPlayerViewTransform(Saved.DefaultLocation + FVector(200, 100, 0), FRotator(0, 10, 0), FRotator(5, 10, 0));
  Params->Saturation = 0.5f;
  GCalls.clear();

  const TSharedPtr<SASceneTagBoxItemWidget> Tile = Panel->SceneTagBox->TileWidgets[1];
  ASSERT_TRUE(Driver->Hover(*Tile));
  Frames(1);
  ASSERT_TRUE(Driver->Click(*Tile->HoverButton));
  EXPECT_TRUE(Character->GetActorLocation().Equals(Saved.DefaultLocation, 1e-3f));
  EXPECT_TRUE(Character->GetActorRotation().Equals(Saved.DefaultRotation, 1e-3f));
  EXPECT_TRUE(Controller->GetControlRotation().Equals(Saved.DefaultControlRotation, 1e-3f));
  EXPECT_FLOAT_EQ(Params->Saturation, 1.5f);
  ASSERT_FALSE(GCalls.empty());
  EXPECT_FLOAT_EQ(GCalls.back().Saturation, 1.5f);
  EXPECT_EQ(Panel->GetVisibility(), EVisibility::Hidden);
}

// Two checked tiles are deleted after the confirmation, with their four files; the third stays.
TEST_F(SnapshotTakeGLTest, DeletingTwoCheckedTilesAfterTheConfirmation)
{
  StartRenderedLevel();
  TakeThree();
  Wait(0.8);
  for (int32 Index : {0, 2})
  {
    const TSharedPtr<SASceneTagBoxItemWidget> Tile = Panel->SceneTagBox->TileWidgets[Index];
    ASSERT_TRUE(Driver->Hover(*Tile));
    Frames(1);
    ASSERT_TRUE(Driver->Click(*Tile->TileCheckBox));
  }
  const TSharedPtr<SWidget> DeleteText = Driver->FindWidgetByText(TEXT("删除选中"));
  ASSERT_TRUE(DeleteText.IsValid());
  ASSERT_TRUE(Driver->Click(*DeleteText));
  Frames(1);
  const TSharedPtr<SDialogWidget> Dialog = Controller->HUDWidget->DialogWidget;
  ASSERT_EQ(Dialog->GetVisibility(), EVisibility::Visible);
  // The confirmation's OK button lies right of its cancel button.
  TArray<TSharedRef<SWidget>> Buttons;
  for (const TSharedRef<SWidget>& Widget : Driver->FindWidgetsByType(FName(TEXT("SButton"))))
  {
    const FSlateRect Rect = Driver->GetRect(*Widget);
    const FSlateRect Box = Driver->GetRect(*Panel->DeleteConfirmBox);
    if (Driver->IsShown(*Widget) && Rect.Left >= Box.Left && Rect.Right <= Box.Right && Rect.Top >= Box.Top &&
        Rect.Bottom <= Box.Bottom)
    {
      Buttons.Add(Widget);
    }
  }
  ASSERT_EQ(Buttons.Num(), 2);
  const TSharedRef<SWidget> Ok = Driver->GetRect(*Buttons[0]).Left > Driver->GetRect(*Buttons[1]).Left ? Buttons[0] : Buttons[1];
  ASSERT_TRUE(Driver->Click(*Ok));

  UASnapshotManager::LoadSnapshots();
  ASSERT_EQ(GSnapshots.Num(), 1);
  EXPECT_EQ(GSnapshots[0].SnapshotId, 2);
  for (int Number : {0, 2})
  {
    EXPECT_FALSE(ContentFileExists(Folder() + Numbered(Number, "png")));
    EXPECT_FALSE(ContentFileExists(Folder() + Numbered(Number, "ini")));
  }
  EXPECT_TRUE(ContentFileExists(Folder() + Numbered(1, "png")));
  EXPECT_TRUE(ContentFileExists(Folder() + Numbered(1, "ini")));
  EXPECT_EQ(Counter(), "已创建1个场景");
  EXPECT_EQ(Panel->SelectAllCheckBox->GetCheckedState(), ECheckBoxState::Unchecked);
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Hidden);
}

// A list file that cannot be parsed keeps its bytes: the take makes no picture and no parameter
// file, and the panel then shows no tiles.
TEST_F(SnapshotTakeGLTest, ATakeOverABrokenListAddsNothing)
{
  const std::string Broken = "{\"SceneSnapshot\": [ {\"SnapshotId\": 1, \"SceneImage\": \"";
  WriteContentFile(ListFile(), Broken);
  StartRenderedLevel();
  TakeFacing(0.0f);
  Frames(2);
  Wait(0.8);
  EXPECT_EQ(ReadContentFile(ListFile()), Broken);
  EXPECT_FALSE(ContentFileExists(Folder() + Numbered(0, "png")));
  EXPECT_FALSE(ContentFileExists(Folder() + Numbered(0, "ini")));
  EXPECT_GE(Log.Count(ToUtf8(UASnapshotManager::GetSnapshotListPath())), 1);
  EXPECT_EQ(Panel->SceneTagBox->TileWidgets.Num(), 0);
  EXPECT_EQ(Panel->EmptyImage->GetVisibility(), EVisibility::Visible);
}

// A content folder named like a picture: each parameter file still lies beside its own picture.
TEST_F(SnapshotTakeGLTest, AContentFolderNamedLikeAPictureKeepsParameterFilesBesideTheirPictures)
{
  const fs::path Outer = ContentDir;
  const fs::path Inner = Outer / "x.png.d";
  fs::create_directories(Inner);
  for (const fs::directory_entry& Item : fs::directory_iterator(Outer))
  {
    if (Item.path() != Inner)
    {
      fs::copy(Item.path(), Inner / Item.path().filename(), fs::copy_options::recursive);
    }
  }
  ContentDir = Inner;
  FPaths::SetGameContentDir(FromUtf8((Inner.string() + "/").c_str()));
  StartRenderedLevel();
  TakeFacing(0.0f);
  Frames(1);
  TakeFacing(90.0f);
  Frames(1);
  UASnapshotManager::LoadSnapshots();
  ASSERT_EQ(GSnapshots.Num(), 2);
  for (int32 Index = 0; Index < 2; ++Index)
  {
    EXPECT_EQ(ToUtf8(GSnapshots[Index].SceneOfCfg), FullPath(Folder() + Numbered(Index, "ini")));
    EXPECT_TRUE(ContentFileExists(Folder() + Numbered(Index, "ini")));
  }
  ContentDir = Outer;
}

// A tile shows a picture only from the level's snapshot folder: an entry naming a picture elsewhere
// keeps the tile's first brush.
TEST_F(SnapshotTakeGLTest, TilesShowOnlyPicturesOfTheSnapshotFolder)
{
  StartRenderedLevel();
  TakeFacing(0.0f);
  Frames(1);
  fs::copy_file(FullPath(Folder() + Numbered(0, "png")), FullPath("outside.png"));
  WriteList({NumberedEntry(1, 0), Entry(2, FullPath("outside.png"), FullPath("outside.ini"))});
  Panel->RefreshSnapshots();
  ASSERT_EQ(Panel->SceneTagBox->TileWidgets.Num(), 2);
  EXPECT_TRUE(TilePicture(*Panel->SceneTagBox->TileWidgets[0]).CentreIs('R'));
  const TSharedRef<SImage> Fresh = SNew(SImage);
  EXPECT_EQ(Panel->SceneTagBox->TileWidgets[1]->SnapshotImage->GetImage(), Fresh->GetImage());
}
