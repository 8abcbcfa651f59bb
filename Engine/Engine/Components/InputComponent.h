// UInputComponent: the input bindings of an actor: actions (mapped names, pressed or released),
// axes (mapped names, a value every frame) and keys (a key itself, pressed or released). A player
// controller runs the bindings of its own component and of its pawn's each frame.
#pragma once

#include "Components/ActorComponent.h"
#include "Containers/Array.h"
#include "Delegates/Delegate.h"
#include "Engine/EngineBaseTypes.h"
#include "InputCoreTypes.h"

DECLARE_DELEGATE(FInputActionHandlerSignature);
DECLARE_DELEGATE_OneParam(FInputAxisHandlerSignature, float);

struct FInputActionBinding
{
  FName ActionName;
  EInputEvent KeyEvent = IE_Pressed;
  /** A bound action takes its keys' events away from the components below. */
  bool bConsumeInput = true;
  FInputActionHandlerSignature ActionDelegate;
};

struct FInputKeyBinding
{
  FKey Key;
  EInputEvent KeyEvent = IE_Pressed;
  bool bConsumeInput = true;
  FInputActionHandlerSignature KeyDelegate;
};

struct FInputAxisBinding
{
  FName AxisName;
  bool bConsumeInput = true;
  /** The value the handler received last frame. */
  float AxisValue = 0.0f;
  FInputAxisHandlerSignature AxisDelegate;
};

/** A key with modifier requirements, as the engine's key bindings take it. */
struct FInputChord
{
  FInputChord() = default;
  FInputChord(const FKey& InKey, bool bInShift = false, bool bInCtrl = false, bool bInAlt = false)
      : Key(InKey), bShift(bInShift), bCtrl(bInCtrl), bAlt(bInAlt)
  {
  }
  FKey Key;
  bool bShift = false;
  bool bCtrl = false;
  bool bAlt = false;
};

class UInputComponent : public UActorComponent
{
  GENERATED_BODY(UInputComponent, UActorComponent)

public:
  UInputComponent() = default;

  template <class UserClass>
  FInputActionBinding& BindAction(FName ActionName, EInputEvent KeyEvent, UserClass* Object,
                                  typename FInputActionHandlerSignature::template TMethodPtr<UserClass> Func)
  {
    FInputActionBinding Binding;
    Binding.ActionName = ActionName;
    Binding.KeyEvent = KeyEvent;
    Binding.ActionDelegate.BindUObject(Object, Func);
    return ActionBindings[ActionBindings.Add(std::move(Binding))];
  }

  template <class UserClass>
  FInputAxisBinding& BindAxis(FName AxisName, UserClass* Object,
                              typename FInputAxisHandlerSignature::template TMethodPtr<UserClass> Func)
  {
    FInputAxisBinding Binding;
    Binding.AxisName = AxisName;
    Binding.AxisDelegate.BindUObject(Object, Func);
    return AxisBindings[AxisBindings.Add(std::move(Binding))];
  }

  template <class UserClass>
  FInputKeyBinding& BindKey(const FInputChord& Chord, EInputEvent KeyEvent, UserClass* Object,
                            typename FInputActionHandlerSignature::template TMethodPtr<UserClass> Func)
  {
    FInputKeyBinding Binding;
    Binding.Key = Chord.Key;
    Binding.KeyEvent = KeyEvent;
    Binding.KeyDelegate.BindUObject(Object, Func);
    return KeyBindings[KeyBindings.Add(std::move(Binding))];
  }
  template <class UserClass>
  FInputKeyBinding& BindKey(const FKey& Key, EInputEvent KeyEvent, UserClass* Object,
                            typename FInputActionHandlerSignature::template TMethodPtr<UserClass> Func)
  {
    return BindKey(FInputChord(Key), KeyEvent, Object, Func);
  }

  void ClearActionBindings() { ActionBindings.Reset(); }
  void ClearAxisBindings() { AxisBindings.Reset(); }

  /** The last value the axis binding of that name received; 0 when there is none. */
  float GetAxisValue(FName AxisName) const;

  TArray<FInputActionBinding> ActionBindings;
  TArray<FInputKeyBinding> KeyBindings;
  TArray<FInputAxisBinding> AxisBindings;
};
