// SWindow: a top-level window: a title, a position on the screen and a client area whose size is
// the root geometry of its content. The game's viewport is one; panels may add more.
#pragma once

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SWindow : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SWindow)
      : _Title(), _ClientSize(FVector2D(640.0f, 480.0f)), _ScreenPosition(FVector2D::ZeroVector)
  {
  }
    SLATE_TEXT_ATTRIBUTE(Title)
    SLATE_ARGUMENT(FVector2D, ClientSize)
    SLATE_ARGUMENT(FVector2D, ScreenPosition)
    SLATE_DEFAULT_SLOT(FArguments, Content)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  FText GetTitle() const { return Title.Get(); }
  void SetTitle(const FText& InTitle) { Title = InTitle; }

  FVector2D GetPositionInScreen() const { return ScreenPosition; }
  FVector2D GetSizeInScreen() const { return ClientSize; }
  FVector2D GetClientSizeInScreen() const { return ClientSize; }
  /** The root geometry of the content: the client area at its screen position. */
  FGeometry GetWindowGeometryInScreen() const { return FGeometry::MakeRoot(ClientSize, ScreenPosition); }
  FSlateRect GetRectInScreen() const { return FSlateRect::FromPointAndExtent(ScreenPosition, ClientSize); }

  void MoveWindowTo(const FVector2D& NewPosition) { ScreenPosition = NewPosition; }
  /** Sizes below zero become zero. */
  void Resize(const FVector2D& NewClientSize);
  void ReshapeWindow(const FVector2D& NewPosition, const FVector2D& NewClientSize);

  void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot.AttachWidget(InContent); }
  TSharedRef<SWidget> GetContent() const { return ChildSlot.GetWidget(); }

  void ShowWindow() { SetVisibility(EVisibility::Visible); }
  /** A hidden window is neither painted nor hit, and keeps its place among the windows. */
  void HideWindow() { SetVisibility(EVisibility::Hidden); }
  bool IsVisible() const { return GetVisibility().IsVisible(); }

  /** Removes the window from the application. */
  void RequestDestroyWindow();

protected:
  FVector2D ComputeDesiredSize() const override { return ClientSize; }

private:
  TAttribute<FText> Title;
  FVector2D ClientSize;
  FVector2D ScreenPosition;
};
