/*
 * Supplies the default behaviour widgets share: the measuring prepass, the visibility gate before
 * OnPaint, input handlers that leave events unhandled, and debug information. Keyboard focus,
 * mouse capture and direct hover are not stored here; they are asked of the application by
 * comparing pointers, and answer false while it is not initialized. An active timer is registered
 * with both the widget and the application, so adding or removing one has to touch both sides.
 */
#include "Widgets/SWidget.h"

#include "Application/SlateApplication.h"

SWidget::SWidget() : Visibility(EVisibility::Visible), EnabledState(true) {}

SWidget::~SWidget() = default;

// Replaces the constructor's defaults and whatever was set earlier, metadata included, so setters
// belong after this call.
void SWidget::Construct(const TAttribute<FText>& InToolTipText, const TSharedPtr<IToolTip>& InToolTip,
                        const TAttribute<TOptional<EMouseCursor::Type>>& InCursor, const TAttribute<bool>& InEnabledState,
                        const TAttribute<EVisibility>& InVisibility, const FName& InTag,
                        const TArray<TSharedRef<ISlateMetaData>>& InMetaData)
{
  ToolTipText = InToolTipText;
  ToolTip = InToolTip;
  Cursor = InCursor;
  EnabledState = InEnabledState;
  Visibility = InVisibility;
  Tag = InTag;
  MetaData = InMetaData;
}

void SWidget::SlatePrepass()
{
  FChildren* Children = GetChildren();
  for (int32 Index = 0; Index < Children->Num(); ++Index)
  {
    const TSharedRef<SWidget> Child = Children->GetChildAt(Index);
    // A collapsed subtree is skipped whole and keeps the sizes of an earlier prepass. A parent
    // must therefore test visibility itself before using such a size, as
    // SCompoundWidget::ComputeDesiredSize does.
    if (Child->GetVisibility() != EVisibility::Collapsed)
    {
      Child->SlatePrepass();
    }
  }
  // Has to follow the loop: ComputeDesiredSize may read the children's cached sizes, which would
  // otherwise be one pass old.
  DesiredSize = ComputeDesiredSize();
}

int32 SWidget::Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                     FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
  if (!GetVisibility().IsVisible())
  {
    // Handing back the incoming layer leaves a parent's maximum unchanged. Since children are
    // painted from OnPaint, the whole subtree is skipped too.
    return LayerId;
  }
  return OnPaint(Args, AllottedGeometry, MyClippingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}

void SWidget::Tick(const FGeometry&, const double, const float) {}

FReply SWidget::OnMouseButtonDown(const FGeometry&, const FPointerEvent&)
{
  return FReply::Unhandled();
}

FReply SWidget::OnMouseButtonUp(const FGeometry&, const FPointerEvent&)
{
  return FReply::Unhandled();
}

FReply SWidget::OnMouseMove(const FGeometry&, const FPointerEvent&)
{
  return FReply::Unhandled();
}

FReply SWidget::OnMouseWheel(const FGeometry&, const FPointerEvent&)
{
  return FReply::Unhandled();
}

void SWidget::OnMouseEnter(const FGeometry&, const FPointerEvent&) {}

void SWidget::OnMouseLeave(const FPointerEvent&) {}

void SWidget::OnMouseCaptureLost() {}

FReply SWidget::OnKeyDown(const FGeometry&, const FKeyEvent&)
{
  return FReply::Unhandled();
}

FReply SWidget::OnKeyUp(const FGeometry&, const FKeyEvent&)
{
  return FReply::Unhandled();
}

FReply SWidget::OnKeyChar(const FGeometry&, const FCharacterEvent&)
{
  return FReply::Unhandled();
}

bool SWidget::SupportsKeyboardFocus() const
{
  return false;
}

FReply SWidget::OnFocusReceived(const FGeometry&, const FFocusEvent&)
{
  return FReply::Unhandled();
}

void SWidget::OnFocusLost(const FFocusEvent&) {}

