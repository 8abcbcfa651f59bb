// GoogleTest printers for the Core types, so that failures show readable values.
#pragma once

#include "Core.h"

#include <ostream>

// GoogleTest calls PrintTo unqualified and finds these overloads through the namespace of the
// argument, so they stand at global scope beside the types. They are inline because several test
// sources include this header.
inline void PrintTo(const FString& String, std::ostream* Out)
{
  *Out << '"' << ToUtf8(String) << '"';
}

inline void PrintTo(const FName& Name, std::ostream* Out)
{
  *Out << "FName(" << ToUtf8(Name.ToString()) << ')';
}

inline void PrintTo(const FVector& V, std::ostream* Out)
{
  *Out << '(' << V.X << ", " << V.Y << ", " << V.Z << ')';
}

inline void PrintTo(const FRotator& R, std::ostream* Out)
{
  *Out << "(P=" << R.Pitch << " Y=" << R.Yaw << " R=" << R.Roll << ')';
}

inline void PrintTo(const FColor& C, std::ostream* Out)
{
  *Out << ToUtf8(C.ToString());
}

inline void PrintTo(const FLinearColor& C, std::ostream* Out)
{
  *Out << ToUtf8(C.ToString());
}
