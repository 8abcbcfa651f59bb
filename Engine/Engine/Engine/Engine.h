// UEngine and GEngine: the running game. It owns the game world and the game viewport, runs one
// frame at a time (the frame's delta fixed at 1/FixedFrameRate while bUseFixedFrameRate is on),
// performs level travel between frames and keeps the on-screen debug messages.
//
// One frame (Tick) runs the fixed list of stages FrameStages, whatever order the modules set up
// theirs in: the pending level travel; game-thread tasks (HTTP completions and other posted work);
// the world tick (players' input, actors, pawn); the user interface's tick (widgets, active
// timers); the render (set by the renderer); expiry of on-screen messages.
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "UObject/Object.h"

#include <functional>

class UGameUserSettings;
class UGameViewportClient;
class UWorld;

/** One on-screen debug message. */
struct FOnScreenMessage
{
  /** -1 for a message of its own; otherwise the key it replaces its predecessor under. */
  int32 Key = -1;
  FString Text;
  FColor DisplayColor;
  /** Seconds it stays in all. */
  float TimeToDisplay = 0.0f;
  /** Seconds left. */
  float CurrentTimeDisplayed = 0.0f;
  FVector2D TextScale = FVector2D(1.0f, 1.0f);
};

/** The stages of one frame, in the order Tick runs them. */
enum class EFrameStage : uint8
{
  LevelTravel,
  GameThreadTasks,
  WorldTick,
  SlateTick,
  Render,
  OnScreenMessages,
};

inline constexpr EFrameStage FrameStages[] = {EFrameStage::LevelTravel, EFrameStage::GameThreadTasks,
                                              EFrameStage::WorldTick,   EFrameStage::SlateTick,
                                              EFrameStage::Render,      EFrameStage::OnScreenMessages};

class UEngine : public UObject
{
  GENERATED_BODY(UEngine, UObject)

public:
  UEngine();

  /** Frame rate of the fixed delta. */
  float FixedFrameRate = 30.0f;
  /** Each frame's delta is 1/FixedFrameRate (whatever time passed) while on. */
  bool bUseFixedFrameRate = false;
  UGameViewportClient* GameViewport = nullptr;

  /** Makes the game viewport (SizeX by SizeY pixels) and, while a user interface application
   *  runs, its window; from now on each frame ticks the user interface; reads the project settings
   *  and opens the start level. False when the start level does not load. */
  bool Start(int32 SizeX = 1280, int32 SizeY = 720);
  /** Ends play of the world and destroys it; removes the viewport's window; frames no longer tick
   *  the user interface. */
  void Shutdown();

  /** One frame; RealDeltaSeconds is the time that passed since the previous frame. Advances the
   *  application clock by the frame's delta. */
  void Tick(float RealDeltaSeconds);
  /** The delta a frame with that much real time gets. */
  float GetFrameDelta(float RealDeltaSeconds) const;

  /** The world being played. */
  UWorld* GetGameWorld() const { return GameWorld; }

  /** Opens the level now: the old world ends play and is destroyed, then the new one loads and
   *  begins play. The level is a "/Game/..." path or a map name looked up in the content folder.
   *  On failure the old world stays. */
  bool LoadMap(const FString& LevelName);
  /** Opens the level at the start of the next frame (what the game's OpenLevel asks for). */
  void SetClientTravel(const FString& LevelName);
  bool HasPendingTravel() const { return !PendingTravel.IsEmpty(); }

  /** Adds a message shown for TimeToDisplay seconds; a key other than -1 replaces the message
   *  under that key. Messages are kept even while display is off, so that they appear when it is
   *  switched on. */
  void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage,
                               bool bNewerOnTop = true, const FVector2D& TextScale = FVector2D(1.0f, 1.0f));
  /** The messages in display order (newest first). */
  TArray<FOnScreenMessage> GetOnScreenMessages() const;
  void ClearOnScreenDebugMessages();
  bool bEnableOnScreenDebugMessages = true;
  void EnableOnScreenDebugMessages(bool bEnable) { bEnableOnScreenDebugMessages = bEnable; }
  /** Whether messages are drawn now. */
  bool AreOnScreenDebugMessagesEnabled() const { return bEnableOnScreenDebugMessages; }

  UGameUserSettings* GetGameUserSettings();

  /** What the frame's Render stage runs (the renderer sets its drawing here); replaces the one set
   *  before. An empty function leaves the stage empty. */
  void SetRenderStage(std::function<void(float)> InRenderStage);

private:
  void RunFrameStage(EFrameStage Stage, float DeltaSeconds);
  void TearDownWorld();
  void TickOnScreenMessages(float DeltaSeconds);

  UWorld* GameWorld = nullptr;
  UGameUserSettings* GameUserSettings = nullptr;
  FString PendingTravel;
  /** Messages of their own (key -1), newest last. */
  TArray<FOnScreenMessage> PriorityScreenMessages;
  /** Keyed messages, in the order their keys were first used. */
  TArray<FOnScreenMessage> KeyedScreenMessages;
  bool bTickSlate = false;
  std::function<void(float)> RenderStage;
};

/** The engine of the running program; null until one is made. */
extern UEngine* GEngine;
