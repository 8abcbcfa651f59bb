// UPlayerInput: the player's key state and the project's input mappings. Platform input arrives
// as key events and axis deltas; once a frame the controller runs its input components' bindings
// against the events and key state of that frame.
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Engine/EngineBaseTypes.h"
#include "InputCoreTypes.h"
#include "UObject/Object.h"

class UInputComponent;

struct FInputActionKeyMapping
{
  FName ActionName;
  FKey Key;
  bool bShift = false;
  bool bCtrl = false;
  bool bAlt = false;
};

struct FInputAxisKeyMapping
{
  FName AxisName;
  FKey Key;
  float Scale = 1.0f;
};

class UPlayerInput : public UObject
{
  GENERATED_BODY(UPlayerInput, UObject)

public:
  UPlayerInput() = default;

  TArray<FInputActionKeyMapping> ActionMappings;
  TArray<FInputAxisKeyMapping> AxisMappings;

  /** A key event from the platform; false when the key is not a known key. */
  bool InputKey(const FKey& Key, EInputEvent Event, float AmountDepressed = 1.0f);
  /** A movement of an axis key (the mouse); accumulates until the frame's processing. */
  bool InputAxis(const FKey& Key, float Delta);

  bool IsPressed(const FKey& Key) const;

  /** Runs the bindings of the stack (last component first: it may consume keys) against this
   *  frame's events and key state, then clears the frame's events and axis deltas. */
  void ProcessInputStack(const TArray<UInputComponent*>& InputStack, float DeltaTime);

private:
  struct FKeyState
  {
    bool bDown = false;
    /** Mouse movement of this frame. */
    float AxisDelta = 0.0f;
    /** Events of this frame, in arrival order. */
    TArray<EInputEvent> Events;
  };

  bool ModifiersMatch(bool bShift, bool bCtrl, bool bAlt) const;
  float KeyValue(const FKey& Key) const;

  TMap<FKey, FKeyState> KeyStates;
};
