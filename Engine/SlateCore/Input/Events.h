// The input events widgets receive: pointer (buttons, motion, wheel), key, character and focus.
#pragma once

#include "Containers/Set.h"
#include "InputCoreTypes.h"
#include "Math/Vector2D.h"
#include "Types/SlateEnums.h"

/** Which modifier keys are held. */
class FModifierKeysState
{
public:
  FModifierKeysState() = default;
  // Six booleans in a row, left before right for shift, control and alt; the compiler can't catch
  // a swapped pair.
  FModifierKeysState(bool bInIsLeftShiftDown, bool bInIsRightShiftDown, bool bInIsLeftControlDown, bool bInIsRightControlDown,
                     bool bInIsLeftAltDown, bool bInIsRightAltDown)
      : bIsLeftShiftDown(bInIsLeftShiftDown),
        bIsRightShiftDown(bInIsRightShiftDown),
        bIsLeftControlDown(bInIsLeftControlDown),
        bIsRightControlDown(bInIsRightControlDown),
        bIsLeftAltDown(bInIsLeftAltDown),
        bIsRightAltDown(bInIsRightAltDown)
  {
  }

  // Shift, control and alt each have a combined test that is true for either side, for shortcuts
  // that don't care which key is held.
  bool IsShiftDown() const { return bIsLeftShiftDown || bIsRightShiftDown; }
  bool IsLeftShiftDown() const { return bIsLeftShiftDown; }
  bool IsRightShiftDown() const { return bIsRightShiftDown; }
  bool IsControlDown() const { return bIsLeftControlDown || bIsRightControlDown; }
  bool IsLeftControlDown() const { return bIsLeftControlDown; }
  bool IsRightControlDown() const { return bIsRightControlDown; }
  bool IsAltDown() const { return bIsLeftAltDown || bIsRightAltDown; }
  bool IsLeftAltDown() const { return bIsLeftAltDown; }
  bool IsRightAltDown() const { return bIsRightAltDown; }

private:
  bool bIsLeftShiftDown = false;
  bool bIsRightShiftDown = false;
  bool bIsLeftControlDown = false;
  bool bIsRightControlDown = false;
  bool bIsLeftAltDown = false;
  bool bIsRightAltDown = false;
};

// The part shared by pointer, key and character events: the modifiers as they were when the event
// was made, the user and the repeat flag. It is a snapshot, so later key changes don't alter an
// event already being routed.
class FInputEvent
{
public:
  FInputEvent() = default;
  FInputEvent(const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat)
      : ModifierKeys(InModifierKeys), UserIndex(InUserIndex), bIsRepeat(bInIsRepeat)
  {
  }
  virtual ~FInputEvent() = default;

  // Meaningful for key and character events; a pointer event passes false.
  bool IsRepeat() const { return bIsRepeat; }
  bool IsShiftDown() const { return ModifierKeys.IsShiftDown(); }
  bool IsControlDown() const { return ModifierKeys.IsControlDown(); }
  bool IsAltDown() const { return ModifierKeys.IsAltDown(); }
  const FModifierKeysState& GetModifierKeys() const { return ModifierKeys; }
  // Zero for pointer events, and also for the key and character events that FSlateApplication
  // makes in its OnKey methods.
  uint32 GetUserIndex() const { return UserIndex; }

private:
  FModifierKeysState ModifierKeys;
  uint32 UserIndex = 0;
  bool bIsRepeat = false;
};

/** A mouse event: where the pointer is and was, which buttons are held, which one changed. */
class FPointerEvent : public FInputEvent
{
public:
  FPointerEvent() = default;

