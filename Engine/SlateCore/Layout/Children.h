// Children and slots. A slot holds one child widget and its layout values (alignment, padding,
// sizes); FChildren is what a widget exposes of its children to layout, painting and routing.
#pragma once

#include "Containers/Array.h"
#include "Layout/Margin.h"
#include "Misc/Attribute.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"
#include "Types/SlateEnums.h"
#include "Widgets/SNullWidget.h"

class SWidget;

class FChildren
{
public:
  virtual ~FChildren() = default;
  virtual int32 Num() const = 0;
  virtual TSharedRef<SWidget> GetChildAt(int32 Index) = 0;
  virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const = 0;
};

/** The children of a widget that has none. */
class FNoChildren final : public FChildren
{
public:
  int32 Num() const override { return 0; }
  TSharedRef<SWidget> GetChildAt(int32) override;
  TSharedRef<const SWidget> GetChildAt(int32) const override;
};

class FSlotBase
{
public:
  FSlotBase() : Widget(SNullWidget::NullWidget) {}
  explicit FSlotBase(const TSharedRef<SWidget>& InWidget) : Widget(InWidget) {}
  virtual ~FSlotBase() = default;

  void AttachWidget(const TSharedRef<SWidget>& InWidget) { Widget = InWidget; }
  const TSharedRef<SWidget>& GetWidget() const { return Widget; }
  /** Takes the child out, leaving the null widget; returns the child (null when there was none). */
  TSharedPtr<SWidget> DetachWidget();

private:
  TSharedRef<SWidget> Widget;
};

/** The declarative parts every slot type shares: Slot()[ Child ] and Slot().Expose(Pointer). */
template <typename SlotType>
class TSlotBase : public FSlotBase
{
public:
  TSlotBase() = default;
  explicit TSlotBase(const TSharedRef<SWidget>& InWidget) : FSlotBase(InWidget) {}

  SlotType& operator[](const TSharedRef<SWidget>& InChildWidget)
  {
    AttachWidget(InChildWidget);
    return static_cast<SlotType&>(*this);
  }

  SlotType& Expose(SlotType*& OutVarToInit)
  {
    OutVarToInit = static_cast<SlotType*>(this);
    return static_cast<SlotType&>(*this);
  }
};

template <typename MixedIntoType>
class TSupportsContentAlignmentMixin
{
public:
  TSupportsContentAlignmentMixin(EHorizontalAlignment InHAlign, EVerticalAlignment InVAlign)
      : HAlignment(InHAlign), VAlignment(InVAlign)
  {
  }

  MixedIntoType& HAlign(EHorizontalAlignment InHAlignment)
  {
    HAlignment = InHAlignment;
    return static_cast<MixedIntoType&>(*this);
  }
  MixedIntoType& VAlign(EVerticalAlignment InVAlignment)
  {
    VAlignment = InVAlignment;
    return static_cast<MixedIntoType&>(*this);
  }

  EHorizontalAlignment HAlignment;
  EVerticalAlignment VAlignment;
};

template <typename MixedIntoType>
class TSupportsContentPaddingMixin
{
public:
  MixedIntoType& Padding(const TAttribute<FMargin>& InPadding)
  {
    SlotPadding = InPadding;
    return static_cast<MixedIntoType&>(*this);
  }
  MixedIntoType& Padding(float Uniform) { return Padding(TAttribute<FMargin>(FMargin(Uniform))); }
  MixedIntoType& Padding(float Horizontal, float Vertical) { return Padding(TAttribute<FMargin>(FMargin(Horizontal, Vertical))); }
  MixedIntoType& Padding(float Left, float Top, float Right, float Bottom)
  {
    return Padding(TAttribute<FMargin>(FMargin(Left, Top, Right, Bottom)));
  }

  TAttribute<FMargin> SlotPadding = FMargin(0.0f);
};

/** A slot that is itself the children of its widget: one child. */
template <typename SlotType>
class TSupportsOneChildMixin : public FChildren, public TSlotBase<SlotType>
{
public:
  int32 Num() const override { return 1; }
  TSharedRef<SWidget> GetChildAt(int32 Index) override
  {
    check(Index == 0);
    return this->GetWidget();
  }
  TSharedRef<const SWidget> GetChildAt(int32 Index) const override
  {
    check(Index == 0);
    return this->GetWidget();
  }
};

/** The child slot of a compound widget: one child with alignment (fill by default) and padding. */
class FSimpleSlot : public TSupportsOneChildMixin<FSimpleSlot>,
                    public TSupportsContentAlignmentMixin<FSimpleSlot>,
                    public TSupportsContentPaddingMixin<FSimpleSlot>
{
public:
  FSimpleSlot() : TSupportsContentAlignmentMixin<FSimpleSlot>(HAlign_Fill, VAlign_Fill) {}
};

/** The slots of a panel, owned by it, in order. */
template <typename SlotType>
class TPanelChildren final : public FChildren
{
public:
  int32 Num() const override { return Slots.Num(); }
  TSharedRef<SWidget> GetChildAt(int32 Index) override { return Slots[Index]->GetWidget(); }
  TSharedRef<const SWidget> GetChildAt(int32 Index) const override { return Slots[Index]->GetWidget(); }

  /** Takes ownership of a slot made with new. */
  int32 Add(SlotType* Slot) { return Slots.Add(TUniquePtr<SlotType>(Slot)); }
  void Insert(SlotType* Slot, int32 Index) { Slots.Insert(TUniquePtr<SlotType>(Slot), Index); }
  void RemoveAt(int32 Index) { Slots.RemoveAt(Index); }
  void Empty() { Slots.Empty(); }

  SlotType& operator[](int32 Index) { return *Slots[Index]; }
  const SlotType& operator[](int32 Index) const { return *Slots[Index]; }

private:
  TArray<TUniquePtr<SlotType>> Slots;
};

/** One child held weakly (SWeakWidget): there is a child only while something else keeps it. */
class FWeakChild final : public FChildren
{
public:
  int32 Num() const override { return Widget.IsValid() ? 1 : 0; }
  TSharedRef<SWidget> GetChildAt(int32 Index) override;
  TSharedRef<const SWidget> GetChildAt(int32 Index) const override;

  void AttachWidget(const TSharedPtr<SWidget>& InWidget) { Widget = InWidget; }
  TSharedRef<SWidget> GetWidget() const;

private:
  TWeakPtr<SWidget> Widget;
};
