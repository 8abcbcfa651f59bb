// UPackage: the outermost object of a group of objects. "/Script/<Module>" packages hold the
// compiled-in classes (PKG_CompiledIn); "/Game/..." packages hold the assets loaded from the
// content folder, which they own; "/Engine/Transient" holds objects made without an outer.
#pragma once

#include "UObject/Object.h"

class UPackage : public UObject
{
  GENERATED_BODY(UPackage, UObject)

public:
  UPackage() = default;

  EPackageFlags GetPackageFlags() const { return PackageFlags; }
  void SetPackageFlags(EPackageFlags NewFlags) { PackageFlags |= NewFlags; }
  void ClearPackageFlags(EPackageFlags NewFlags) { PackageFlags &= ~NewFlags; }
  bool HasAnyPackageFlags(EPackageFlags Flags) const { return (PackageFlags & Flags) != 0; }

private:
  EPackageFlags PackageFlags = PKG_None;
};

/** The package of that name, made when it does not exist yet. */
UPackage* CreatePackage(UObject* InOuter, const TCHAR* PackageName);
/** The package of that name, or null. */
UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName);
/** "/Engine/Transient": the outer of objects made without one. */
UPackage* GetTransientPackage();
