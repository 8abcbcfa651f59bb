// GoogleTest printers for the Slate value types, so that failed comparisons show their values.
#pragma once

#include "SlateCore.h"

#include <ostream>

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
