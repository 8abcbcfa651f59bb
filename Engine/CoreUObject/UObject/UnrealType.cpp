// The property classes.
#include "UObject/UnrealType.h"

#include "UObject/CompiledIn.h"

// This block and those below follow one pattern: each puts a property class in /Script/CoreUObject
// and gives it the cast flag that carries its own name.
IMPLEMENT_UCLASS(UProperty, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UProperty);
}

IMPLEMENT_UCLASS(UNumericProperty, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UNumericProperty);
}

IMPLEMENT_UCLASS(UFloatProperty, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UFloatProperty);
}

IMPLEMENT_UCLASS(UIntProperty, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UIntProperty);
}

IMPLEMENT_UCLASS(UBoolProperty, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UBoolProperty);
}

IMPLEMENT_UCLASS(UStrProperty, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UStrProperty);
}

IMPLEMENT_UCLASS(UNameProperty, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UNameProperty);
}

IMPLEMENT_UCLASS(UObjectPropertyBase, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UObjectPropertyBase);
}

IMPLEMENT_UCLASS(UObjectProperty, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UObjectProperty);
}

IMPLEMENT_UCLASS(UStructProperty, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UStructProperty);
}

// No prefix is added to the class name, unlike the F a struct gets; without a PropertyClass the
// result is "Object*".
FString UObjectProperty::GetCPPType() const
{
  return (PropertyClass ? PropertyClass->GetName() : FString(TEXT("Object"))) + TEXT("*");
}

// Field.ObjectClass is called to obtain the class, so it is tested first; a property without a
// class matches nothing. With PropertyClass UNumericProperty, a UFloatProperty pointer matches, a
// UProperty pointer does not.
bool UObjectProperty::MatchesParmField(const FParmsField& Field) const
{
  // The block's pointer type must be the parameter's class or a class deriving from it.
  return Field.Kind == EPropertyKind::Object && Field.ObjectClass && PropertyClass &&
         Field.ObjectClass()->IsChildOf(PropertyClass);
}

// A struct named GlobalStyle gives "FGlobalStyle"; an unset Struct gives "FStruct".
FString UStructProperty::GetCPPType() const
{
  return TEXT("F") + (Struct ? Struct->GetName() : FString(TEXT("Struct")));
}
