// Objects: making them (names, outers, default subobjects, zeroed members), casts, paths,
// destruction by their owner, and what weak object pointers and UObject delegates see of it.
#include "CoreUObjectTestEnvironment.h"
#include "CoreUObjectTestTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Gives a std::string that compares with narrow literals and prints in failure messages.
std::string Utf8(const FString& Text)
{
  return ToUtf8(Text);
}
}  // namespace

TEST(Object, NewObjectNamesPlacesAndZeroesTheObject)
{
  ATestCharacter* Character = NewObject<ATestCharacter>();
  ASSERT_NE(Character, nullptr);
  // With no outer given, the object is placed in the transient package.
  EXPECT_EQ(Character->GetOuter(), GetTransientPackage());
  // An unnamed object gets its class name, an underscore and a generated ending. Just the prefix
  // is checked, because the ending depends on what was made earlier.
  EXPECT_TRUE(Utf8(Character->GetName()).starts_with("TestCharacter_"));
  EXPECT_EQ(Character->GetPathName(), FString(TEXT("/Engine/Transient.")) + Character->GetName());
  EXPECT_EQ(Character->GetClass(), ATestCharacter::StaticClass());
  EXPECT_EQ(Character->GetWorld(), nullptr);

  // Members the constructor leaves alone read 0, as the engine's zeroed objects do.
  EXPECT_EQ(Character->UntouchedSpeed, 0.0f);
  EXPECT_EQ(Character->ActivateCalls, 0);
  EXPECT_FLOAT_EQ(Character->TurnRate, 45.0f);

  // Default subobjects: inside the object, under fixed names, ':' after a package's top object.
  ASSERT_NE(Character->Mesh, nullptr);
  ASSERT_NE(Character->Camera, nullptr);
  EXPECT_EQ(Character->Mesh->GetOuter(), Character);
  EXPECT_EQ(Character->Mesh->GetPathName(), Character->GetPathName() + TEXT(":CharacterMesh"));
  // Walks up the chain of outers to the first object of the requested class.
  EXPECT_EQ(Character->Mesh->GetTypedOuter<ATestCharacter>(), Character);
  EXPECT_EQ(Character->Mesh->GetOutermost(), GetTransientPackage());
  // The component's defaulted constructor gives Value no initialiser, so the 0 comes from the
  // zeroed memory.
  EXPECT_EQ(Character->Mesh->Value, 0);
  EXPECT_EQ(Utf8(Character->Mesh->GetFullName()), "TestComponent " + Utf8(Character->Mesh->GetPathName()));

  TArray<UObject*> Inners;
  GetObjectsWithOuter(Character, Inners);
  // Checked with ASSERT because the next lines index the array. The order is that of creation in
  // the constructor: Mesh, then Camera.
  ASSERT_EQ(Inners.Num(), 2);
  EXPECT_EQ(Inners[0], Character->Mesh);
  EXPECT_EQ(Inners[1], Character->Camera);

  // The class default object has its own subobjects, and no world.
  ATestCharacter* Default = ATestCharacter::StaticClass()->GetDefaultObject<ATestCharacter>();
  ASSERT_NE(Default->Mesh, nullptr);
  EXPECT_NE(Default->Mesh, Character->Mesh);
  // Subobjects of a default object serve as templates and are marked as archetypes.
  EXPECT_TRUE(Default->Mesh->HasAnyFlags(RF_ArchetypeObject));

  DestroyObject(Character);
}

TEST(Object, NamedObjectsAreFoundByOuterAndByPath)
{
  UPackage* Package = CreatePackage(nullptr, TEXT("/Temp/NamedObjects"));
  // Creating a package under a name already in use returns the existing package.
  EXPECT_EQ(CreatePackage(nullptr, TEXT("/Temp/NamedObjects")), Package);
  // Package lookup ignores case, as does the object lookup by path below.
  EXPECT_EQ(FindPackage(nullptr, TEXT("/temp/namedobjects")), Package);

  UTestManager* Manager = NewObject<UTestManager>(Package, FName(TEXT("Manager")));
  EXPECT_EQ(FindObject<UTestManager>(Package, TEXT("Manager")), Manager);
  EXPECT_EQ(FindObject<UTestManager>(nullptr, TEXT("/Temp/NamedObjects.Manager")), Manager);
  EXPECT_EQ(FindObject<UObject>(nullptr, TEXT("/Temp/NamedObjects.manager")), Manager);
  // An object already in memory is returned by the load function too, here with the class name in
  // front of the quoted path.
  EXPECT_EQ(StaticLoadObject(UTestManager::StaticClass(), nullptr, TEXT("TestManager'/Temp/NamedObjects.Manager'")), Manager);
  // An object of another class at that path counts as not found, so the caller gets null and not a
  // wrongly typed pointer.
  EXPECT_EQ(FindObject<ATestCharacter>(nullptr, TEXT("/Temp/NamedObjects.Manager")), nullptr);
  EXPECT_EQ(FindObject<UTestManager>(nullptr, TEXT("/Temp/NamedObjects.Other")), nullptr);
  EXPECT_EQ(StaticFindObject(UTestManager::StaticClass(), nullptr, TEXT("/Temp/NamedObjects.Manager"), true), Manager);
  // The last argument asks for an exact class. Manager is a UObject by inheritance, but its class
  // is UTestManager, so this search finds nothing while the one above succeeds.
  EXPECT_EQ(StaticFindObject(UObject::StaticClass(), nullptr, TEXT("/Temp/NamedObjects.Manager"), true), nullptr);

  // Destroying the package also destroys the Manager inside it, so Manager needs no destruction of
  // its own and must not be used afterwards.
  DestroyObject(Package);
  EXPECT_EQ(FindPackage(nullptr, TEXT("/Temp/NamedObjects")), nullptr);
}

