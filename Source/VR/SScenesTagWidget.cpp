// SScenesTagWidget: the snapshot panel, and the take of a snapshot: the picture is requested from
// the engine, which draws it without the user interface at the viewport's next draw, while the
// list entry and the parameter file are written at once.
#include "SScenesTagWidget.h"

#include "ASnapshotManager.h"
#include "GlobalStyleSet.h"
#include "HAL/FileManager.h"
#include "HighResScreenshot.h"
#include "Misc/Paths.h"
#include "SARToolTipButton.h"
#include "SASceneTagBoxWidget.h"
#include "SDialogWidget.h"
#include "SHUDWidget.h"

// Starts true to match the panel's first state: tiles in list order and OrderSortButton visible.
// OnSortClicked flips it together with the two buttons, so the three must change in step.
bool GSnapshotSortReverse = true;

// The members filled by SAssignNew are used without a null test by the other methods, so none of
// those may run before this one. The two sort buttons share one place, and the Hidden one takes no
// clicks.
void SScenesTagWidget::Construct(const FArguments& InArgs)
{
  const FGlobalStyle& Style = GetGlobalStyle();
  HUDWidget = InArgs._HUDWidget;
  ChildSlot
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top)
    [
      SNew(SOverlay)
      + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
      [
        SNew(SImage).Image(&Style.ScenesTagBackground)
      ]
      + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(0, 180, 0, 0))
      [
        SAssignNew(EmptyImage, SImage).Image(&Style.EmptyScenesBackground)
      ]
      + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(0, 60, 0, 0))
      [
        SNew(SButton).ButtonStyle(&Style.SceneCreateButton).OnClicked(this, &SScenesTagWidget::OnTakeSnapshotClicked)
      ]
      + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(20, 120, 0, 0))
      [
        SAssignNew(CountText, STextBlock)
          .Text(FText::FromString(TEXT("已创建0个场景")))
          .TextStyle(&Style.CreateSceneTagText)
      ]
      + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0, 120, 20, 0))
      [
        SAssignNew(OrderSortButton, SARToolTipButton)
          .ButtonStyle(&Style.OrderSortButtonStyle)
          .OnClicked(this, &SScenesTagWidget::OnSortClicked)
          .Visibility(EVisibility::Visible)
      ]
      + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0, 120, 20, 0))
      [
        SAssignNew(ReverseSortButton, SARToolTipButton)
          .ButtonStyle(&Style.ReverseSortButtonStyle)
          .OnClicked(this, &SScenesTagWidget::OnSortClicked)
          .Visibility(EVisibility::Hidden)
      ]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 140, 0, 0))
      [
        SNew(SOverlay)
        + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(10, 0, 10, 0))
        [
          SNew(SBox).HeightOverride(386.0f)
          [
            SNew(SScrollBox).Style(&Style.EditorScrollBoxStyle)
            + SScrollBox::Slot()
            [
              SAssignNew(SceneTagBox, SASceneTagBoxWidget)
                .ParentWidget(this)
                .SceneFolderStyle(&Style.EditorMaterialFolderStyle)
                .SceneListItemStyle(&Style.EditorMaterialListItemStyle)
                .OnSelectItem(this, &SScenesTagWidget::OnSelectSnapshot)
                .OnMouseEnterItem(this, &SScenesTagWidget::OnMouseEnterSnapshot)
                .OnMouseLeaveItem(this, &SScenesTagWidget::OnMouseLeaveSnapshot)
            ]
          ]
        ]
      ]
      + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Bottom).Padding(FMargin(20, 0, 0, 32))
      [
        SAssignNew(SelectAllCheckBox, SCheckBox)
          .Style(&Style.CheckBoxSnapshotStyle)
          .IsChecked(ECheckBoxState::Unchecked)
          .OnCheckStateChanged(this, &SScenesTagWidget::OnSelectAllChanged)
      ]
      + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Bottom).Padding(FMargin(40, 0, 0, 32))
      [
        SNew(STextBlock).Text(FText::FromString(TEXT("全选"))).TextStyle(&Style.CreateSceneTagText)
      ]
      + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Bottom).Padding(FMargin(0, 0, 20, 30))
      [
        SNew(SButton)
          .Text(FText::FromString(TEXT("删除选中")))
          .TextStyle(&Style.DeleteSelectButtonText)
          .ButtonStyle(&Style.DeleteSelectButton)
          .OnClicked(this, &SScenesTagWidget::OnDeleteSelectedClicked)
      ]
      + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0, 20, 22, 0))
      [
        SNew(SButton).ButtonStyle(&Style.DialogButtonClose).OnClicked(this, &SScenesTagWidget::OnCloseClicked)
      ]
    ]
  ];

  // This box is not part of the panel's own tree. The member keeps it alive, and
  // OnDeleteSelectedClicked lends it to the HUD's dialog when a confirmation is needed.
  SAssignNew(DeleteConfirmBox, SBox)
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)
    [
      SNew(SImage).Image(&Style.AskDeleteScenesImg)
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(0, 80, 0, 0))
    [
      SNew(STextBlock)
        .Text(FText::FromString(TEXT("您确认要删除当前场景吗?")))
        .TextStyle(&Style.AskDeleteOnOkTextStyle)
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center).Padding(FMargin(80, 35, 0, 0))
    [
      SNew(SButton).ButtonStyle(&Style.AskDeleteOnOk).OnClicked(this, &SScenesTagWidget::OnDeleteConfirmed)
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center).Padding(FMargin(0, 35, 80, 0))
    [
      SNew(SButton).ButtonStyle(&Style.AskDeleteOnCancel).OnClicked(this, &SScenesTagWidget::OnDeleteCancelled)
    ]
  ];
}

