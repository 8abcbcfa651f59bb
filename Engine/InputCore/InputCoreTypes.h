// Keys of the keyboard and the mouse: FKey names one, EKeys holds the known ones with their details
// (mouse button, modifier, axis). Other modules add their keys through EKeys::AddKey.
#pragma once

#include "Core.h"

struct FKey
{
  FKey() = default;
  FKey(const FName InName) : KeyName(InName) {}
  FKey(const TCHAR* InName) : KeyName(InName) {}
  FKey(const ANSICHAR* InName) : KeyName(InName) {}

  /** True for a key that EKeys knows. */
  bool IsValid() const;
  bool IsModifierKey() const;
  bool IsMouseButton() const;
  bool IsFloatAxis() const;

  FName GetFName() const { return KeyName; }
  FString ToString() const { return KeyName.ToString(); }
  FText GetDisplayName() const;

  bool operator==(const FKey& Other) const { return KeyName == Other.KeyName; }
  bool operator!=(const FKey& Other) const { return KeyName != Other.KeyName; }
  friend uint32 GetTypeHash(const FKey& Key) { return GetTypeHash(Key.KeyName); }

private:
  FName KeyName;
};

/** What is known of one key. */
struct FKeyDetails
{
  enum EKeyFlags : uint8
  {
    NoFlags = 0,
    ModifierKey = 1 << 0,
    MouseButton = 1 << 1,
    FloatAxis = 1 << 2,
  };

  FKeyDetails(const FKey& InKey, const FText& InDisplayName, uint8 InKeyFlags = NoFlags)
      : Key(InKey), DisplayName(InDisplayName), KeyFlags(InKeyFlags)
  {
  }

  const FKey& GetKey() const { return Key; }
  const FText& GetDisplayName() const { return DisplayName; }
  bool IsModifierKey() const { return (KeyFlags & ModifierKey) != 0; }
  bool IsMouseButton() const { return (KeyFlags & MouseButton) != 0; }
  bool IsFloatAxis() const { return (KeyFlags & FloatAxis) != 0; }

private:
  FKey Key;
  FText DisplayName;
  uint8 KeyFlags;
};

struct EKeys
{
  static const FKey MouseX;
  static const FKey MouseY;
  static const FKey MouseWheelAxis;
  static const FKey MouseScrollUp;
  static const FKey MouseScrollDown;

  static const FKey LeftMouseButton;
  static const FKey RightMouseButton;
  static const FKey MiddleMouseButton;
  static const FKey ThumbMouseButton;
  static const FKey ThumbMouseButton2;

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

  static const FKey LeftShift;
  static const FKey RightShift;
  static const FKey LeftControl;
  static const FKey RightControl;
  static const FKey LeftAlt;
  static const FKey RightAlt;

  static const FKey Invalid;

  /** Makes a key known; a second registration of the same name replaces the first. */
  static void AddKey(const FKeyDetails& KeyDetails);
  /** The details of a known key, null for an unknown one. */
  static TSharedPtr<FKeyDetails> GetKeyDetails(const FKey& Key);
  static void GetAllKeys(TArray<FKey>& OutKeys);
};
