// Placing one child inside the space its slot gives it, along one axis: padding first, then the
// slot's alignment. A child is never larger than the space left after the padding.
#pragma once

#include "Layout/Margin.h"
#include "Math/MathUtility.h"
#include "Types/SlateEnums.h"

struct AlignmentArrangeResult
{
  AlignmentArrangeResult(float InOffset, float InSize) : Offset(InOffset), Size(InSize) {}

  float Offset;
  float Size;
};

namespace ArrangeUtils
{
enum class EAlign : uint8
{
  Fill,
  Start,
  Center,
  End,
};

inline EAlign ToAlign(EHorizontalAlignment Alignment)
{
  switch (Alignment)
  {
    case HAlign_Left: return EAlign::Start;
    case HAlign_Center: return EAlign::Center;
    case HAlign_Right: return EAlign::End;
    default: return EAlign::Fill;
  }
}

inline EAlign ToAlign(EVerticalAlignment Alignment)
{
  switch (Alignment)
  {
    case VAlign_Top: return EAlign::Start;
    case VAlign_Center: return EAlign::Center;
    case VAlign_Bottom: return EAlign::End;
    default: return EAlign::Fill;
  }
}

inline AlignmentArrangeResult Align(float AllottedSize, float ChildDesiredSize, float MarginPre, float MarginPost, EAlign Alignment)
{
  const float Available = FMath::Max(0.0f, AllottedSize - MarginPre - MarginPost);
  if (Alignment == EAlign::Fill)
  {
    return AlignmentArrangeResult(MarginPre, Available);
  }
  const float ChildSize = FMath::Clamp(ChildDesiredSize, 0.0f, Available);
  switch (Alignment)
  {
    case EAlign::Center: return AlignmentArrangeResult(MarginPre + (Available - ChildSize) * 0.5f, ChildSize);
    case EAlign::End: return AlignmentArrangeResult(AllottedSize - MarginPost - ChildSize, ChildSize);
    default: return AlignmentArrangeResult(MarginPre, ChildSize);
  }
}
}  // namespace ArrangeUtils

/** Horizontal placement of a child of the given desired width. */
inline AlignmentArrangeResult AlignChildHorizontally(float AllottedWidth, float ChildDesiredWidth, const FMargin& Padding,
                                                     EHorizontalAlignment Alignment)
{
  return ArrangeUtils::Align(AllottedWidth, ChildDesiredWidth, Padding.Left, Padding.Right, ArrangeUtils::ToAlign(Alignment));
}

/** Vertical placement of a child of the given desired height. */
inline AlignmentArrangeResult AlignChildVertically(float AllottedHeight, float ChildDesiredHeight, const FMargin& Padding,
                                                   EVerticalAlignment Alignment)
{
  return ArrangeUtils::Align(AllottedHeight, ChildDesiredHeight, Padding.Top, Padding.Bottom, ArrangeUtils::ToAlign(Alignment));
}
