// Small value types of the layout: an optional size (a box's overrides) and the size rule of a
// box-panel slot (as wide as its content, or a share of the space left).
#pragma once

#include "Misc/Attribute.h"

struct FOptionalSize
{
  /** Not set. */
  FOptionalSize() = default;
  FOptionalSize(float InSize) : Size(InSize) {}

  bool IsSet() const { return Size != Unspecified; }
  float Get() const { return Size; }

  bool operator==(const FOptionalSize& Other) const { return Size == Other.Size; }

private:
  static constexpr float Unspecified = -1.0f;
  float Size = Unspecified;
};

struct FSizeParam
{
  enum ESizeRule
  {
    SizeRule_Auto,
    SizeRule_Stretch,
  };

  FSizeParam(ESizeRule InSizeRule, const TAttribute<float>& InValue) : SizeRule(InSizeRule), Value(InValue) {}

  ESizeRule SizeRule;
  /** For a stretching slot: its share of the space left, relative to the other stretching slots. */
  TAttribute<float> Value;
};

struct FAuto : public FSizeParam
{
  FAuto() : FSizeParam(SizeRule_Auto, 0.0f) {}
};

struct FStretch : public FSizeParam
{
  FStretch(const TAttribute<float>& StretchAmount = 1.0f) : FSizeParam(SizeRule_Stretch, StretchAmount) {}
};