TEST(Object, CastAndIsAFollowTheClassChain)
{
  ATestCharacter* Character = NewObject<ATestCharacter>();
  // Held as a UObject pointer, so the casts below are decided by the object's class at run time.
  UObject* AsObject = Character;
  EXPECT_EQ(Cast<ATestCharacter>(AsObject), Character);
  EXPECT_EQ(Cast<UTestComponent>(AsObject), nullptr);
  EXPECT_EQ(Cast<ATestCharacter>(static_cast<UObject*>(nullptr)), nullptr);
  EXPECT_EQ(CastChecked<ATestCharacter>(AsObject), Character);
  // Null is accepted by the checked cast here because the call says so with NullAllowed.
  EXPECT_EQ(CastChecked<ATestCharacter>(static_cast<UObject*>(nullptr), ECastCheckedType::NullAllowed), nullptr);
  EXPECT_TRUE(AsObject->IsA<ATestCharacter>());
  EXPECT_TRUE(AsObject->IsA(UObject::StaticClass()));
  EXPECT_FALSE(AsObject->IsA<UTestManager>());

  // A class is an object too, so the same casts work on it, up through UStruct.
  UObject* ClassObject = ATestCharacter::StaticClass();
  EXPECT_EQ(Cast<UClass>(ClassObject), ATestCharacter::StaticClass());
  EXPECT_TRUE(ClassObject->IsA<UStruct>());
  EXPECT_TRUE(ATestGameMode::StaticClass()->IsChildOf<ATestGameModeBase>());
  EXPECT_FALSE(ATestGameModeBase::StaticClass()->IsChildOf<ATestGameMode>());

  TSubclassOf<ATestGameModeBase> ModeClass = ATestGameMode::StaticClass();
  EXPECT_EQ(*ModeClass, ATestGameMode::StaticClass());
  TSubclassOf<ATestGameModeBase> NotAMode = UTestManager::StaticClass();
  // The assignment of an unrelated class compiles; the mismatch shows when the value is read,
  // which gives null.
  EXPECT_EQ(*NotAMode, nullptr);
  DestroyObject(Character);
}

TEST(Object, DestroyingAnObjectDestroysWhatIsInsideAndWeakPointersSeeIt)
{
  ATestCharacter* Character = NewObject<ATestCharacter>(nullptr, FName(TEXT("Doomed")));
  const TWeakObjectPtr<ATestCharacter> WeakCharacter(Character);
  const TWeakObjectPtr<UTestComponent> WeakMesh(Character->Mesh);
  // Saved now, because the object cannot be asked for it after its destruction.
  const int32 OldSlot = Character->GetUniqueID();
  EXPECT_EQ(WeakCharacter.Get(), Character);
  EXPECT_TRUE(WeakMesh.IsValid());

  DestroyObject(Character);
  EXPECT_EQ(WeakCharacter.Get(), nullptr);
  // Passing true also accepts objects marked as pending kill, so null here means that the object
  // is really gone.
  EXPECT_EQ(WeakCharacter.Get(true), nullptr);
  // Stale means that the pointer once referred to an object that no longer exists.
  EXPECT_TRUE(WeakCharacter.IsStale());
  // The mesh was never destroyed directly; it went with the character that is its outer.
  EXPECT_FALSE(WeakMesh.IsValid());
  EXPECT_EQ(FindObject<UObject>(nullptr, TEXT("/Engine/Transient.Doomed")), nullptr);

  // The name and the slot are free again; the old weak pointer never sees the newcomer.
  ATestCharacter* Newcomer = NewObject<ATestCharacter>(nullptr, FName(TEXT("Doomed")));
  EXPECT_EQ(FindObject<ATestCharacter>(nullptr, TEXT("/Engine/Transient.Doomed")), Newcomer);
  // The newcomer has the same name and may have the same slot, so a weak pointer cannot go by
  // either of them alone.
  EXPECT_EQ(WeakCharacter.Get(), nullptr);
  TArray<UObject*> Inners;
  GetObjectsWithOuter(Newcomer, Inners);
  // Making a character creates three objects, itself and two components, and any of them may have
  // taken the freed slot. The loop therefore checks the inner objects as well.
  bool bSlotReused = Newcomer->GetUniqueID() == OldSlot;
  for (UObject* Inner : Inners)
  {
    bSlotReused = bSlotReused || Inner->GetUniqueID() == OldSlot;
  }
  EXPECT_TRUE(bSlotReused);
  DestroyObject(Newcomer);

  const TWeakObjectPtr<ATestCharacter> Empty;
  EXPECT_FALSE(Empty.IsValid());
  // A weak pointer that was never set is invalid but not stale, which keeps "never set" apart from
  // "gone".
  EXPECT_FALSE(Empty.IsStale());
}

