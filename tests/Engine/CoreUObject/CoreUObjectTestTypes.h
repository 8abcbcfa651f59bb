// Reflected classes and a struct of the test suite, declared with the macros the game uses, in
// the package "/Script/CoreUObjectTests". Their shapes follow the game's: components instanced by
// their owner, a character with visible and Blueprint-readable properties, a game mode whose
// constructor finds a Blueprint class, a plain manager object.
#pragma once

#include "CoreUObject.h"

/** A style record: not plain data (virtual destructor, strings), copied member by member. */
USTRUCT()
struct FTestStyle
{
  GENERATED_USTRUCT_BODY(FTestStyle)

  FTestStyle() { ++Constructions; }
  FTestStyle(const FTestStyle&) = default;
  FTestStyle& operator=(const FTestStyle&) = default;
  virtual ~FTestStyle() { ++Destructions; }

  UPROPERTY(EditAnywhere)
  FString Label;
  UPROPERTY(EditAnywhere)
  float Size = 1.0f;
  UPROPERTY(EditAnywhere)
  FName Brush;

  static int32 Constructions;
  static int32 Destructions;
};

/** A style deriving from another reflected struct. */
USTRUCT()
struct FTestDerivedStyle : public FTestStyle
{
  GENERATED_USTRUCT_BODY(FTestDerivedStyle, FTestStyle)

  UPROPERTY(EditAnywhere)
  int32 Depth = 0;
};

/** Like an engine component: instanced by the object that owns it. */
UCLASS(DefaultToInstanced)
class UTestComponent : public UObject
{
  GENERATED_BODY(UTestComponent, UObject)

public:
  UTestComponent() = default;
  int32 Value;
};

/** A character-like class: two default subobjects, visible and Blueprint-accessible values, a
 *  native function Blueprints call. */
UCLASS()
class ATestCharacter : public UObject
{
  GENERATED_BODY(ATestCharacter, UObject)

public:
  ATestCharacter(const FObjectInitializer& ObjectInitializer);

  UPROPERTY(VisibleDefaultsOnly)
  UTestComponent* Mesh;
  UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
  UTestComponent* Camera;
  UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
  float TurnRate;
  UPROPERTY(EditAnywhere, BlueprintReadWrite)
  float TimeTick;
  UPROPERTY(EditAnywhere, BlueprintReadWrite)
  int32 Count;
  UPROPERTY(EditAnywhere, BlueprintReadWrite)
  bool bFlag;
  UPROPERTY(EditAnywhere, BlueprintReadWrite)
  FString Label;
  UPROPERTY(EditAnywhere)
  FTestStyle Style;

  /** Not reflected; the constructor leaves it alone, so it reads as the object's zeroed memory. */
  float UntouchedSpeed;
  int32 ActivateCalls;

  UFUNCTION(BlueprintCallable)
  void Activate() { ++ActivateCalls; }

  void OnInput() { ++InputCalls; }
  int32 InputCalls;
};

/** An engine-like base: configuration "Game", transient, not placeable. */
UCLASS(config = Game, notplaceable, transient)
class ATestGameModeBase : public UObject
{
  GENERATED_BODY(ATestGameModeBase, UObject)

public:
  explicit ATestGameModeBase(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}
  TSubclassOf<ATestCharacter> CharacterClass;
};

/** A game mode: its constructor finds a Blueprint class once per process, as the game's does. */
UCLASS(config = Game)
class ATestGameMode : public ATestGameModeBase
{
  GENERATED_BODY(ATestGameMode, ATestGameModeBase)

public:
  ATestGameMode(const FObjectInitializer& ObjectInitializer);

  static int32 Constructions;
};

/** Counts its constructions; only its class default object is ever made. */
UCLASS()
class UTestCountedObject : public UObject
{
  GENERATED_BODY(UTestCountedObject, UObject)

public:
  UTestCountedObject() { ++Constructions; }

  static int32 Constructions;
};

/** A plain object of the game. */
UCLASS()
class UTestManager : public UObject
{
  GENERATED_BODY(UTestManager, UObject)

public:
  UTestManager() { ++Constructions; }

  static int32 Constructions;
};

/** Runs three constructor finders: a missing asset, a class of the wrong kind, a found object. */
UCLASS()
class UTestFinderProbe : public UObject
{
  GENERATED_BODY(UTestFinderProbe, UObject)

public:
  UTestFinderProbe(const FObjectInitializer& ObjectInitializer);

  UClass* MissingClass;
  UClass* WrongClass;
  UObject* FoundObject;
};
