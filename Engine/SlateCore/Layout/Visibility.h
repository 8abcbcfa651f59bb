// EVisibility: whether a widget takes layout space, is painted and is hit by the pointer.
//   Visible               space, painted, hit; its children may be hit
//   Collapsed             no space, not painted, not hit
//   Hidden                keeps its space, not painted, not hit (nor are its children)
//   HitTestInvisible      space, painted; neither it nor its children are hit
//   SelfHitTestInvisible  space, painted; it is not hit, its children may be
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"

struct EVisibility
{
  static const EVisibility Visible;
  static const EVisibility Collapsed;
  static const EVisibility Hidden;
  static const EVisibility HitTestInvisible;
  static const EVisibility SelfHitTestInvisible;
  /** Not a widget's visibility: the filter that accepts every visibility when arranging. */
  static const EVisibility All;

  constexpr EVisibility() : Value(EValue::Visible) {}

  bool operator==(const EVisibility& Other) const { return Value == Other.Value; }
  bool operator!=(const EVisibility& Other) const { return Value != Other.Value; }

  /** Painted: neither hidden nor collapsed. */
  bool IsVisible() const { return Value != EValue::Hidden && Value != EValue::Collapsed; }
  /** The widget itself can be hit by the pointer. */
  bool IsHitTestVisible() const { return Value == EValue::Visible; }
  /** Its children can be hit by the pointer. */
  bool AreChildrenHitTestVisible() const { return Value == EValue::Visible || Value == EValue::SelfHitTestInvisible; }

  FString ToString() const;

private:
  enum class EValue : uint8
  {
    Visible,
    Collapsed,
    Hidden,
    HitTestInvisible,
    SelfHitTestInvisible,
    All,
  };

  constexpr explicit EVisibility(EValue InValue) : Value(InValue) {}

  EValue Value;
};

inline const EVisibility EVisibility::Visible(EVisibility::EValue::Visible);
inline const EVisibility EVisibility::Collapsed(EVisibility::EValue::Collapsed);
inline const EVisibility EVisibility::Hidden(EVisibility::EValue::Hidden);
inline const EVisibility EVisibility::HitTestInvisible(EVisibility::EValue::HitTestInvisible);
inline const EVisibility EVisibility::SelfHitTestInvisible(EVisibility::EValue::SelfHitTestInvisible);
inline const EVisibility EVisibility::All(EVisibility::EValue::All);

inline FString EVisibility::ToString() const
{
  switch (Value)
  {
    case EValue::Visible: return FString(u"Visible");
    case EValue::Collapsed: return FString(u"Collapsed");
    case EValue::Hidden: return FString(u"Hidden");
    case EValue::HitTestInvisible: return FString(u"HitTestInvisible");
    case EValue::SelfHitTestInvisible: return FString(u"SelfHitTestInvisible");
    case EValue::All: return FString(u"All");
  }
  return FString();
}
