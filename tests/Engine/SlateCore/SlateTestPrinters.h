// GoogleTest printers for the Slate value types, so that failed comparisons show their values.
#pragma once

#include "SlateCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// GoogleTest finds these PrintTo overloads by argument-dependent lookup, so they have to stay in
// the global namespace beside the types they print. RectNear instead returns an assertion result,
// to be wrapped in EXPECT_TRUE, and writes both rectangles into its failure message.
inline void PrintTo(const FVector2D& Vector, std::ostream* Out)
{
  *Out << "(" << Vector.X << ", " << Vector.Y << ")";
}

inline void PrintTo(const FSlateRect& Rect, std::ostream* Out)
{
  *Out << "[" << Rect.Left << ", " << Rect.Top << " - " << Rect.Right << ", " << Rect.Bottom << "]";
}

inline void PrintTo(const FString& String, std::ostream* Out)
{
  *Out << '"' << ToUtf8(String) << '"';
}

inline void PrintTo(const FMargin& Margin, std::ostream* Out)
{
  *Out << "(" << Margin.Left << ", " << Margin.Top << ", " << Margin.Right << ", " << Margin.Bottom << ")";
}

/** Rectangles equal to within a hundredth of a unit (layouts that divide). */
inline ::testing::AssertionResult RectNear(const FSlateRect& Actual, const FSlateRect& Expected, float Tolerance = 0.01f)
{
  // Each edge is checked by itself and the limit is inclusive. With the default tolerance an edge
  // at 33.333 matches 33.34 (0.007 apart) but not 33.3 (0.033 apart).
  if (std::fabs(Actual.Left - Expected.Left) <= Tolerance && std::fabs(Actual.Top - Expected.Top) <= Tolerance &&
      std::fabs(Actual.Right - Expected.Right) <= Tolerance && std::fabs(Actual.Bottom - Expected.Bottom) <= Tolerance)
  {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got [" << Actual.Left << ", " << Actual.Top << " - " << Actual.Right << ", " << Actual.Bottom
                                       << "], expected [" << Expected.Left << ", " << Expected.Top << " - " << Expected.Right << ", "
                                       << Expected.Bottom << "]";
}
