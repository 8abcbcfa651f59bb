// The kinds of input events bound to keys.
#pragma once

enum EInputEvent
{
  IE_Pressed = 0,
  IE_Released = 1,
  IE_Repeat = 2,
  IE_DoubleClick = 3,
  IE_Axis = 4,
  IE_MAX = 5,
};
