#include "InputCoreTypes.h"

namespace
{
#define VR_KEY_LIST(X)                                                          \
  X(MouseX, "Mouse X", FKeyDetails::FloatAxis)                                  \
  X(MouseY, "Mouse Y", FKeyDetails::FloatAxis)                                  \
  X(MouseWheelAxis, "Mouse Wheel Axis", FKeyDetails::FloatAxis)                 \
  X(MouseScrollUp, "Mouse Wheel Up", FKeyDetails::NoFlags)                      \
  X(MouseScrollDown, "Mouse Wheel Down", FKeyDetails::NoFlags)                  \
  X(LeftMouseButton, "Left Mouse Button", FKeyDetails::MouseButton)             \
  X(RightMouseButton, "Right Mouse Button", FKeyDetails::MouseButton)           \
  X(MiddleMouseButton, "Middle Mouse Button", FKeyDetails::MouseButton)         \
  X(ThumbMouseButton, "Thumb Mouse Button", FKeyDetails::MouseButton)           \
  X(ThumbMouseButton2, "Thumb Mouse Button 2", FKeyDetails::MouseButton)        \
  X(BackSpace, "Backspace", FKeyDetails::NoFlags)                               \
  X(Tab, "Tab", FKeyDetails::NoFlags)                                           \
  X(Enter, "Enter", FKeyDetails::NoFlags)                                       \
  X(Escape, "Escape", FKeyDetails::NoFlags)                                     \
  X(SpaceBar, "Space Bar", FKeyDetails::NoFlags)                                \
  X(PageUp, "Page Up", FKeyDetails::NoFlags)                                    \
  X(PageDown, "Page Down", FKeyDetails::NoFlags)                                \
  X(End, "End", FKeyDetails::NoFlags)                                           \
  X(Home, "Home", FKeyDetails::NoFlags)                                         \
  X(Left, "Left", FKeyDetails::NoFlags)                                         \
  X(Up, "Up", FKeyDetails::NoFlags)                                             \
  X(Right, "Right", FKeyDetails::NoFlags)                                       \
  X(Down, "Down", FKeyDetails::NoFlags)                                         \
  X(Insert, "Insert", FKeyDetails::NoFlags)                                     \
  X(Delete, "Delete", FKeyDetails::NoFlags)                                     \
  X(LeftShift, "Left Shift", FKeyDetails::ModifierKey)                          \
  X(RightShift, "Right Shift", FKeyDetails::ModifierKey)                        \
  X(LeftControl, "Left Ctrl", FKeyDetails::ModifierKey)                         \
  X(RightControl, "Right Ctrl", FKeyDetails::ModifierKey)                       \
  X(LeftAlt, "Left Alt", FKeyDetails::ModifierKey)                              \
  X(RightAlt, "Right Alt", FKeyDetails::ModifierKey)

// The table is built on first use from the key names (not from the EKeys members), so a lookup
// made while other files are still being initialised finds every built-in key.
TMap<FName, TSharedPtr<FKeyDetails>>& GetKeyTable()
{
  static TMap<FName, TSharedPtr<FKeyDetails>> Table = [] {
    TMap<FName, TSharedPtr<FKeyDetails>> Built;
#define VR_ADD_BUILTIN_KEY(Name, DisplayName, Flags)                                               \
  Built.Add(FName(#Name), MakeShareable(new FKeyDetails(FKey(#Name), FText::FromString(FString(DisplayName)), Flags)));
    VR_KEY_LIST(VR_ADD_BUILTIN_KEY)
#undef VR_ADD_BUILTIN_KEY
    return Built;
  }();
  return Table;
}
}  // namespace

#define VR_DEFINE_KEY(Name, DisplayName, Flags) const FKey EKeys::Name(#Name);
VR_KEY_LIST(VR_DEFINE_KEY)
#undef VR_DEFINE_KEY
const FKey EKeys::Invalid(NAME_None);

bool FKey::IsValid() const
{
  return !KeyName.IsNone() && GetKeyTable().Contains(KeyName);
}

bool FKey::IsModifierKey() const
{
  const TSharedPtr<FKeyDetails> Details = EKeys::GetKeyDetails(*this);
  return Details.IsValid() && Details->IsModifierKey();
}

bool FKey::IsMouseButton() const
{
  const TSharedPtr<FKeyDetails> Details = EKeys::GetKeyDetails(*this);
  return Details.IsValid() && Details->IsMouseButton();
}

bool FKey::IsFloatAxis() const
{
  const TSharedPtr<FKeyDetails> Details = EKeys::GetKeyDetails(*this);
  return Details.IsValid() && Details->IsFloatAxis();
}

FText FKey::GetDisplayName() const
{
  const TSharedPtr<FKeyDetails> Details = EKeys::GetKeyDetails(*this);
  return Details.IsValid() ? Details->GetDisplayName() : FText::FromString(KeyName.ToString());
}

void EKeys::AddKey(const FKeyDetails& KeyDetails)
{
  check(!KeyDetails.GetKey().GetFName().IsNone());
  GetKeyTable().Add(KeyDetails.GetKey().GetFName(), MakeShareable(new FKeyDetails(KeyDetails)));
}

TSharedPtr<FKeyDetails> EKeys::GetKeyDetails(const FKey& Key)
{
  const TSharedPtr<FKeyDetails>* Found = GetKeyTable().Find(Key.GetFName());
  return Found ? *Found : TSharedPtr<FKeyDetails>();
}

void EKeys::GetAllKeys(TArray<FKey>& OutKeys)
{
  OutKeys.Reset();
  for (const auto& Pair : GetKeyTable())
  {
    OutKeys.Add(Pair.Value->GetKey());
  }
}
