// Compiled-in registration: classes and structs queued at static initialisation, constructed
// once when the object system starts, with the flags, properties and functions their
// declarations yield.
#include "CoreUObjectTestEnvironment.h"
#include "CoreUObjectTestTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Asked for during static initialisation, long before the object system starts.
UClass* const GClassAtStaticInit = UTestCountedObject::StaticClass();
// Saved as a value during static initialisation, because the flag is set later and a test reading
// it from the class would see true. It has to stay below GClassAtStaticInit: variables in one
// source file are initialised in order of definition.
const bool bConstructedAtStaticInit = GClassAtStaticInit->HasAnyClassFlags(CLASS_Constructed);

// Gives a std::string, which compares directly with narrow literals and prints readably when a
// check fails.
std::string Utf8(const FString& Text)
{
  return ToUtf8(Text);
}
}  // namespace

TEST(CompiledIn, QueuedClassIsConstructedOnceWithItsDefaultObjectWhenTheSystemStarts)
{
  // The environment stored this count just before starting the system. Zero shows that the early
  // StaticClass call made the class without constructing an object; -1 would mean that the
  // environment had not run.
  EXPECT_EQ(GCountedConstructionsBeforeStart, 0);

  UClass* Class = UTestCountedObject::StaticClass();
  // The pointer taken at static initialisation stays valid: starting the system completes the same
  // class object and does not replace it.
  EXPECT_EQ(Class, GClassAtStaticInit);
  EXPECT_FALSE(bConstructedAtStaticInit);
  EXPECT_TRUE(Class->HasAllClassFlags(CLASS_Constructed));
  // Passing false prevents creation on demand, so the default object must have come from starting
  // the system.
  UObject* DefaultObject = Class->GetDefaultObject(false);
  ASSERT_NE(DefaultObject, nullptr);
  EXPECT_TRUE(DefaultObject->HasAnyFlags(RF_ClassDefaultObject));
  EXPECT_EQ(DefaultObject->GetClass(), Class);
  EXPECT_EQ(Utf8(DefaultObject->GetName()), "Default__TestCountedObject");
  // The one construction is the default object's. The check holds as long as no other test makes
  // an object of this class.
  EXPECT_EQ(UTestCountedObject::Constructions, 1);

  // Starting the system again must leave finished classes alone: the count stays at 1 and the
  // default object keeps its address.
  UObjectInitialize();
  EXPECT_EQ(UTestCountedObject::Constructions, 1);
  EXPECT_EQ(Class->GetDefaultObject(), DefaultObject);
}

TEST(CompiledIn, StaticClassIsOneObjectInTheScriptPackage)
{
  UClass* Class = ATestCharacter::StaticClass();
  EXPECT_EQ(ATestCharacter::StaticClass(), Class);
  // StaticClass and the underlying getter share one class object, so calling the getter directly
  // must not register a second.
  EXPECT_EQ(ATestCharacter::GetPrivateStaticClass(TEXT("/Script/CoreUObjectTests")), Class);
  // A class is itself an object, and its class is UClass.
  EXPECT_EQ(Class->GetClass(), UClass::StaticClass());
  EXPECT_EQ(Class->GetSuperClass(), UObject::StaticClass());
  // UObject as the required outer means that objects of the class may be placed inside an object
  // of any class.
  EXPECT_EQ(Class->ClassWithin, UObject::StaticClass());
  EXPECT_EQ(Utf8(Class->GetName()), "TestCharacter");
  EXPECT_EQ(Utf8(Class->GetPathName()), "/Script/CoreUObjectTests.TestCharacter");
  EXPECT_EQ(FindObject<UClass>(nullptr, TEXT("/Script/CoreUObjectTests.TestCharacter")), Class);

  UPackage* Package = Class->GetOutermost();
  ASSERT_NE(Package, nullptr);
  EXPECT_EQ(Utf8(Package->GetName()), "/Script/CoreUObjectTests");
  // The package was made for compiled-in classes and is marked as such, unlike one created for
  // assets or at run time.
  EXPECT_TRUE(Package->HasAnyPackageFlags(PKG_CompiledIn));
  EXPECT_EQ(UObject::StaticClass()->GetSuperClass(), nullptr);
}

