// Enumerations shared by the layout, the widgets and their events.
#pragma once

#include "HAL/Platform.h"

enum EHorizontalAlignment : uint8
{
  HAlign_Fill,
  HAlign_Left,
  HAlign_Center,
  HAlign_Right,
};

enum EVerticalAlignment : uint8
{
  VAlign_Fill,
  VAlign_Top,
  VAlign_Center,
  VAlign_Bottom,
};

enum EOrientation : uint8
{
  Orient_Horizontal,
  Orient_Vertical,
};

/** How a selection was made. */
namespace ESelectInfo
{
enum Type : uint8
{
  OnKeyPress,
  OnNavigation,
  OnMouseClick,
  Direct,
};
}

/** Why a text was committed. */
namespace ETextCommit
{
enum Type : uint8
{
  Default,
  OnEnter,
  OnUserMovedFocus,
  OnCleared,
};
}

/** Why keyboard focus moved. */
enum class EFocusCause : uint8
{
  Mouse,
  Navigation,
  SetDirectly,
  Cleared,
  OtherWidgetLostFocus,
  WindowActivate,
};

/** What a widget's active timer asks for after it ran. */
enum class EActiveTimerReturnType : uint8
{
  Stop,
  Continue,
};
