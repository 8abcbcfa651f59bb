// Blueprint classes from the suite's content folder: a class asset derives from a native class,
// declares script functions that FindFunction finds up the chain, and is loaded once per path.
#include "CoreUObjectTestEnvironment.h"
#include "CoreUObjectTestTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Utf8(const FString& Text)
{
  return ToUtf8(Text);
}

// Loads the class by its full object path, where the generated class carries the suffix _C.
// Repeated calls yield the same pointer, so the tests use this as the reference to compare other
// lookups with.
UClass* LoadTestCharacterClass()
{
  return LoadClass<ATestCharacter>(nullptr, TEXT("/Game/Blueprints/BP_TestCharacter.BP_TestCharacter_C"));
}
}  // namespace

TEST(BlueprintGeneratedClass, ClassAssetDerivesFromItsNativeParent)
{
  UClass* Class = LoadTestCharacterClass();
  ASSERT_NE(Class, nullptr);
  EXPECT_TRUE(Class->IsA<UBlueprintGeneratedClass>());
  EXPECT_TRUE(Class->IsChildOf<ATestCharacter>());
  EXPECT_EQ(Class->GetSuperClass(), ATestCharacter::StaticClass());
  EXPECT_EQ(Utf8(Class->GetPathName()), "/Game/Blueprints/BP_TestCharacter.BP_TestCharacter_C");
  EXPECT_TRUE(Class->HasAllClassFlags(CLASS_CompiledFromBlueprint | CLASS_Constructed));
  // The native flag must not be passed down from the parent, although the parent is a native
  // class.
  EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Native));
  // The asset takes its configuration name from the native parent.
  EXPECT_EQ(Class->GetConfigName(), ATestCharacter::StaticClass()->GetConfigName());

  // Loaded once per path: the same class however it is named.
  EXPECT_EQ(LoadTestCharacterClass(), Class);
  // The quoted form with a leading class name is the text form of an object reference; it has to
  // resolve to the class already loaded.
  EXPECT_EQ(LoadObject<UClass>(nullptr, TEXT("Class'/Game/Blueprints/BP_TestCharacter.BP_TestCharacter_C'")), Class);

  // Its objects are built by the native constructor and are of the Blueprint class.
  ATestCharacter* Instance = NewObject<ATestCharacter>(nullptr, Class);
  EXPECT_EQ(Instance->GetClass(), Class);
  EXPECT_TRUE(Instance->IsA<ATestCharacter>());
  EXPECT_NE(Instance->Mesh, nullptr);
  EXPECT_FLOAT_EQ(Instance->TurnRate, 45.0f);
  // Passing false asks for the default object without creating it, so a non-null result shows that
  // loading the class had already made one.
  UObject* Default = Class->GetDefaultObject(false);
  ASSERT_NE(Default, nullptr);
  EXPECT_EQ(Utf8(Default->GetName()), "Default__BP_TestCharacter_C");
  EXPECT_EQ(Cast<ATestCharacter>(Default)->ActivateCalls, 0);
  // The test made the instance and so destroys it. The class and its default object stay for the
  // life of the process.
  DestroyObject(Instance);
}