TEST(CompiledIn, ClassFlagsComeFromTheDeclarationTheBaseAndTheProperties)
{
  struct FCase
  {
    UClass* Class;
    uint32 ExpectedFlags;  // flags at creation | flags added when constructed
    const char* ConfigName;
  };
  // The two numbers are combined with OR because they may share bits. For ATestGameMode,
  // 0x1000000C with 0x2090028C gives 0x3090028C, where adding would give 0x30900298. Its own
  // registration names just CLASS_RequiredAPI, so the bits it has beyond the manager's come from
  // its base class and its REFLECT_CONFIG line.
  const FCase Cases[] = {
      {UTestManager::StaticClass(), 0x10000000u | 0x20100080u, "Engine"},
      {ATestCharacter::StaticClass(), 0x10000000u | 0x20900080u, "Engine"},
      {ATestGameMode::StaticClass(), 0x1000000Cu | 0x2090028Cu, "Game"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Utf8(Case.Class->GetName()));
    EXPECT_EQ(static_cast<uint32>(Case.Class->ClassFlags), Case.ExpectedFlags);
    EXPECT_EQ(Case.Class->ClassCastFlags, CASTCLASS_None);
    // A class that declares no configuration name reports "Engine"; the game mode has "Game" from
    // REFLECT_CONFIG.
    EXPECT_EQ(Utf8(Case.Class->GetConfigName().ToString()), Case.ConfigName);
    EXPECT_EQ(Case.Class->ClassWithin, UObject::StaticClass());
  }
  // Components are instanced by their owner, a flag derived classes inherit.
  EXPECT_TRUE(UTestComponent::StaticClass()->HasAnyClassFlags(CLASS_DefaultToInstanced));
  // This passes when at least one of the three cast flags is set, not necessarily all of them.
  EXPECT_TRUE(UClass::StaticClass()->HasAnyCastFlag(CASTCLASS_UClass | CASTCLASS_UStruct | CASTCLASS_UField));
}

TEST(CompiledIn, PropertiesAreListedInDeclarationOrderWithTheirFlags)
{
  struct FExpected
  {
    const char* Name;
    UClass* PropertyType;
    uint64 Flags;
  };
  // The rows follow the REFLECT_PROPERTY lines of ATestCharacter. The flags combine specifiers and
  // type. TurnRate and TimeTick are both floats and differ by 0x20010, which comes from their
  // specifiers. Count and bFlag have the same specifiers and differ by 0x0008000000000000, which
  // comes from their types.
  const FExpected Expected[] = {
      {"Mesh", UObjectProperty::StaticClass(), 0x00080010400B0209ull},
      {"Camera", UObjectProperty::StaticClass(), 0x00080010400A021Dull},
      {"TurnRate", UFloatProperty::StaticClass(), 0x0008001040020215ull},
      {"TimeTick", UFloatProperty::StaticClass(), 0x0008001040000205ull},
      {"Count", UIntProperty::StaticClass(), 0x0008001040000205ull},
      {"bFlag", UBoolProperty::StaticClass(), 0x0000001040000205ull},
      {"Label", UStrProperty::StaticClass(), 0x0008000000000205ull},
      {"Style", UStructProperty::StaticClass(), 0x0000000000000001ull},
  };

  std::vector<UProperty*> Properties;
  for (TFieldIterator<UProperty> It(ATestCharacter::StaticClass()); It; ++It)
  {
    Properties.push_back(*It);
  }
  // Stops the test on a different count, since the loop below indexes both lists together.
  ASSERT_EQ(Properties.size(), std::size(Expected));
  for (size_t Index = 0; Index < Properties.size(); ++Index)
  {
    SCOPED_TRACE(Expected[Index].Name);
    EXPECT_EQ(Utf8(Properties[Index]->GetName()), Expected[Index].Name);
    EXPECT_EQ(Properties[Index]->GetClass(), Expected[Index].PropertyType);
    EXPECT_EQ(static_cast<uint64>(Properties[Index]->PropertyFlags), Expected[Index].Flags);
  }
  // The fixed indexes here and below are rows of the table: 0 is Mesh, 2 TurnRate, 6 Label and 7
  // Style. Reordering the declarations means changing them too.
  EXPECT_EQ(static_cast<UObjectProperty*>(Properties[0])->PropertyClass, UTestComponent::StaticClass());
  EXPECT_EQ(static_cast<UStructProperty*>(Properties[7])->Struct, FTestStyle::StaticStruct());

  // The offsets are the members' own.
  ATestCharacter* Character = NewObject<ATestCharacter>();
  // The property adds its stored offset to the object's address, so equality with the member's
  // address proves that the offset is right.
  EXPECT_EQ(Properties[2]->ContainerPtrToValuePtr<float>(Character), &Character->TurnRate);
  EXPECT_EQ(Properties[6]->ContainerPtrToValuePtr<FString>(Character), &Character->Label);
  EXPECT_EQ(Properties[7]->ContainerPtrToValuePtr<FTestStyle>(Character), &Character->Style);
  // Reads the constructor's 45 through reflection instead of through the member.
  EXPECT_FLOAT_EQ(static_cast<UFloatProperty*>(Properties[2])->GetPropertyValue_InContainer(Character), 45.0f);
  DestroyObject(Character);

  // The function was put at the head of the children after the properties.
  UField* First = ATestCharacter::StaticClass()->Children;
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(Utf8(First->GetName()), "Activate");
  EXPECT_TRUE(First->IsA<UFunction>());
}