bool SWidget::HasKeyboardFocus() const
{
  // IsInitialized comes first so that Get is not reached without an application. With no focused
  // widget the pointer is null, which cannot equal this.
  return FSlateApplication::IsInitialized() && FSlateApplication::Get().GetKeyboardFocusedWidget().Get() == this;
}

namespace
{
bool ContainsInChildren(SWidget& Parent, const SWidget* Target)
{
  FChildren* Children = Parent.GetChildren();
  for (int32 Index = 0; Index < Children->Num(); ++Index)
  {
    const TSharedRef<SWidget> Child = Children->GetChildAt(Index);
    // Searches depth first without looking at visibility, so a target inside a collapsed branch is
    // still found. The cost grows with the size of the subtree.
    if (Child.Get() == Target || ContainsInChildren(*Child, Target))
    {
      return true;
    }
  }
  return false;
}
}  // namespace

bool SWidget::HasFocusedDescendants() const
{
  if (!FSlateApplication::IsInitialized())
  {
    return false;
  }
  const TSharedPtr<SWidget> Focused = FSlateApplication::Get().GetKeyboardFocusedWidget();
  // The cast is needed because GetChildren is not const. Focus on this widget itself answers false
  // without a search.
  return Focused.IsValid() && Focused.Get() != this && ContainsInChildren(const_cast<SWidget&>(*this), Focused.Get());
}

bool SWidget::HasMouseCapture() const
{
  return FSlateApplication::IsInitialized() && FSlateApplication::Get().GetMouseCaptor().Get() == this;
}

bool SWidget::IsDirectlyHovered() const
{
  return FSlateApplication::IsInitialized() && FSlateApplication::Get().GetDirectlyHoveredWidget().Get() == this;
}

void SWidget::SetDebugInfo(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine)
{
  TypeOfWidget = FName(InType);
  // Only the pointer is kept, so InFile must outlive the widget, as a __FILE__ literal does.
  CreatedInFile = InFile ? InFile : "";
  CreatedInLine = OnLine;
}

FString SWidget::GetReadableLocation() const
{
  return FString(CreatedInFile) + u"(" + FString::FromInt(CreatedInLine) + u")";
}

FString SWidget::ToString() const
{
  return GetTypeAsString() + u" [" + GetReadableLocation() + u"]";
}

TSharedRef<FActiveTimerHandle> SWidget::RegisterActiveTimer(float TickPeriod, FWidgetActiveTimerDelegate TickFunction)
{
  checkf(FSlateApplication::IsInitialized(), "an active timer needs the Slate application");
  FSlateApplication& Application = FSlateApplication::Get();
  // The first run is due one full period from now: at time 10 with a period of 0.5, that is 10.5.
  const TSharedRef<FActiveTimerHandle> Handle =
      MakeShared<FActiveTimerHandle>(TickPeriod, std::move(TickFunction), Application.GetCurrentTime() + TickPeriod);
  // AsShared requires that a shared reference already owns the widget, so timers cannot be
  // registered from a constructor.
  Handle->OwnerWidget = AsShared();
  ActiveTimers.Add(Handle);
  Application.RegisterActiveTimer(Handle);
  return Handle;
}

void SWidget::UnRegisterActiveTimer(const TSharedRef<FActiveTimerHandle>& ActiveTimerHandle)
{
  // The widget's own entry is dropped below even when the application is gone.
  if (FSlateApplication::IsInitialized())
  {
    FSlateApplication::Get().UnRegisterActiveTimer(ActiveTimerHandle);
  }
  ActiveTimerHandle->bRegistered = false;
  RemoveActiveTimer(ActiveTimerHandle.Get());
}

void SWidget::RemoveActiveTimer(const FActiveTimerHandle* Handle)
{
  // Matches by address, so a handle that is not in the list removes nothing.
  ActiveTimers.RemoveAll([Handle](const TSharedRef<FActiveTimerHandle>& Entry) { return Entry.Get() == Handle; });
}
