// FApp: the application's name and its clock. The engine loop sets the current time and the
// frame's delta time once a frame (a headless run or a test advances them explicitly), so
// everything that reads them in one frame sees the same time.
#pragma once

#include "HAL/Platform.h"

class FApp
{
public:
  static const TCHAR* GetGameName();
  // The text is copied; a pointer that GetGameName returned before stays valid until this call.
  static void SetGameName(const TCHAR* InGameName);

  // Seconds of the application clock at the current frame.
  static double GetCurrentTime();
  static void SetCurrentTime(double Seconds);
  // Seconds between the previous frame and this one.
  static double GetDeltaTime();
  static void SetDeltaTime(double Seconds);
};
