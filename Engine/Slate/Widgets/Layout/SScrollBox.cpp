/*
 * Stacks children along one axis and shifts them by a scroll offset. DesiredScrollOffset holds the
 * requested position and LastViewLength the view length seen by the latest arrange or wheel event;
 * GetScrollOffset combines them into the position in use. Arranging records the view length before
 * it reads the offset, and painting arranges first, so the shadows agree with where the children
 * were placed. The content length is measured anew from the children whenever a limit is needed.
 */
#include "Widgets/Layout/SScrollBox.h"

namespace
{
float Along(const FVector2D& Vector, EOrientation Orientation)
{
  return Orientation == Orient_Vertical ? Vector.Y : Vector.X;
}
}  // namespace

void SScrollBox::Construct(const FArguments& InArgs)
{
  // The fallback means OnPaint can use Style without a null check. Only the pointer is kept, so a
  // style passed in must outlive the box.
  Style = InArgs._Style ? InArgs._Style : &FScrollBoxStyle::GetDefault();
  Orientation = InArgs._Orientation;
  for (FSlot* Slot : InArgs.Slots.Release())
  {
    Children.Add(Slot);
  }
}

SScrollBox::FSlot& SScrollBox::AddSlot()
{
  FSlot* NewSlot = new FSlot();
  Children.Add(NewSlot);
  return *NewSlot;
}

bool SScrollBox::RemoveSlot(const TSharedRef<SWidget>& WidgetToRemove)
{
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    if (Children[Index].GetWidget() == WidgetToRemove)
    {
      Children.RemoveAt(Index);
      return true;
    }
  }
  return false;
}

void SScrollBox::ClearChildren()
{
  Children.Empty();
  // RemoveSlot has no such reset; there GetScrollOffset pulls the position back if the remaining
  // content is too short.
  DesiredScrollOffset = 0.0f;
}

float SScrollBox::GetContentLength() const
{
  float Length = 0.0f;
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FSlot& Slot = Children[Index];
    // Must skip the same children as ArrangeChildren, or the scroll range would not match the
    // stacked positions.
    if (Slot.GetWidget()->GetVisibility() != EVisibility::Collapsed)
    {
      const FMargin Padding = Slot.SlotPadding.Get();
      Length += Along(Slot.GetWidget()->GetDesiredSize(), Orientation) +
                (Orientation == Orient_Vertical ? Padding.Top + Padding.Bottom : Padding.Left + Padding.Right);
    }
  }
  return Length;
}

float SScrollBox::GetMaxOffset(float ViewLength) const
{
  // Content of 300 in a view of 100 can scroll by 200; content that fits gives 0, so the box
  // cannot scroll.
  return FMath::Max(0.0f, GetContentLength() - ViewLength);
}

float SScrollBox::GetScrollOffset() const
{
  // A negative length means no view has been measured, so there is no upper limit to apply yet.
  if (LastViewLength < 0.0f)
  {
    return FMath::Max(0.0f, DesiredScrollOffset);
  }
  return FMath::Clamp(DesiredScrollOffset, 0.0f, GetMaxOffset(LastViewLength));
}

void SScrollBox::SetScrollOffset(float NewScrollOffset)
{
  // The upper limit is left to GetScrollOffset, so a request can come before its content. With 500
  // stored, content of 300 and a view of 100, the box sits at 200, and moves to 500 once the
  // content reaches 600 or more.
  DesiredScrollOffset = FMath::Max(0.0f, NewScrollOffset);
}

void SScrollBox::ScrollToEnd()
{
  // Without a measured view this stores the full content length, which the first arrange cuts back
  // to the true end. The end is taken once: content added later does not move the stored offset.
  DesiredScrollOffset = GetMaxOffset(FMath::Max(0.0f, LastViewLength));
}

FReply SScrollBox::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
  LastViewLength = Along(MyGeometry.Size, Orientation);
  // Starting from the clamped offset rather than the stored one makes the wheel respond at once,
  // even when the stored request lies beyond the end. A positive delta moves towards the start.
  const float Before = GetScrollOffset();
  DesiredScrollOffset = FMath::Clamp(Before - MouseEvent.GetWheelDelta() * WheelScrollAmount, 0.0f, GetMaxOffset(LastViewLength));
  // At the end of its range the box lets the wheel go on to its parents.
  return DesiredScrollOffset != Before ? FReply::Handled() : FReply::Unhandled();
}

