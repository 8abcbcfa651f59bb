// SWidget: the base of every widget. A widget knows its desired size (computed bottom-up by the
// prepass), arranges its children inside the geometry its parent gives it, paints itself into a
// draw element list, and answers the input events the application routes to it. Widgets are owned
// through shared references (SNew, SAssignNew) and used on the game thread only.
#pragma once

#include "Application/ActiveTimerHandle.h"
#include "Containers/Array.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Internationalization/Text.h"
#include "Layout/ArrangedChildren.h"
#include "Layout/Children.h"
#include "Layout/Geometry.h"
#include "Layout/SlateRect.h"
#include "Layout/Visibility.h"
#include "Misc/Attribute.h"
#include "Misc/Optional.h"
#include "Rendering/DrawElements.h"
#include "Rendering/PaintArgs.h"
#include "Styling/SlateColor.h"
#include "Templates/SharedPointer.h"
#include "Types/ISlateMetaData.h"
#include "Types/MouseCursor.h"
#include "UObject/NameTypes.h"
#include "Widgets/IToolTip.h"

class SWidget : public TSharedFromThis<SWidget>
{
public:
  SWidget(const SWidget&) = delete;
  SWidget& operator=(const SWidget&) = delete;
  virtual ~SWidget();

  /** The common arguments of every widget; SNew and SAssignNew apply them before the widget's own
   *  Construct. */
  void Construct(const TAttribute<FText>& InToolTipText, const TSharedPtr<IToolTip>& InToolTip,
                 const TAttribute<TOptional<EMouseCursor::Type>>& InCursor, const TAttribute<bool>& InEnabledState,
                 const TAttribute<EVisibility>& InVisibility, const FName& InTag, const TArray<TSharedRef<ISlateMetaData>>& InMetaData);

  // Layout

  /** Computes the desired sizes of this widget and of every child that is not collapsed, children first. */
  void SlatePrepass();
  /** The size computed by the last prepass. */
  const FVector2D& GetDesiredSize() const { return DesiredSize; }
  virtual FChildren* GetChildren() = 0;
  /** Places the children inside AllottedGeometry; only children the filter accepts are added. */
  virtual void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const = 0;

  // Painting and ticking

  /** Paints the widget unless it is hidden or collapsed; returns the highest layer used. */
  int32 Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
              FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const;
  /** Called once a frame while the widget is painted, before the active timers run. */
  virtual void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime);

  // Pointer events: a widget that answers Handled ends the event's way up the tree.

  virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
  virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
  virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
  virtual FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
  /** The pointer came over the widget. */
  virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
  /** The pointer left the widget. */
  virtual void OnMouseLeave(const FPointerEvent& MouseEvent);
  /** The widget held the mouse capture and lost it. */
  virtual void OnMouseCaptureLost();

  // Keyboard events go to the focused widget and bubble up from it.

  virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
  virtual FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
  virtual FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent);

  /** Whether a click gives this widget keyboard focus. */
  virtual bool SupportsKeyboardFocus() const;
  virtual FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent);
  virtual void OnFocusLost(const FFocusEvent& InFocusEvent);

  bool HasKeyboardFocus() const;
  /** True when a widget below this one has keyboard focus. */
  bool HasFocusedDescendants() const;
  bool HasMouseCapture() const;
  /** True while the pointer is over this widget or one of its children. */
  bool IsHovered() const { return bIsHovered; }
  /** True while this widget is the deepest one under the pointer. */
  bool IsDirectlyHovered() const;

  // State

  void SetVisibility(TAttribute<EVisibility> InVisibility) { Visibility = InVisibility; }
  EVisibility GetVisibility() const { return Visibility.Get(); }

  void SetEnabled(TAttribute<bool> InEnabledState) { EnabledState = InEnabledState; }
  /** This widget's own enabled state; a widget is also disabled while a parent is. */
  bool IsEnabled() const { return EnabledState.Get(); }

  void SetToolTipText(const TAttribute<FText>& InToolTipText) { ToolTipText = InToolTipText; }
  void SetToolTipText(const FText& InToolTipText) { ToolTipText = InToolTipText; }
  const TAttribute<FText>& GetToolTipText() const { return ToolTipText; }
  void SetToolTip(const TSharedPtr<IToolTip>& InToolTip) { ToolTip = InToolTip; }
  /** The tool tip the application shows while the pointer rests on this widget. */
  TSharedPtr<IToolTip> GetToolTip() const { return ToolTip; }

  void SetCursor(const TAttribute<TOptional<EMouseCursor::Type>>& InCursor) { Cursor = InCursor; }
  TOptional<EMouseCursor::Type> GetCursor() const { return Cursor.Get(); }

  const FName& GetTag() const { return Tag; }
  void SetTag(const FName& InTag) { Tag = InTag; }

  void AddMetadata(const TSharedRef<ISlateMetaData>& InMetaData) { MetaData.Add(InMetaData); }
  /** The first metadata of the given type, or null. */
  template <typename MetaDataType>
  TSharedPtr<MetaDataType> GetMetaData() const
  {
    for (const TSharedRef<ISlateMetaData>& Entry : MetaData)
    {
      if (dynamic_cast<MetaDataType*>(Entry.Get()))
      {
        return StaticCastSharedPtr<MetaDataType>(TSharedPtr<ISlateMetaData>(Entry));
      }
    }
    return TSharedPtr<MetaDataType>();
  }

  // Debug information, recorded by SNew and SAssignNew.

  void SetDebugInfo(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine);
  /** The class name as written in the creating statement ("SButton", "SComboBox< TSharedPtr<FString> >"). */
  const FName& GetType() const { return TypeOfWidget; }
  FString GetTypeAsString() const { return TypeOfWidget.ToString(); }
  /** "File(Line)" of the creating statement. */
  FString GetReadableLocation() const;
  const ANSICHAR* GetCreatedInFile() const { return CreatedInFile; }
  int32 GetCreatedInLine() const { return CreatedInLine; }
  virtual FString ToString() const;

  // Active timers

  /** Runs TickFunction on the first application tick at least TickPeriod seconds from now, then
   *  every TickPeriod while it answers Continue, whatever the widget's visibility. */
  TSharedRef<FActiveTimerHandle> RegisterActiveTimer(float TickPeriod, FWidgetActiveTimerDelegate TickFunction);
  void UnRegisterActiveTimer(const TSharedRef<FActiveTimerHandle>& ActiveTimerHandle);

protected:
  SWidget();

  virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                        FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                        bool bParentEnabled) const = 0;
  virtual FVector2D ComputeDesiredSize() const = 0;

  /** Enabled when the parent is and this widget is. */
  bool ShouldBeEnabled(bool bParentEnabled) const { return bParentEnabled && IsEnabled(); }

  TAttribute<EVisibility> Visibility;
  TAttribute<bool> EnabledState;
  TAttribute<FText> ToolTipText;
  TSharedPtr<IToolTip> ToolTip;
  TAttribute<TOptional<EMouseCursor::Type>> Cursor;
  FName Tag;
  TArray<TSharedRef<ISlateMetaData>> MetaData;

private:
  friend class FSlateApplication;

  void RemoveActiveTimer(const FActiveTimerHandle* Handle);

  FVector2D DesiredSize;
  bool bIsHovered = false;
  TArray<TSharedRef<FActiveTimerHandle>> ActiveTimers;

  FName TypeOfWidget;
  const ANSICHAR* CreatedInFile = "";
  int32 CreatedInLine = 0;
};
