// SProbe: a test widget that records the events it receives (into a shared log, by name) and
// answers them as told. Without content it wants the size it is given; with content it is a
// compound widget around it.
#pragma once

#include "SlateBasics.h"

// Handlers such as mouse down, wheel and key down write an entry through Record and then answer
// from flags copied in Construct, so a test fixes the behaviour up front and afterwards reads Own,
// Count or the log it passed in. Moves, ticks and typed characters are kept as counters or text
// instead of entries. Several probes can be given one log, where the order of entries shows how an
// event passed between them.
class SProbe : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SProbe)
      : _Name(u"Probe"), _Log(nullptr), _Size(FVector2D(10.0f, 10.0f)), _HandlesMouse(false), _HandlesKeys(false), _Focusable(false),
        _CapturesMouse(false)
  {
  }
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_ARGUMENT(FString, Name)
    SLATE_ARGUMENT(TArray<FString>*, Log)
    SLATE_ARGUMENT(FVector2D, Size)
    SLATE_ARGUMENT(bool, HandlesMouse)
    SLATE_ARGUMENT(bool, HandlesKeys)
    SLATE_ARGUMENT(bool, Focusable)
    SLATE_ARGUMENT(bool, CapturesMouse)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs)
  {
    Name = InArgs._Name;
    Log = InArgs._Log;
    Size = InArgs._Size;
    bHandlesMouse = InArgs._HandlesMouse;
    bHandlesKeys = InArgs._HandlesKeys;
    bFocusable = InArgs._Focusable;
    bCapturesMouse = InArgs._CapturesMouse;
    ChildSlot[InArgs._Content.Widget];
  }

  FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent&) override
  {
    Record(u"Down");
    // Stored before the flag is checked, so an unhandled press also updates it.
    LastGeometry = MyGeometry;
    if (!bHandlesMouse)
    {
      return FReply::Unhandled();
    }
    // Capture is asked for only on a handled press, so CapturesMouse has no effect without
    // HandlesMouse. AsShared needs the probe to be owned by a shared pointer, as SNew makes it.
    return bCapturesMouse ? FReply::Handled().CaptureMouse(AsShared()) : FReply::Handled();
  }
  FReply OnMouseButtonUp(const FGeometry&, const FPointerEvent&) override
  {
    Record(u"Up");
    return bHandlesMouse ? FReply::Handled().ReleaseMouseCapture() : FReply::Unhandled();
  }
  FReply OnMouseMove(const FGeometry&, const FPointerEvent&) override
  {
    ++MouseMoves;
    // Left unhandled whatever the flags say, so HandlesMouse does not affect moves.
    return FReply::Unhandled();
  }
  FReply OnMouseWheel(const FGeometry&, const FPointerEvent&) override
  {
    Record(u"Wheel");
    return bHandlesMouse ? FReply::Handled() : FReply::Unhandled();
  }
  void OnMouseEnter(const FGeometry&, const FPointerEvent&) override { Record(u"Enter"); }
  void OnMouseLeave(const FPointerEvent&) override { Record(u"Leave"); }
  void OnMouseCaptureLost() override { Record(u"CaptureLost"); }
  FReply OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent) override
  {
    // The key's name is part of the entry, so Count(u"KeyDown") does not find it; ask for the full
    // text.
    Record(FString(u"KeyDown ") + InKeyEvent.GetKey().ToString());
    return bHandlesKeys ? FReply::Handled() : FReply::Unhandled();
  }
  FReply OnKeyUp(const FGeometry&, const FKeyEvent&) override { return bHandlesKeys ? FReply::Handled() : FReply::Unhandled(); }
  FReply OnKeyChar(const FGeometry&, const FCharacterEvent& InCharacterEvent) override
  {
    // Characters are collected even when the reply is Unhandled.
    Typed.AppendChar(InCharacterEvent.GetCharacter());
    return bHandlesKeys ? FReply::Handled() : FReply::Unhandled();
  }
  bool SupportsKeyboardFocus() const override { return bFocusable; }
  FReply OnFocusReceived(const FGeometry&, const FFocusEvent&) override
  {
    Record(u"FocusReceived");
    return FReply::Handled();
  }
  void OnFocusLost(const FFocusEvent&) override { Record(u"FocusLost"); }
  void Tick(const FGeometry&, const double, const float) override { ++Ticks; }
  // Meant to be bound as an active timer with Counter as payload. Counter must not be null and
  // must outlive the timer, which asks to continue on each call.
  EActiveTimerReturnType CountTimer(double, float, int32* Counter)
  {
    ++*Counter;
    return EActiveTimerReturnType::Continue;
  }

  /** How many entries of this widget's log read Event. */
  int32 Count(const FString& Event) const
  {
    int32 Total = 0;
    for (const FString& Entry : Own)
    {
      Total += Entry.Equals(Event, ESearchCase::CaseSensitive) ? 1 : 0;
    }
    return Total;
  }

  FString Name;
  // Not owned; null turns the shared log off, otherwise the array must outlive the recording.
  TArray<FString>* Log = nullptr;
  TArray<FString> Own;
  FString Typed;
  FGeometry LastGeometry;
  int32 MouseMoves = 0;
  int32 Ticks = 0;
  bool bHandlesMouse = false;
  bool bHandlesKeys = false;
  bool bFocusable = false;
  bool bCapturesMouse = false;

protected:
  FVector2D ComputeDesiredSize() const override
  {
    return ChildSlot.GetWidget() == SNullWidget::NullWidget ? Size : SCompoundWidget::ComputeDesiredSize();
  }

private:
  void Record(const FString& Event)
  {
    Own.Add(Event);
    if (Log)
    {
      // A press on a probe named A adds "A:Down" here but plain "Down" to Own.
      Log->Add(Name + u":" + Event);
    }
  }

  FVector2D Size;
};