void SScenesTagWidget::SetSnapshotCount(int32 Count)
{
  // AsNumber groups the digits by the current culture: 1234 becomes "1,234" in an English or
  // Chinese one.
  CountText->SetText(FText::FromString(TEXT("已创建") + FText::AsNumber(Count).ToString() + TEXT("个场景")));
}

void SScenesTagWidget::SetSelectAllChecked(bool bChecked)
{
  SelectAllCheckBox->SetIsChecked(bChecked ? ECheckBoxState::Checked : ECheckBoxState::Unchecked);
}

void SScenesTagWidget::RefreshSnapshots()
{
  SetSnapshotCount(SceneTagBox->RebuildTiles(false, false));
  UpdateEmptyImage();
}

// Order matters: check that no screenshot is pending, check that the list can take an entry,
// request the picture, then save the entry under the picture's file name. The tiles follow later
// through OnSnapshotTimer, as the picture is not drawn yet when this returns.
FReply SScenesTagWidget::OnTakeSnapshotClicked()
{
  // The engine keeps one pending request, and a second take before the first picture is drawn
  // would be given the same file name: it would share the first one's picture and parameter file.
  if (FScreenshotRequest::IsScreenshotRequested() || GIsHighResScreenshot)
  {
    UE_LOG(LogTemp, Warning, TEXT("No snapshot taken: a screenshot is still waiting to be drawn"));
    return FReply::Handled();
  }
  // A list that cannot be read would lose its entries to the new one: no picture, no parameter file.
  if (UASnapshotManager::CanAddSnapshot())
  {
    const FString Folder = UASnapshotManager::GetSnapshotFolder();
    if (!FPaths::DirectoryExists(Folder))
    {
      IFileManager::Get().MakeDirectory(*Folder, true);
    }
    // The snapshot folder and the counter are in force for this one request only, so ordinary
    // screenshots keep their own folder and numbering.
    const FString ScreenshotFolder = FPaths::ScreenShotDir();
    const int32 LastScreenshotIndex = GScreenshotBitmapIndex;
    FPaths::SetScreenShotDir(Folder);
    // The flag is set before the request so that the engine names and draws the picture as a
    // high-resolution shot at the size given here, 384 by 216, a 16:9 thumbnail, instead of at the
    // viewport's size.
    GIsHighResScreenshot = true;
    GScreenshotResolutionX = 384;
    GScreenshotResolutionY = 216;
    // The empty name lets the engine build one in the folder set above, false leaves the user
    // interface out and true asks for a number after the name.
    FScreenshotRequest::RequestScreenshot(FString(), false, true);
    // The file name is fixed as soon as the request is made, which is why folder and counter can
    // be restored before the picture is drawn. An empty Picture means no request stands.
    const FString Picture = FScreenshotRequest::IsScreenshotRequested() ? FScreenshotRequest::GetFilename() : FString();
    if (Picture.IsEmpty())
    {
      // No free number: nothing is drawn, and the next frame must not take a shot of its own.
      GIsHighResScreenshot = false;
    }
    GScreenshotBitmapIndex = LastScreenshotIndex;
    FPaths::SetScreenShotDir(ScreenshotFolder);
    // SaveSnapshot is called for an empty Picture too, but only a failed save with a real picture
    // has a request to take back.
    if (!UASnapshotManager::SaveSnapshot(Picture) && !Picture.IsEmpty())
    {
      // Without its entry the picture would only lie in the folder unused.
      FScreenshotRequest::Reset();
      GIsHighResScreenshot = false;
    }
  }
  // The 0.8 seconds give the engine time to draw and write the picture before the tiles are
  // rebuilt. The timer is also registered when CanAddSnapshot refused; the rebuild then just shows
  // the list again.
  RegisterActiveTimer(0.8f, FWidgetActiveTimerDelegate::CreateSP(this, &SScenesTagWidget::OnSnapshotTimer));
  return FReply::Handled();
}

