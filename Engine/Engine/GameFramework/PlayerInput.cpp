/*
 * Buffers key events and axis movement between frames, then matches them against the bindings of a
 * stack of input components. InputKey and InputAxis only record into KeyStates; ProcessInputStack
 * collects the matching delegates, runs action calls before axis calls, and clears the per-frame
 * data. Whether a key is down outlasts the frame, so a held key keeps feeding its axes without new
 * events.
 */
#include "GameFramework/PlayerInput.h"

#include "Components/InputComponent.h"
#include "Containers/Set.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UPlayerInput, "/Script/Engine", CLASS_None) {}

bool UPlayerInput::InputKey(const FKey& Key, EInputEvent Event, float)
{
  if (!Key.IsValid())
  {
    return false;
  }
  FKeyState& State = KeyStates.FindOrAdd(Key);
  if (Event == IE_Pressed)
  {
    State.bDown = true;
  }
  else if (Event == IE_Released)
  {
    State.bDown = false;
  }
  // Every event is queued, so a press and release within one frame both reach their bindings
  // although the key ends up not down. Other event types leave bDown unchanged.
  State.Events.Add(Event);
  return true;
}

bool UPlayerInput::InputAxis(const FKey& Key, float Delta)
{
  if (!Key.IsValid())
  {
    return false;
  }
  KeyStates.FindOrAdd(Key).AxisDelta += Delta;
  return true;
}

bool UPlayerInput::IsPressed(const FKey& Key) const
{
  const FKeyState* State = KeyStates.Find(Key);
  return State && State->bDown;
}

bool UPlayerInput::ModifiersMatch(bool bShift, bool bCtrl, bool bAlt) const
{
  const bool bShiftDown = IsPressed(EKeys::LeftShift) || IsPressed(EKeys::RightShift);
  const bool bCtrlDown = IsPressed(EKeys::LeftControl) || IsPressed(EKeys::RightControl);
  const bool bAltDown = IsPressed(EKeys::LeftAlt) || IsPressed(EKeys::RightAlt);
  // Only required modifiers are tested; extra ones held down do not prevent a match.
  return (!bShift || bShiftDown) && (!bCtrl || bCtrlDown) && (!bAlt || bAltDown);
}

float UPlayerInput::KeyValue(const FKey& Key) const
{
  const FKeyState* State = KeyStates.Find(Key);
  if (!State)
  {
    return 0.0f;
  }
  // Float axes give the movement summed over the frame; other keys give 1 while down, else 0.
  return Key.IsFloatAxis() ? State->AxisDelta : (State->bDown ? 1.0f : 0.0f);
}

void UPlayerInput::ProcessInputStack(const TArray<UInputComponent*>& InputStack, float)
{
  // Handlers run after the walk, so a handler that changes bindings or destroys actors does not
  // disturb it; the delegates hold their objects weakly.
  TArray<FInputActionHandlerSignature> ActionCalls;
  TArray<TPair<FInputAxisHandlerSignature, float>> AxisCalls;
  TSet<FKey> ConsumedKeys;
  TSet<FName> ConsumedAxes;

  for (int32 StackIndex = InputStack.Num() - 1; StackIndex >= 0; --StackIndex)
  {
    UInputComponent* Component = InputStack[StackIndex];
    if (!IsValid(Component))
    {
      continue;
    }
    // Keys consumed by this component are held back until its bindings are done, so two of its
    // bindings on one key both fire and only components further down lose the key.
    TSet<FKey> ConsumedHere;
    for (const FInputKeyBinding& Binding : Component->KeyBindings)
    {
      const FKeyState* State = KeyStates.Find(Binding.Key);
      if (!State || ConsumedKeys.Contains(Binding.Key) || !State->Events.Contains(Binding.KeyEvent))
      {
        continue;
      }
      // One call per matching event: two presses in a frame call the delegate twice.
      for (const EInputEvent Event : State->Events)
      {
        if (Event == Binding.KeyEvent)
        {
          ActionCalls.Add(Binding.KeyDelegate);
        }
      }
      if (Binding.bConsumeInput)
      {
        ConsumedHere.Add(Binding.Key);
      }
    }
    for (const FInputActionBinding& Binding : Component->ActionBindings)
    {
      for (const FInputActionKeyMapping& Mapping : ActionMappings)
      {
        if (Mapping.ActionName != Binding.ActionName || ConsumedKeys.Contains(Mapping.Key))
        {
          continue;
        }
        const FKeyState* State = KeyStates.Find(Mapping.Key);
        if (!State || !ModifiersMatch(Mapping.bShift, Mapping.bCtrl, Mapping.bAlt))
        {
          continue;
        }
        for (const EInputEvent Event : State->Events)
        {
          if (Event == Binding.KeyEvent)
          {
            ActionCalls.Add(Binding.ActionDelegate);
          }
        }
        if (Binding.bConsumeInput && State->Events.Contains(Binding.KeyEvent))
        {
          ConsumedHere.Add(Mapping.Key);
        }
      }
    }
    for (FInputAxisBinding& Binding : Component->AxisBindings)
    {
      if (ConsumedAxes.Contains(Binding.AxisName))
      {
        // Reset so that code reading AxisValue does not see an old value; the delegate is not
        // called.
        Binding.AxisValue = 0.0f;
        continue;
      }
      float Value = 0.0f;
      for (const FInputAxisKeyMapping& Mapping : AxisMappings)
      {
        if (Mapping.AxisName == Binding.AxisName && !ConsumedKeys.Contains(Mapping.Key))
        {
          // Mappings add up: with one key at scale 1 and another at -1, holding both gives 0.
          Value += KeyValue(Mapping.Key) * Mapping.Scale;
        }
      }
      Binding.AxisValue = Value;
      // Queued even when the value is 0, so axis handlers run every frame and notice when input
      // stops.
      AxisCalls.Add(TPair<FInputAxisHandlerSignature, float>(Binding.AxisDelegate, Value));
      if (Binding.bConsumeInput)
      {
        // Unlike keys, an axis is consumed at once, which also affects later bindings of the same
        // name in this component.
        ConsumedAxes.Add(Binding.AxisName);
      }
    }
    for (const FKey& Key : ConsumedHere)
    {
      ConsumedKeys.Add(Key);
    }
  }

  for (const FInputActionHandlerSignature& Call : ActionCalls)
  {
    Call.ExecuteIfBound();
  }
  for (const TPair<FInputAxisHandlerSignature, float>& Call : AxisCalls)
  {
    Call.Key.ExecuteIfBound(Call.Value);
  }

  // Runs after the handlers, which can therefore still query this frame's state. Entries and their
  // bDown flags stay.
  for (auto It = KeyStates.CreateIterator(); It; ++It)
  {
    It.Value().Events.Reset();
    It.Value().AxisDelta = 0.0f;
  }
}