TEST(CompiledIn, NativeFunctionIsInTheFunctionMapWithTheToolsFlags)
{
  UClass* Class = ATestCharacter::StaticClass();
  UFunction* Function = Class->FindFunctionByName(FName(TEXT("Activate")));
  ASSERT_NE(Function, nullptr);
  EXPECT_EQ(static_cast<uint32>(Function->FunctionFlags), 0x04020401u);
  EXPECT_EQ(Function->NumParms, 0);
  EXPECT_EQ(Function->ParmsSize, 0);
  // With no return value there is no offset to store. 0xFFFF, the largest 16-bit value, marks
  // that, because 0 could be a real offset.
  EXPECT_EQ(Function->ReturnValueOffset, 0xFFFF);
  EXPECT_EQ(Function->RepOffset, 0xFFFF);
  EXPECT_NE(Function->GetNativeFunc(), nullptr);
  EXPECT_EQ(Function->GetOuter(), Class);
  // A dot separates the package from its top object, and a colon separates that object from what
  // lies inside it.
  EXPECT_EQ(Utf8(Function->GetPathName()), "/Script/CoreUObjectTests.TestCharacter:Activate");
  ASSERT_NE(Class->FuncMap.Find(FName(TEXT("Activate"))), nullptr);
  // Find returns a pointer to the stored value, hence the null check before it is dereferenced.
  // The lower-case key matches because names ignore case.
  EXPECT_EQ(*Class->FuncMap.Find(FName(TEXT("activate"))), Function);
  // The function belongs to ATestCharacter, so a class outside that chain must not find it.
  EXPECT_EQ(UTestManager::StaticClass()->FindFunctionByName(FName(TEXT("Activate"))), nullptr);
}

