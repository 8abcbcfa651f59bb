// Packages.
#include "UObject/Package.h"

#include "UObject/CompiledIn.h"
#include "UObject/UObjectInternals.h"

// Finds and makes packages through the object table, keyed by outer and name, so asking twice for
// one name gives the same object. The transient package is made on first request and then kept in
// a function-local static.
IMPLEMENT_UCLASS(UPackage, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UPackage);
}

UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName)
{
  UObject* Found = FUObjectInternals::FindObjectFast(InOuter, FName(PackageName));
  // Another kind of object under that name counts as no package. CreatePackage then goes on to
  // construct one and stops at the duplicate-name check in StaticConstructObject_Internal.
  return Found && Found->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(Found) : nullptr;
}

UPackage* CreatePackage(UObject* InOuter, const TCHAR* PackageName)
{
  checkf(PackageName && *PackageName, "a package needs a name");
  // First the package class itself: its construction makes "/Script/CoreUObject", which may be the
  // very package asked for.
  UObjectCompiledIn::EnsureClassConstructed(UPackage::StaticClass());
  if (UPackage* Existing = FindPackage(InOuter, PackageName))
  {
    return Existing;
  }
  return static_cast<UPackage*>(
      StaticConstructObject_Internal(UPackage::StaticClass(), InOuter, FName(PackageName), RF_Public | RF_Standalone));
}

UPackage* GetTransientPackage()
{
  static UPackage* TransientPackage = nullptr;
  if (!TransientPackage)
  {
    TransientPackage = CreatePackage(nullptr, TEXT("/Engine/Transient"));
    TransientPackage->SetFlags(RF_Transient);
  }
  return TransientPackage;
}