void SScrollBox::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
  // Has to come before GetScrollOffset, which clamps against this value; otherwise a resized box
  // would be placed using its old view length.
  LastViewLength = Along(AllottedGeometry.Size, Orientation);
  // At offset 50, children 80 and 40 long start at -50 and 30. Those outside the view are placed
  // as well.
  float Position = -GetScrollOffset();
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FSlot& Slot = Children[Index];
    const EVisibility ChildVisibility = Slot.GetWidget()->GetVisibility();
    // Tests for Collapsed rather than calling Accepts, because a hidden child must still advance
    // Position.
    if (ChildVisibility == EVisibility::Collapsed)
    {
      continue;
    }
    const FMargin Padding = Slot.SlotPadding.Get();
    const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
    if (Orientation == Orient_Vertical)
    {
      const float SlotLength = Desired.Y + Padding.Top + Padding.Bottom;
      const AlignmentArrangeResult X = AlignChildHorizontally(AllottedGeometry.Size.X, Desired.X, Padding, Slot.HAlignment);
      // The slot is exactly as long as the child plus its padding, so alignment has no spare room
      // along the scroll axis; it matters only across it.
      const AlignmentArrangeResult Y = AlignChildVertically(SlotLength, Desired.Y, Padding, Slot.VAlignment);
      ArrangedChildren.AddWidget(ChildVisibility,
                                 AllottedGeometry.MakeChild(Slot.GetWidget(), FVector2D(X.Offset, Position + Y.Offset), FVector2D(X.Size, Y.Size)));
      Position += SlotLength;
    }
    else
    {
      const float SlotLength = Desired.X + Padding.Left + Padding.Right;
      const AlignmentArrangeResult X = AlignChildHorizontally(SlotLength, Desired.X, Padding, Slot.HAlignment);
      const AlignmentArrangeResult Y = AlignChildVertically(AllottedGeometry.Size.Y, Desired.Y, Padding, Slot.VAlignment);
      ArrangedChildren.AddWidget(ChildVisibility,
                                 AllottedGeometry.MakeChild(Slot.GetWidget(), FVector2D(Position + X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)));
      Position += SlotLength;
    }
  }
}

int32 SScrollBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                          FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
  FArrangedChildren ArrangedChildren(EVisibility::Visible);
  ArrangeChildren(AllottedGeometry, ArrangedChildren);
  const int32 MaxLayer = PaintArrangedChildren(Args, ArrangedChildren, MyClippingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);

  const float Offset = GetScrollOffset();
  const bool bMoreBefore = Offset > 0.0f;
  // At the end the clamped offset equals this maximum, so the shadow vanishes. When all the
  // content fits, both are 0 and neither shadow is drawn.
  const bool bMoreAfter = Offset < GetMaxOffset(Along(AllottedGeometry.Size, Orientation));
  const FSlateBrush& StartShadow = Orientation == Orient_Vertical ? Style->TopShadowBrush : Style->LeftShadowBrush;
  const FSlateBrush& EndShadow = Orientation == Orient_Vertical ? Style->BottomShadowBrush : Style->RightShadowBrush;
  const FVector2D Size = AllottedGeometry.Size;
  const ESlateDrawEffect::Type DrawEffects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
  if (bMoreBefore)
  {
    const FVector2D ShadowSize = Orientation == Orient_Vertical ? FVector2D(Size.X, StartShadow.ImageSize.Y) : FVector2D(StartShadow.ImageSize.X, Size.Y);
    FSlateDrawElement::MakeBox(OutDrawElements, MaxLayer + 1, AllottedGeometry.ToPaintGeometry(FVector2D::ZeroVector, ShadowSize), &StartShadow,
                               MyClippingRect, DrawEffects, InWidgetStyle.GetColorAndOpacityTint());
  }
  if (bMoreAfter)
  {
    const FVector2D ShadowSize = Orientation == Orient_Vertical ? FVector2D(Size.X, EndShadow.ImageSize.Y) : FVector2D(EndShadow.ImageSize.X, Size.Y);
    // The shadow covers the full cross size, so the subtraction leaves 0 on that axis: in a 200 by
    // 100 vertical box a shadow 10 high starts at (0, 90).
    FSlateDrawElement::MakeBox(OutDrawElements, MaxLayer + 1, AllottedGeometry.ToPaintGeometry(Size - ShadowSize, ShadowSize), &EndShadow,
                               MyClippingRect, DrawEffects, InWidgetStyle.GetColorAndOpacityTint());
  }
  // The shadow layer is counted even when no shadow was drawn.
  return MaxLayer + 1;
}

FVector2D SScrollBox::ComputeDesiredSize() const
{
  float Across = 0.0f;
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FSlot& Slot = Children[Index];
    if (Slot.GetWidget()->GetVisibility() != EVisibility::Collapsed)
    {
      const FMargin Padding = Slot.SlotPadding.Get();
      const FVector2D Desired = Slot.GetWidget()->GetDesiredSize() + Padding.GetDesiredSize();
      Across = FMath::Max(Across, Orientation == Orient_Vertical ? Desired.X : Desired.Y);
    }
  }
  // The box asks for room for all its content and scrolls only when its parent allots less.
  const float Length = GetContentLength();
  return Orientation == Orient_Vertical ? FVector2D(Across, Length) : FVector2D(Length, Across);
}
