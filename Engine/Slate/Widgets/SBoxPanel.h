// SHorizontalBox and SVerticalBox: children in a row or a column. A slot is as long as its content
// (Auto) or takes a share of the space left (Fill, the default, with weight 1), at most its maximum;
// across the row each child is aligned in the box's full height (or width).
#pragma once

#include "SlateCore.h"

class SBoxPanel : public SPanel
{
public:
  /** The layout values of one slot; SHorizontalBox::FSlot and SVerticalBox::FSlot give them their
   *  declarative setters. */
  class FSlot : public FSlotBase
  {
  public:
    FSlot() : SizeParam(FStretch(1.0f)), MaxSize(0.0f) {}

    EHorizontalAlignment HAlignment = HAlign_Fill;
    EVerticalAlignment VAlignment = VAlign_Fill;
    TAttribute<FMargin> SlotPadding = FMargin(0.0f);
    FSizeParam SizeParam;
    /** Zero: no maximum. */
    TAttribute<float> MaxSize;
  };

  FChildren* GetChildren() override { return &Children; }
  void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

  /** Removes the slot holding Widget; its former index, or INDEX_NONE. */
  int32 RemoveSlot(const TSharedRef<SWidget>& Widget);
  void ClearChildren() { Children.Empty(); }
  int32 NumSlots() const { return Children.Num(); }

protected:
  explicit SBoxPanel(EOrientation InOrientation) : Orientation(InOrientation) {}

  FVector2D ComputeDesiredSize() const override;

  TPanelChildren<FSlot> Children;
  const EOrientation Orientation;
};

/** The setters every box slot has, returning the slot's own type for chaining. */
template <typename SlotType>
class TBoxSlotSetters : public SBoxPanel::FSlot
{
public:
  SlotType& HAlign(EHorizontalAlignment InHAlignment)
  {
    HAlignment = InHAlignment;
    return Me();
  }
  SlotType& VAlign(EVerticalAlignment InVAlignment)
  {
    VAlignment = InVAlignment;
    return Me();
  }
  SlotType& Padding(const TAttribute<FMargin>& InPadding)
  {
    SlotPadding = InPadding;
    return Me();
  }
  SlotType& Padding(float Uniform) { return Padding(TAttribute<FMargin>(FMargin(Uniform))); }
  SlotType& Padding(float Horizontal, float Vertical) { return Padding(TAttribute<FMargin>(FMargin(Horizontal, Vertical))); }
  SlotType& Padding(float Left, float Top, float Right, float Bottom) { return Padding(TAttribute<FMargin>(FMargin(Left, Top, Right, Bottom))); }
  SlotType& operator[](const TSharedRef<SWidget>& InWidget)
  {
    AttachWidget(InWidget);
    return Me();
  }
  SlotType& Expose(SlotType*& OutVarToInit)
  {
    OutVarToInit = &Me();
    return Me();
  }

protected:
  SlotType& Me() { return static_cast<SlotType&>(*this); }
};

class SHorizontalBox : public SBoxPanel
{
public:
  class FSlot : public TBoxSlotSetters<FSlot>
  {
  public:
    /** As wide as the content. */
    FSlot& AutoWidth()
    {
      SizeParam = FAuto();
      return *this;
    }
    /** A share of the width left after the Auto slots and all paddings. */
    FSlot& FillWidth(const TAttribute<float>& StretchCoefficient)
    {
      SizeParam = FStretch(StretchCoefficient);
      return *this;
    }
    FSlot& MaxWidth(const TAttribute<float>& InMaxWidth)
    {
      MaxSize = InMaxWidth;
      return *this;
    }
  };

  SLATE_BEGIN_ARGS(SHorizontalBox) {}
    SLATE_SUPPORTS_SLOT(SHorizontalBox::FSlot)
  SLATE_END_ARGS()

  SHorizontalBox() : SBoxPanel(Orient_Horizontal) {}
  void Construct(const FArguments& InArgs);

  static FSlot& Slot() { return *(new FSlot()); }
  FSlot& AddSlot();
  FSlot& InsertSlot(int32 Index);
};

class SVerticalBox : public SBoxPanel
{
public:
  class FSlot : public TBoxSlotSetters<FSlot>
  {
  public:
    /** As high as the content. */
    FSlot& AutoHeight()
    {
      SizeParam = FAuto();
      return *this;
    }
    /** A share of the height left after the Auto slots and all paddings. */
    FSlot& FillHeight(const TAttribute<float>& StretchCoefficient)
    {
      SizeParam = FStretch(StretchCoefficient);
      return *this;
    }
    FSlot& MaxHeight(const TAttribute<float>& InMaxHeight)
    {
      MaxSize = InMaxHeight;
      return *this;
    }
  };

  SLATE_BEGIN_ARGS(SVerticalBox) {}
    SLATE_SUPPORTS_SLOT(SVerticalBox::FSlot)
  SLATE_END_ARGS()

  SVerticalBox() : SBoxPanel(Orient_Vertical) {}
  void Construct(const FArguments& InArgs);

  static FSlot& Slot() { return *(new FSlot()); }
  FSlot& AddSlot();
  FSlot& InsertSlot(int32 Index);
};