TEST(Object, PendingKillCountsAsGoneBeforeTheOwnerDestroysTheObject)
{
  ATestCharacter* Character = NewObject<ATestCharacter>();
  const TWeakObjectPtr<ATestCharacter> Weak(Character);
  FSimpleDelegate Delegate;
  Delegate.BindUObject(Character, &ATestCharacter::OnInput);
  EXPECT_TRUE(IsValid(Character));

  // Marking does not free the object. It hides it from IsValid, from plain weak access and from
  // delegates, while its memory stays readable.
  Character->MarkPendingKill();
  EXPECT_FALSE(IsValid(Character));
  EXPECT_EQ(Weak.Get(), nullptr);
  // Weak access can still reach the marked object when asked to include pending kill.
  EXPECT_EQ(Weak.Get(true), Character);
  EXPECT_FALSE(Delegate.IsBound());
  EXPECT_FALSE(Delegate.ExecuteIfBound());
  // Confirms that the refused delegate did not call the method.
  EXPECT_EQ(Character->InputCalls, 0);
  // The owner still has to destroy the marked object; after that even the wider weak access gives
  // null.
  DestroyObject(Character);
  EXPECT_EQ(Weak.Get(true), nullptr);
}

TEST(Object, UObjectDelegateSeesTheDestroyedObject)
{
  ATestCharacter* Character = NewObject<ATestCharacter>();
  FSimpleDelegate Delegate;
  Delegate.BindUObject(Character, &ATestCharacter::OnInput);
  const FSimpleDelegate Copy = Delegate;
  // A copied delegate keeps the handle of the original, so both identify the same binding.
  EXPECT_EQ(Copy.GetHandle(), Delegate.GetHandle());
  EXPECT_TRUE(Delegate.IsBoundToObject(Character));

  EXPECT_TRUE(Delegate.ExecuteIfBound());
  Copy.Execute();
  // One call through the original and one through the copy, both on the same object.
  EXPECT_EQ(Character->InputCalls, 2);

  DestroyObject(Character);
  // Neither delegate was unbound by hand. Each notices for itself that its object is gone, so
  // executing does nothing and returns false.
  EXPECT_FALSE(Delegate.IsBound());
  EXPECT_FALSE(Copy.IsBound());
  EXPECT_FALSE(Delegate.ExecuteIfBound());
  EXPECT_FALSE(Copy.ExecuteIfBound());
  EXPECT_FALSE(Delegate.IsBoundToObject(Character));
}

TEST(ObjectDeathTest, ObjectsOutsideNewObjectAndDuplicateNamesAreRefused)
{
  // Each child process starts the test program again, so it has its own object system.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH({ UTestManager OnTheStack; }, "made with NewObject");
  // Both objects are made in the child process, with the transient package as their common outer.
  // The second name collides there, and no Twin is left behind in the parent.
  EXPECT_DEATH(
      {
        NewObject<UTestManager>(nullptr, FName(TEXT("Twin")));
        NewObject<UTestManager>(nullptr, FName(TEXT("Twin")));
      },
      "already exists");
  EXPECT_DEATH(DestroyObject(UTestManager::StaticClass()), "live for the process");
  EXPECT_DEATH(DestroyObject(UTestManager::StaticClass()->GetDefaultObject()), "live for the process");
  EXPECT_DEATH(DestroyObject(GetTransientPackage()), "transient package lives for the process");
  // Blueprint classes come from assets, but they are refused in the same way as native ones.
  EXPECT_DEATH(DestroyObject(LoadClass<ATestCharacter>(nullptr, TEXT("/Game/Blueprints/BP_TestCharacter.BP_TestCharacter_C"))),
               "classes and class default objects live for the process");
}
