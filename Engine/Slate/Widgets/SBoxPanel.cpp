/*
 * Lays out rows and columns with one algorithm, reading sizes and margins through helpers that
 * pick the component along or across the orientation. Arranging makes two passes: the first adds
 * up paddings, auto lengths and stretch weights, the second divides the space left and places the
 * children one after another. SHorizontalBox and SVerticalBox fix the orientation and create the
 * slots, which they store in the base's Children for the shared layout to read.
 */
#include "Widgets/SBoxPanel.h"

namespace
{
float Along(const FVector2D& Vector, EOrientation Orientation)
{
  return Orientation == Orient_Horizontal ? Vector.X : Vector.Y;
}

float Across(const FVector2D& Vector, EOrientation Orientation)
{
  return Orientation == Orient_Horizontal ? Vector.Y : Vector.X;
}

float PaddingAlong(const FMargin& Padding, EOrientation Orientation)
{
  return Orientation == Orient_Horizontal ? Padding.Left + Padding.Right : Padding.Top + Padding.Bottom;
}

/** The slot's length before stretching: its content's, at most its maximum. */
float AutoLength(const SBoxPanel::FSlot& Slot, EOrientation Orientation)
{
  const float Desired = Along(Slot.GetWidget()->GetDesiredSize(), Orientation);
  const float MaxSize = Slot.MaxSize.Get();
  // A maximum of zero or less does not limit: content of 120 stays 120 with maximum 0 and becomes
  // 100 with maximum 100.
  return MaxSize > 0.0f ? FMath::Min(Desired, MaxSize) : Desired;
}
}  // namespace

void SBoxPanel::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
  const float AllottedAlong = Along(AllottedGeometry.Size, Orientation);
  const float AllottedAcross = Across(AllottedGeometry.Size, Orientation);

  float StretchTotal = 0.0f;
  float FixedTotal = 0.0f;
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FSlot& Slot = Children[Index];
    if (Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
    {
      continue;
    }
    // Padding counts as fixed for stretch slots too, so the weights divide only the space for the
    // children themselves.
    FixedTotal += PaddingAlong(Slot.SlotPadding.Get(), Orientation);
    if (Slot.SizeParam.SizeRule == FSizeParam::SizeRule_Stretch)
    {
      // A negative weight counts as 0; otherwise it would shrink the total and make the other
      // shares too large.
      StretchTotal += FMath::Max(0.0f, Slot.SizeParam.Value.Get());
    }
    else
    {
      FixedTotal += AutoLength(Slot, Orientation);
    }
  }
  // With 300 allotted, an auto child of 60 and paddings of 40, 200 is left; weights 1 and 3 then
  // get 50 and 150. If the fixed part exceeds the allotted length, stretch children get 0 and auto
  // children keep their length, running past the end.
  const float StretchSpace = FMath::Max(0.0f, AllottedAlong - FixedTotal);

  float PositionSoFar = 0.0f;
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FSlot& Slot = Children[Index];
    const EVisibility ChildVisibility = Slot.GetWidget()->GetVisibility();
    // Must skip the same children as the first pass, or the shares would not fit the totals.
    // Children with another visibility keep their place.
    if (ChildVisibility == EVisibility::Collapsed)
    {
      continue;
    }
    float ChildLength = 0.0f;
    if (Slot.SizeParam.SizeRule == FSizeParam::SizeRule_Stretch)
    {
      // The test avoids dividing by zero when all stretch weights are 0.
      ChildLength = StretchTotal > 0.0f ? StretchSpace * FMath::Max(0.0f, Slot.SizeParam.Value.Get()) / StretchTotal : 0.0f;
      const float MaxSize = Slot.MaxSize.Get();
      // Length cut off by a maximum is not passed on: if two equal slots share 200 and one is
      // limited to 60, they get 60 and 100, and 40 stays empty at the end.
      ChildLength = MaxSize > 0.0f ? FMath::Min(ChildLength, MaxSize) : ChildLength;
    }
    else
    {
      ChildLength = AutoLength(Slot, Orientation);
    }

    const FMargin Padding = Slot.SlotPadding.Get();
    const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
    const float SlotLength = ChildLength + PaddingAlong(Padding, Orientation);
    if (Orientation == Orient_Horizontal)
    {
      // The alignment offset is relative to the slot, so PositionSoFar is added along the row
      // only.
      const AlignmentArrangeResult X = AlignChildHorizontally(SlotLength, Desired.X, Padding, Slot.HAlignment);
      const AlignmentArrangeResult Y = AlignChildVertically(AllottedAcross, Desired.Y, Padding, Slot.VAlignment);
      ArrangedChildren.AddWidget(ChildVisibility, AllottedGeometry.MakeChild(Slot.GetWidget(), FVector2D(PositionSoFar + X.Offset, Y.Offset),
                                                                             FVector2D(X.Size, Y.Size)));
    }
    else
    {
      const AlignmentArrangeResult X = AlignChildHorizontally(AllottedAcross, Desired.X, Padding, Slot.HAlignment);
      const AlignmentArrangeResult Y = AlignChildVertically(SlotLength, Desired.Y, Padding, Slot.VAlignment);
      ArrangedChildren.AddWidget(ChildVisibility, AllottedGeometry.MakeChild(Slot.GetWidget(), FVector2D(X.Offset, PositionSoFar + Y.Offset),
                                                                             FVector2D(X.Size, Y.Size)));
    }
    PositionSoFar += SlotLength;
  }
}

