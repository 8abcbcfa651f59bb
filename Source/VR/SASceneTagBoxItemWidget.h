// SASceneTagBoxItemWidget: one snapshot tile: the snapshot's picture, its caption, a check box and
// a hover frame whose click selects the snapshot.
#pragma once

#include "VR.h"

#include "BoxItemEvent.h"
#include "SlateBasics.h"

class SASceneTagBoxItemWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SASceneTagBoxItemWidget) {}
  /** The caption's first text. */
  SLATE_TEXT_ATTRIBUTE(Text)
  SLATE_EVENT(FOnCheckStateChanged, OnCheckItem)
  SLATE_EVENT(FOnBoxItemEvent, OnSelectItem)
  SLATE_EVENT(FOnBoxItemEvent, OnMouseEnterItem)
  SLATE_EVENT(FOnBoxItemEvent, OnMouseLeaveItem)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Checked shows the check box and the frame; unchecked hides both. */
  void SetChecked(bool bChecked);
  void SetCaption(FString Caption);
  ECheckBoxState IsChecked() const;

  void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  void OnMouseLeave(const FPointerEvent& MouseEvent) override;

  FReply OnClicked();
  void OnCheckStateChanged(ECheckBoxState NewState);

  int32 SnapshotId = 0;
  TSharedPtr<SImage> SnapshotImage;
  TSharedPtr<SCheckBox> TileCheckBox;
  TSharedPtr<SButton> HoverButton;
  TSharedPtr<STextBlock> CaptionText;
  FOnCheckStateChanged OnCheckItem;
  FOnBoxItemEvent OnSelectItem;
  FOnBoxItemEvent OnMouseEnterItem;
  FOnBoxItemEvent OnMouseLeaveItem;
};
