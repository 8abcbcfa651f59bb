// Keys (FKey, named by FName and compared without case) and the keys the engine knows (EKeys).
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Templates/TypeHash.h"
#include "UObject/NameTypes.h"

struct FKey
{
  FKey() = default;
  FKey(FName InName) : KeyName(InName) {}
  FKey(const TCHAR* InName) : KeyName(InName) {}

  /** A key the engine knows (one of EKeys). */
  bool IsValid() const;
  /** A mouse button (left, right, middle). */
  bool IsMouseButton() const;
  /** Shift, Ctrl or Alt, left or right. */
  bool IsModifierKey() const;
  /** An axis that reports a change each frame (mouse movement, wheel) rather than a button. */
  bool IsFloatAxis() const;
  FName GetFName() const { return KeyName; }
  FString ToString() const { return KeyName.ToString(); }

  friend bool operator==(const FKey& A, const FKey& B) { return A.KeyName == B.KeyName; }
  friend bool operator!=(const FKey& A, const FKey& B) { return !(A == B); }
  friend uint32 GetTypeHash(const FKey& Key) { return GetTypeHash(Key.KeyName); }

private:
  FName KeyName;
};

struct EKeys
{
  static const FKey MouseX;
  static const FKey MouseY;
  static const FKey MouseWheelAxis;
  /** A wheel step up or down: pressed and released at once. */
  static const FKey MouseScrollUp;
  static const FKey MouseScrollDown;
  static const FKey LeftMouseButton;
  static const FKey RightMouseButton;
  static const FKey MiddleMouseButton;

  static const FKey BackSpace;
  static const FKey Tab;
  static const FKey Enter;
  static const FKey Escape;
  static const FKey SpaceBar;
  static const FKey PageUp;
  static const FKey PageDown;
  static const FKey End;
  static const FKey Home;
  static const FKey Left;
  static const FKey Up;
  static const FKey Right;
  static const FKey Down;
  static const FKey Insert;
  static const FKey Delete;

  static const FKey Zero, One, Two, Three, Four, Five, Six, Seven, Eight, Nine;
  static const FKey A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z;
  static const FKey F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12;

  static const FKey LeftShift;
  static const FKey RightShift;
  static const FKey LeftControl;
  static const FKey RightControl;
  static const FKey LeftAlt;
  static const FKey RightAlt;

  /** No key (an event that no key caused, such as a pointer move). */
  static const FKey Invalid;
};
