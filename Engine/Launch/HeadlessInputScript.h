// FHeadlessInputScript: timed input for a run without a person at the keyboard. One event a line,
// the time in seconds of the application clock first; '#' starts a comment:
//
//   0.5  keydown W                   a key pressed (EKeys names: W, SpaceBar, Escape, ...)
//   2.5  keyup W
//   3.0  mousemove 320 180           the pointer moves there (viewport pixels)
//   3.1  mousedown LeftMouseButton 320 180
//   3.2  mouseup LeftMouseButton 320 180
//   3.3  wheel 320 180 -1            the wheel turns by that much over the point
//   3.4  type 12.5                   the rest of the line typed, character by character
//   4.0  console HighResShot 640x360 the rest of the line run as a console command
//
// Events play in time order (lines of one time in file order) once the clock reaches their time.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "InputCoreTypes.h"
#include "Math/Vector2D.h"

struct FScriptedInputEvent
{
  enum class EKind : uint8
  {
    KeyDown,
    KeyUp,
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    Type,
    Console,
  };

  double Time = 0.0;
  EKind Kind = EKind::Console;
  FKey Key;
  FVector2D Position = FVector2D(0.0f, 0.0f);
  float WheelDelta = 0.0f;
  /** The typed text or the console command. */
  FString Text;
};

/** Where the played events go: the application's routing and the game's console. */
class IScriptedInputTarget
{
public:
  virtual ~IScriptedInputTarget() = default;
  virtual void Play(const FScriptedInputEvent& Event) = 0;
};

class FHeadlessInputScript
{
public:
  /** Parses a script. False, with OutError naming the line and the fault, for a line that is
   *  not an event; nothing is kept then. */
  bool Parse(const FString& Text, FString& OutError);
  /** Reads and parses the file; a file that cannot be read is an error as well. */
  bool LoadFile(const FString& Filename, FString& OutError);

  /** Plays every event due at the time Now and not played yet. */
  void PlayUntil(double Now, IScriptedInputTarget& Target);
  /** Every event has been played. */
  bool IsFinished() const { return Next >= Events.Num(); }
  /** The time of the last event; 0 for an empty script. */
  double GetEndTime() const { return Events.Num() > 0 ? Events.Last().Time : 0.0; }
  const TArray<FScriptedInputEvent>& GetEvents() const { return Events; }

private:
  TArray<FScriptedInputEvent> Events;
  int32 Next = 0;
};