TEST(BlueprintGeneratedClass, FindFunctionFindsScriptAndNativeFunctionsUpTheChain)
{
  // This asset derives from the other Blueprint class, which gives a chain of three levels: child
  // asset, parent asset, native ATestCharacter.
  UClass* Child = LoadClass<ATestCharacter>(nullptr, TEXT("/Game/Blueprints/BP_TestCharacterChild.BP_TestCharacterChild_C"));
  ASSERT_NE(Child, nullptr);
  EXPECT_EQ(Child->GetSuperClass(), LoadTestCharacterClass());
  ATestCharacter* Actor = NewObject<ATestCharacter>(nullptr, Child);

  // One function from each level: SetDayTime is declared by the child, Hbaoset by the parent asset
  // and Activate by the native class.
  UFunction* Own = Actor->FindFunction(FName(TEXT("SetDayTime")));
  UFunction* Inherited = Actor->FindFunction(FName(TEXT("Hbaoset")));
  UFunction* Native = Actor->FindFunction(FName(TEXT("Activate")));
  ASSERT_NE(Own, nullptr);
  ASSERT_NE(Inherited, nullptr);
  ASSERT_NE(Native, nullptr);
  EXPECT_EQ(Actor->FindFunction(FName(TEXT("C++Reference"))), nullptr);
  // The owner class tells which level supplied the function, so a lookup that copied inherited
  // functions into the child would fail here.
  EXPECT_EQ(Own->GetOwnerClass(), Child);
  EXPECT_EQ(Inherited->GetOwnerClass(), LoadTestCharacterClass());
  EXPECT_TRUE(Native->HasAnyFunctionFlags(FUNC_Native));
  EXPECT_FALSE(Inherited->HasAnyFunctionFlags(FUNC_Native));
  EXPECT_TRUE(Inherited->HasAllFunctionFlags(FUNC_BlueprintCallable | FUNC_Public));
  EXPECT_EQ(Utf8(Inherited->GetScriptHandlerName().ToString()), "Test.Hbaoset");

  // Parameters are laid out as the C++ struct of the same members would be.
  struct FTextLayout
  {
    // The struct is used for its sizeof alone, which covers the string's platform-dependent size
    // and any tail padding.
    FString Text;
    FName Tag;
  };
  struct FExpectedLayout
  {
    const TCHAR* Function;
    int32 NumParms;
    int32 ParmsSize;
  };
  // Each row gives a function, its parameter count and the size of its parameter block in bytes. A
  // function without parameters has a block of 0 bytes.
  for (const FExpectedLayout& Expected : {FExpectedLayout{TEXT("setCanTeleport"), 1, 1},
                                          FExpectedLayout{TEXT("Hbaoset"), 2, 8},
                                          FExpectedLayout{TEXT("SoundChange"), 2, 8},
                                          FExpectedLayout{TEXT("ShowText"), 2, static_cast<int32>(sizeof(FTextLayout))},
                                          FExpectedLayout{TEXT("StartCapturePano"), 0, 0},
                                          FExpectedLayout{TEXT("SetDayTime"), 1, 4}})
  {
    // Adds the function's name to failure messages, which would otherwise not tell the rows apart.
    SCOPED_TRACE(Utf8(Expected.Function));
    UFunction* Function = Actor->FindFunction(FName(Expected.Function));
    ASSERT_NE(Function, nullptr);
    EXPECT_EQ(Function->NumParms, Expected.NumParms);
    EXPECT_EQ(Function->ParmsSize, Expected.ParmsSize);
  }
  UProperty* Flag = FindField<UProperty>(Actor->FindFunction(FName(TEXT("SoundChange"))), FName(TEXT("bPlay")));
  ASSERT_NE(Flag, nullptr);
  // The first parameter fills bytes 0 to 3 and bPlay starts at 4. The table gives a block of 8
  // bytes, so the last four hold bPlay and any padding after it.
  EXPECT_EQ(Flag->GetOffset_ForInternal(), 4);
  EXPECT_TRUE(Flag->HasAnyPropertyFlags(CPF_Parm));
  DestroyObject(Actor);
}

TEST(BlueprintGeneratedClass, ConstructorFinderTakesTheBlueprintClassOncePerProcess)
{
  ATestGameMode* Default = ATestGameMode::StaticClass()->GetDefaultObject<ATestGameMode>();
  // The finder in the constructor stored the very class that a direct load returns.
  EXPECT_EQ(*Default->CharacterClass, LoadTestCharacterClass());

  ATestGameMode* Mode = NewObject<ATestGameMode>();
  EXPECT_EQ(*Mode->CharacterClass, LoadTestCharacterClass());
  // The default object is one construction and Mode is another, which makes 2. The check is a
  // lower bound because the counter is shared by the whole process.
  EXPECT_GE(ATestGameMode::Constructions, 2);
  DestroyObject(Mode);
}

TEST(BlueprintGeneratedClass, ConstructorFindersReportWhatTheyCannotFind)
{
  // Opened before the probe is made, because the messages are logged while its constructor runs.
  FLogCapture Log;
  UTestFinderProbe* Probe = NewObject<UTestFinderProbe>();
  EXPECT_EQ(Probe->MissingClass, nullptr);
  EXPECT_EQ(Probe->WrongClass, nullptr);
  // The object finder was given the path of the class itself, so the object found is that class.
  EXPECT_EQ(Probe->FoundObject, LoadTestCharacterClass());
  // The message names the class without its U prefix and gives the short path as it was passed in.
  // The next one shows that path expanded: BP_Missing became BP_Missing.BP_Missing_C.
  EXPECT_TRUE(Log.Contains("CDO Constructor (TestFinderProbe): Failed to find /Game/Blueprints/BP_Missing")) << Log.All();
  EXPECT_TRUE(Log.Contains("Failed to find object 'Class /Game/Blueprints/BP_Missing.BP_Missing_C'"));
  EXPECT_TRUE(Log.Contains("is not a child class of '/Script/CoreUObjectTests.TestComponent'"));
  DestroyObject(Probe);
}

TEST(BlueprintGeneratedClassDeathTest, FindersBelongInConstructors)
{
  // The threadsafe style runs the test program again for the child process, so the object system
  // is started afresh there instead of being inherited through a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The path is one that loads elsewhere, so what is being refused is the place of the call and
  // not the asset.
  EXPECT_DEATH(ConstructorHelpers::FClassFinder<ATestCharacter>(TEXT("/Game/Blueprints/BP_TestCharacter")),
               "only inside constructors");
}