TEST(CompiledIn, StructIsBuiltOnceWithItsOperations)
{
  UScriptStruct* Struct = FTestStyle::StaticStruct();
  EXPECT_EQ(FTestStyle::StaticStruct(), Struct);
  EXPECT_EQ(Utf8(Struct->GetPathName()), "/Script/CoreUObjectTests.TestStyle");
  EXPECT_EQ(Struct->GetClass(), UScriptStruct::StaticClass());
  // The size is the whole C++ object, including the virtual table pointer and padding, and not the
  // sum of the three properties.
  EXPECT_EQ(Struct->GetPropertiesSize(), static_cast<int32>(sizeof(FTestStyle)));

  const UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
  ASSERT_NE(Ops, nullptr);
  // These answers follow from the C++ type: a virtual destructor and a constructor that counts
  // rule out plain data and rule out replacing construction by zeroing or by nothing.
  EXPECT_TRUE(Ops->HasDestructor());
  EXPECT_TRUE(Ops->HasCopy());
  EXPECT_FALSE(Ops->HasNoopConstructor());
  EXPECT_FALSE(Ops->HasZeroConstructor());
  EXPECT_FALSE(Ops->IsPlainOldData());
  // FTestStyle declares none of these optional operations, so each must be reported as absent.
  EXPECT_FALSE(Ops->HasSerializer() || Ops->HasPostSerialize() || Ops->HasNetSerializer() ||
               Ops->HasNetDeltaSerializer() || Ops->HasIdentical() || Ops->HasExportTextItem() ||
               Ops->HasImportTextItem() || Ops->HasAddStructReferencedObjects() || Ops->HasSerializeFromMismatchedTag());

  std::vector<std::string> Names;
  std::vector<uint64> Flags;
  for (TFieldIterator<UProperty> It(Struct); It; ++It)
  {
    Names.push_back(Utf8(It->GetName()));
    Flags.push_back(static_cast<uint64>(It->PropertyFlags));
  }
  EXPECT_EQ(Names, (std::vector<std::string>{"Label", "Size", "Brush"}));
  // Label ends in 201 here but in 205 in ATestCharacter: both are strings with EditAnywhere, and
  // the extra 4 comes with BlueprintReadWrite.
  EXPECT_EQ(Flags, (std::vector<uint64>{0x0008000000000201ull, 0x0008001040000201ull, 0x0008001040000201ull}));

  // A struct deriving from another lists its own properties, then its base's.
  UScriptStruct* Derived = FTestDerivedStyle::StaticStruct();
  EXPECT_EQ(Derived->GetSuperStruct(), Struct);
  EXPECT_TRUE(Derived->IsChildOf(Struct));
  // Names still holds the base struct's three entries and is reused for the derived one.
  Names.clear();
  for (TFieldIterator<UProperty> It(Derived); It; ++It)
  {
    Names.push_back(Utf8(It->GetName()));
  }
  EXPECT_EQ(Names, (std::vector<std::string>{"Depth", "Label", "Size", "Brush"}));
  FTestDerivedStyle Value;
  EXPECT_EQ(FindField<UIntProperty>(Derived, FName(TEXT("Depth")))->ContainerPtrToValuePtr<int32>(&Value), &Value.Depth);
  // Label is declared in the base, yet its offset also works from the start of the derived value.
  EXPECT_EQ(FindField<UStrProperty>(Derived, FName(TEXT("Label")))->ContainerPtrToValuePtr<FString>(&Value), &Value.Label);
}

TEST(CompiledIn, StructOperationsConstructCopyAndDestroyElementByElement)
{
  UScriptStruct* Struct = FTestStyle::StaticStruct();
  // Raw, suitably aligned bytes: no constructor runs here, so the struct operations alone decide
  // when elements begin and end their lives.
  alignas(FTestStyle) unsigned char Source[sizeof(FTestStyle) * 3];
  alignas(FTestStyle) unsigned char Target[sizeof(FTestStyle) * 3];

  const int32 ConstructionsBefore = FTestStyle::Constructions;
  Struct->InitializeStruct(Source, 3);
  Struct->InitializeStruct(Target, 3);
  // Two arrays of three elements make 6 constructions. The counter is shared with other tests, so
  // the difference is compared and not the total.
  EXPECT_EQ(FTestStyle::Constructions, ConstructionsBefore + 6);

  FTestStyle* Sources = reinterpret_cast<FTestStyle*>(Source);
  FTestStyle* Targets = reinterpret_cast<FTestStyle*>(Target);
  for (int32 Index = 0; Index < 3; ++Index)
  {
    // Each element gets its own values, so a copy with the wrong stride, or one that repeats the
    // first element, shows up. Element 1, for example, has size 1.5 and brush Brush1.
    Sources[Index].Label = FString::Printf(TEXT("样式 %d"), Index);
    Sources[Index].Size = static_cast<float>(Index) + 0.5f;
    Sources[Index].Brush = FName(*FString::Printf(TEXT("Brush%d"), Index));
  }
  // The targets are already constructed, so this must assign member by member. Copying bytes would
  // leave two strings sharing one buffer, which would then be released twice.
  Struct->CopyScriptStruct(Target, Source, 3);
  for (int32 Index = 0; Index < 3; ++Index)
  {
    EXPECT_EQ(Targets[Index].Label, Sources[Index].Label);
    EXPECT_FLOAT_EQ(Targets[Index].Size, Sources[Index].Size);
    EXPECT_EQ(Targets[Index].Brush, Sources[Index].Brush);
  }

  const int32 DestructionsBefore = FTestStyle::Destructions;
  // The arrays are plain bytes, so no destructor runs at the end of the scope. Each constructed
  // element has to be destroyed here, which gives 3 + 3 = 6.
  Struct->DestroyStruct(Source, 3);
  Struct->DestroyStruct(Target, 3);
  EXPECT_EQ(FTestStyle::Destructions, DestructionsBefore + 6);
}