// Rebuilds the tiles unchecked, so the select-all box is cleared to agree with them. Stop makes
// this a single run per take.
EActiveTimerReturnType SScenesTagWidget::OnSnapshotTimer(double /*InCurrentTime*/, float /*InDeltaTime*/)
{
  SetSnapshotCount(SceneTagBox->RebuildTiles(false, false));
  UpdateEmptyImage();
  SelectAllCheckBox->SetIsChecked(ECheckBoxState::Unchecked);
  return EActiveTimerReturnType::Stop;
}

FReply SScenesTagWidget::OnSortClicked()
{
  // The flag names the order to show now and is then flipped for the next click. First click:
  // true, so the tiles are reversed, ReverseSortButton appears and the flag becomes false; second
  // click: list order and true again.
  if (GSnapshotSortReverse)
  {
    SceneTagBox->RebuildTiles(false, true);
    OrderSortButton->SetVisibility(EVisibility::Hidden);
    ReverseSortButton->SetVisibility(EVisibility::Visible);
    GSnapshotSortReverse = false;
  }
  else
  {
    SceneTagBox->RebuildTiles(false, false);
    OrderSortButton->SetVisibility(EVisibility::Visible);
    ReverseSortButton->SetVisibility(EVisibility::Hidden);
    GSnapshotSortReverse = true;
  }
  return FReply::Handled();
}

// Checks or unchecks the tiles by rebuilding them, the first argument being the new check state.
// Undetermined matches neither branch and changes nothing.
void SScenesTagWidget::OnSelectAllChanged(ECheckBoxState NewState)
{
  if (NewState == ECheckBoxState::Checked)
  {
    SetSnapshotCount(SceneTagBox->RebuildTiles(true, false));
  }
  else if (NewState == ECheckBoxState::Unchecked)
  {
    SetSnapshotCount(SceneTagBox->RebuildTiles(false, false));
  }
}

// Deletes nothing itself: the work waits for OnDeleteConfirmed. Without a dialog to ask in, the
// click has no effect.
FReply SScenesTagWidget::OnDeleteSelectedClicked()
{
  if (HUDWidget && HUDWidget->DialogWidget.IsValid())
  {
    HUDWidget->DialogWidget->ShowContent(DeleteConfirmBox.ToSharedRef());
  }
  return FReply::Handled();
}

FReply SScenesTagWidget::OnDeleteConfirmed()
{
  // The checked ids must be read before the rebuild, which makes the tiles again unchecked.
  UASnapshotManager::DeleteSnapshots(SceneTagBox->GetCheckedSnapshotIds());
  SetSnapshotCount(SceneTagBox->RebuildTiles(false, false));
  UpdateEmptyImage();
  HideDialog();
  SelectAllCheckBox->SetIsChecked(ECheckBoxState::Unchecked);
  return FReply::Handled();
}

FReply SScenesTagWidget::OnDeleteCancelled()
{
  HideDialog();
  return FReply::Handled();
}

FReply SScenesTagWidget::OnCloseClicked()
{
  SetVisibility(EVisibility::Hidden);
  return FReply::Handled();
}

void SScenesTagWidget::OnSelectSnapshot(int32 SnapshotId)
{
  ApplySnapshot(SnapshotId);
  SetVisibility(EVisibility::Hidden);
}

void SScenesTagWidget::OnMouseEnterSnapshot(int32 /*SnapshotId*/) {}

void SScenesTagWidget::OnMouseLeaveSnapshot(int32 /*SnapshotId*/) {}

// Press and release are both reported as handled, so a click on the panel's background does not
// bubble up to the game viewport.
FReply SScenesTagWidget::OnMouseButtonDown(const FGeometry& /*MyGeometry*/, const FPointerEvent& /*MouseEvent*/)
{
  return FReply::Handled();
}

FReply SScenesTagWidget::OnMouseButtonUp(const FGeometry& /*MyGeometry*/, const FPointerEvent& /*MouseEvent*/)
{
  return FReply::Handled();
}

// Reads the tile box's current tiles, so it must be called after RebuildTiles, or the picture
// reflects the old list.
void SScenesTagWidget::UpdateEmptyImage()
{
  EmptyImage->SetVisibility(SceneTagBox->TileWidgets.Num() == 0 ? EVisibility::Visible : EVisibility::Hidden);
}

void SScenesTagWidget::HideDialog()
{
  if (HUDWidget && HUDWidget->DialogWidget.IsValid())
  {
    HUDWidget->DialogWidget->Hide();
  }
}