FVector2D SBoxPanel::ComputeDesiredSize() const
{
  float SumAlong = 0.0f;
  float MaxAcross = 0.0f;
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FSlot& Slot = Children[Index];
    if (Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
    {
      continue;
    }
    const FMargin Padding = Slot.SlotPadding.Get();
    // Stretch slots are measured by their content here, since no space to share is known yet. Two
    // equally weighted children of 40 and 100 ask for 140 together, but each gets 70 when arranged
    // in that length.
    SumAlong += AutoLength(Slot, Orientation) + PaddingAlong(Padding, Orientation);
    const float PaddingAcross = Orientation == Orient_Horizontal ? Padding.Top + Padding.Bottom : Padding.Left + Padding.Right;
    MaxAcross = FMath::Max(MaxAcross, Across(Slot.GetWidget()->GetDesiredSize(), Orientation) + PaddingAcross);
  }
  return Orientation == Orient_Horizontal ? FVector2D(SumAlong, MaxAcross) : FVector2D(MaxAcross, SumAlong);
}

// Slots after the removed one move down by one index.
int32 SBoxPanel::RemoveSlot(const TSharedRef<SWidget>& Widget)
{
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    if (Children[Index].GetWidget() == Widget)
    {
      Children.RemoveAt(Index);
      return Index;
    }
  }
  return INDEX_NONE;
}

void SHorizontalBox::Construct(const FArguments& InArgs)
{
  for (FSlot* Slot : InArgs.Slots.Release())
  {
    Children.Add(Slot);
  }
}

// The new slot stretches with weight 1 until the caller changes it through the returned reference.
SHorizontalBox::FSlot& SHorizontalBox::AddSlot()
{
  FSlot* NewSlot = new FSlot();
  Children.Add(NewSlot);
  return *NewSlot;
}

SHorizontalBox::FSlot& SHorizontalBox::InsertSlot(int32 Index)
{
  FSlot* NewSlot = new FSlot();
  // Clamping sends a negative index to the front and one that is too large to the end: with 2
  // slots, -1 becomes 0 and 9 becomes 2.
  Children.Insert(NewSlot, FMath::Clamp(Index, 0, Children.Num()));
  return *NewSlot;
}

void SVerticalBox::Construct(const FArguments& InArgs)
{
  for (FSlot* Slot : InArgs.Slots.Release())
  {
    Children.Add(Slot);
  }
}

SVerticalBox::FSlot& SVerticalBox::AddSlot()
{
  FSlot* NewSlot = new FSlot();
  Children.Add(NewSlot);
  return *NewSlot;
}

SVerticalBox::FSlot& SVerticalBox::InsertSlot(int32 Index)
{
  FSlot* NewSlot = new FSlot();
  // The slot count is itself a valid position and appends, so an empty column accepts whatever
  // index is given.
  Children.Insert(NewSlot, FMath::Clamp(Index, 0, Children.Num()));
  return *NewSlot;
}