  /** A button press or release (EffectingButton names it) or a move (EffectingButton invalid). */
  FPointerEvent(const FVector2D& InScreenSpacePosition, const FVector2D& InLastScreenSpacePosition, const TSet<FKey>& InPressedButtons,
                const FKey& InEffectingButton, float InWheelDelta, const FModifierKeysState& InModifierKeys)
      : FInputEvent(InModifierKeys, 0, false),
        ScreenSpacePosition(InScreenSpacePosition),
        LastScreenSpacePosition(InLastScreenSpacePosition),
        CursorDelta(InScreenSpacePosition - InLastScreenSpacePosition),
        PressedButtons(InPressedButtons),
        EffectingButton(InEffectingButton),
        WheelDelta(InWheelDelta)
  {
  }

  const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
  const FVector2D& GetLastScreenSpacePosition() const { return LastScreenSpacePosition; }
  // New position minus last position, so moving right gives a positive X. It is zero when both
  // positions are the same, as in the first event the application makes.
  const FVector2D& GetCursorDelta() const { return CursorDelta; }
  // Tests the held set, not the button that changed. In events made by FSlateApplication, a press
  // already contains its button and a release no longer does, so a release handler should compare
  // GetEffectingButton instead.
  bool IsMouseButtonDown(const FKey& MouseButton) const { return PressedButtons.Contains(MouseButton); }
  const TSet<FKey>& GetPressedButtons() const { return PressedButtons; }
  // Wheel events made by FSlateApplication carry an invalid button too, just as moves do; the
  // wheel delta is what sets them apart.
  const FKey& GetEffectingButton() const { return EffectingButton; }
  /** Wheel notches, positive away from the user. */
  float GetWheelDelta() const { return WheelDelta; }
  // One pointer is supported, so the index is constant.
  uint32 GetPointerIndex() const { return 0; }

private:
  FVector2D ScreenSpacePosition;
  FVector2D LastScreenSpacePosition;
  FVector2D CursorDelta;
  // A copy of the held buttons, so the event stays the same when the application's own set
  // changes.
  TSet<FKey> PressedButtons;
  FKey EffectingButton;
  float WheelDelta = 0.0f;
};

// A key going down or up; the class doesn't record which, since that follows from the handler it
// is passed to (OnKeyDown or OnKeyUp). Text input belongs to FCharacterEvent.
class FKeyEvent : public FInputEvent
{
public:
  FKeyEvent() = default;
  FKeyEvent(const FKey& InKey, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat,
            uint32 InCharacterCode, uint32 InKeyCode)
      : FInputEvent(InModifierKeys, InUserIndex, bInIsRepeat), Key(InKey), CharacterCode(InCharacterCode), KeyCode(InKeyCode)
  {
  }

  const FKey& GetKey() const { return Key; }
  // The character code supplied with the key, or 0 when the caller of OnKeyDown or OnKeyUp gave
  // none.
  uint32 GetCharacter() const { return CharacterCode; }
  // FSlateApplication passes 0 here, so handlers of its events should identify the key through
  // GetKey.
  uint32 GetKeyCode() const { return KeyCode; }

private:
  FKey Key;
  uint32 CharacterCode = 0;
  uint32 KeyCode = 0;
};

/** A typed character (after the platform's keyboard layout), for text input. */
class FCharacterEvent : public FInputEvent
{
public:
  FCharacterEvent() = default;
  FCharacterEvent(TCHAR InCharacter, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat)
      : FInputEvent(InModifierKeys, InUserIndex, bInIsRepeat), Character(InCharacter)
  {
  }

  TCHAR GetCharacter() const { return Character; }

private:
  // One TCHAR, so a character outside the 16-bit range doesn't fit in a single event where TCHAR
  // is 16 bits wide.
  TCHAR Character = 0;
};

// Says why focus changed. It doesn't derive from FInputEvent, because focus can also be moved by
// code with no input behind it, and so it has no modifiers or user index.
class FFocusEvent
{
public:
  FFocusEvent() = default;
  explicit FFocusEvent(EFocusCause InCause) : Cause(InCause) {}

  EFocusCause GetCause() const { return Cause; }

private:
  // A default-made event counts as a change made directly by code, matching the default cause of
  // SetKeyboardFocus.
  EFocusCause Cause = EFocusCause::SetDirectly;
};
