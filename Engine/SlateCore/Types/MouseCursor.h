// The pointer shapes a widget can ask for while the pointer is over it.
#pragma once

#include "HAL/Platform.h"

namespace EMouseCursor
{
enum Type : uint8
{
  None,
  Default,
  TextEditBeam,
  ResizeLeftRight,
  ResizeUpDown,
  ResizeSouthEast,
  ResizeSouthWest,
  CardinalCross,
  Crosshairs,
  Hand,
  GrabHand,
  GrabHandClosed,
  SlashedCircle,
  EyeDropper,
};
}
