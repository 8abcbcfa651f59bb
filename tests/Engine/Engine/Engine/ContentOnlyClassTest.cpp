// A class named only by content: the Blueprint's parent is found, made and played although no
// code of the suite names it.
#include "EngineTestClasses.h"

#include "Engine/World.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

namespace
{
// Finds a property by its reflected name, walking the class's fields of the requested property
// type. A property of another type is skipped, so null means either no such name or a different
// type.
template <class PropertyType>
const PropertyType* FindReflected(const UClass* Class, const char* Name)
{
  for (TFieldIterator<PropertyType> It(Class); It; ++It)
  {
    if (It->GetName() == FString(FromUtf8(Name)))
    {
      return *It;
    }
  }
  return nullptr;
}
}  // namespace

using FContentOnlyClassTest = FEngineFixture;

// Loads the Blueprint, inspects its native parent and spawns an actor from it. Everything about
// the parent goes through reflection, since its C++ type isn't declared here.
TEST_F(FContentOnlyClassTest, ABlueprintWhoseParentOnlyContentNamesLoadsAndPlays)
{
  UClass* Blueprint = StaticLoadClass(AActor::StaticClass(), nullptr, TEXT("/Game/Blueprints/BP_ContentOnly.BP_ContentOnly_C"));
  ASSERT_NE(Blueprint, nullptr);
  const UClass* Native = Blueprint->GetSuperClass();
  ASSERT_NE(Native, nullptr);
  EXPECT_EQ(ToUtf8(Native->GetPathName()), "/Script/EngineTest.ContentOnlyActor");
  EXPECT_TRUE(Native->IsChildOf(AActor::StaticClass()));

  const UIntProperty* Constructed = FindReflected<UIntProperty>(Native, "ConstructedValue");
  const UBoolProperty* BegunPlay = FindReflected<UBoolProperty>(Native, "bBegunPlay");
  // Both lookups are dereferenced below, so a missing property has to end the test here.
  ASSERT_TRUE(Constructed && BegunPlay);
  AActor* Actor = World()->SpawnActor(Blueprint);
  ASSERT_NE(Actor, nullptr);
  // The member's initialiser is 0 and only the constructor body sets 1123, so this value proves
  // that the body ran.
  EXPECT_EQ(Constructed->GetPropertyValue_InContainer(Actor), 1123) << "the native constructor ran";
  // Read right after the spawn without a Tick, so BeginPlay must have run as part of spawning.
  EXPECT_TRUE(BegunPlay->GetPropertyValue_InContainer(Actor)) << "the native BeginPlay ran";
}
