/*
 * Looks up an axis's stored value by name.
 */
#include "Components/InputComponent.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UInputComponent, "/Script/Engine", CLASS_None) {}

float UInputComponent::GetAxisValue(FName AxisName) const
{
  for (const FInputAxisBinding& Binding : AxisBindings)
  {
    // When several bindings share the name, the first added answers.
    if (Binding.AxisName == AxisName)
    {
      return Binding.AxisValue;
    }
  }
  return 0.0f;
}
