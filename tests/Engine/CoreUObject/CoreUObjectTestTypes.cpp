/*
 * Defines the suite's counters, constructors and reflection registrations. The constructors create
 * default subobjects or run the class finders and keep the results in members that the tests read
 * back. The registration blocks repeat the header's specifiers by hand, so a change to a
 * declaration must be made in both places.
 */
#include "CoreUObjectTestTypes.h"

int32 FTestStyle::Constructions = 0;
int32 FTestStyle::Destructions = 0;
int32 ATestGameMode::Constructions = 0;
int32 UTestManager::Constructions = 0;
int32 UTestCountedObject::Constructions = 0;

ATestCharacter::ATestCharacter(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
  // Mesh is created before Camera, and the object test expects the inner objects in that order.
  Mesh = CreateDefaultSubobject<UTestComponent>(TEXT("CharacterMesh"));
  Camera = ObjectInitializer.CreateDefaultSubobject<UTestComponent>(this, TEXT("Camera"));
  // The members not assigned here are expected to read zero, because the object's memory is zeroed
  // before the constructor runs.
  TurnRate = 45.0f;
}

ATestGameMode::ATestGameMode(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
  ++Constructions;
  // Being a function-local static, the finder runs on the first construction and later
  // constructions reuse its Class. It has to sit inside the constructor, since finders abort
  // elsewhere.
  static ConstructorHelpers::FClassFinder<ATestCharacter> CharacterBPClass(TEXT("/Game/Blueprints/BP_TestCharacter"));
  if (CharacterBPClass.Class != nullptr)
  {
    CharacterClass = CharacterBPClass.Class;
  }
}

UTestFinderProbe::UTestFinderProbe(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
  // These finders are not static, so each probe repeats the lookups and logs the failures again.
  ConstructorHelpers::FClassFinder<ATestCharacter> Missing(TEXT("/Game/Blueprints/BP_Missing"));
  MissingClass = Missing.Class;
  // The asset exists, but its class derives from ATestCharacter and not from UTestComponent, so
  // the result is null.
  ConstructorHelpers::FClassFinder<UTestComponent> Wrong(TEXT("/Game/Blueprints/BP_TestCharacter"));
  WrongClass = Wrong.Class;
  ConstructorHelpers::FObjectFinder<UClass> Found(TEXT("Class'/Game/Blueprints/BP_TestCharacter.BP_TestCharacter_C'"));
  FoundObject = Found.Object;
}

// What the reflection tool would generate for these declarations.

IMPLEMENT_USTRUCT(FTestStyle, "/Script/CoreUObjectTests")
{
  REFLECT_PROPERTY(Label, EditAnywhere);
  REFLECT_PROPERTY(Size, EditAnywhere);
  REFLECT_PROPERTY(Brush, EditAnywhere);
}

IMPLEMENT_USTRUCT(FTestDerivedStyle, "/Script/CoreUObjectTests")
{
  REFLECT_PROPERTY(Depth, EditAnywhere);
}

IMPLEMENT_UCLASS(UTestComponent, "/Script/CoreUObjectTests", CLASS_DefaultToInstanced | CLASS_RequiredAPI) {}

IMPLEMENT_UCLASS(ATestCharacter, "/Script/CoreUObjectTests", CLASS_RequiredAPI)
{
  // The order of these lines is the order that field iteration returns, and tests index into it:
  // Mesh is 0, Style is 7.
  REFLECT_PROPERTY(Mesh, VisibleDefaultsOnly);
  REFLECT_PROPERTY(Camera, VisibleAnywhere, BlueprintReadOnly);
  REFLECT_PROPERTY(TurnRate, VisibleAnywhere, BlueprintReadOnly);
  REFLECT_PROPERTY(TimeTick, EditAnywhere, BlueprintReadWrite);
  REFLECT_PROPERTY(Count, EditAnywhere, BlueprintReadWrite);
  REFLECT_PROPERTY(bFlag, EditAnywhere, BlueprintReadWrite);
  REFLECT_PROPERTY(Label, EditAnywhere, BlueprintReadWrite);
  REFLECT_PROPERTY(Style, EditAnywhere);
  REFLECT_FUNCTION(Activate, BlueprintCallable);
}

IMPLEMENT_UCLASS(ATestGameModeBase, "/Script/CoreUObjectTests",
                 CLASS_Config | CLASS_Transient | CLASS_NotPlaceable | CLASS_HasInstancedReference | CLASS_RequiredAPI)
{
  REFLECT_CONFIG(Game);
}

IMPLEMENT_UCLASS(ATestGameMode, "/Script/CoreUObjectTests", CLASS_RequiredAPI)
{
  REFLECT_CONFIG(Game);
}

IMPLEMENT_UCLASS(UTestManager, "/Script/CoreUObjectTests", CLASS_RequiredAPI) {}

IMPLEMENT_UCLASS(UTestFinderProbe, "/Script/CoreUObjectTests", CLASS_RequiredAPI) {}

IMPLEMENT_UCLASS(UTestCountedObject, "/Script/CoreUObjectTests", CLASS_RequiredAPI) {}
