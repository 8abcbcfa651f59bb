// Weak object pointers over the object table's slots and serial numbers.
#include "UObject/WeakObjectPtr.h"

#include "UObject/Object.h"
#include "UObject/UObjectInternals.h"

FWeakObjectPtr& FWeakObjectPtr::operator=(const UObject* Object)
{
  // An object without a table slot has no serial number to record, so it is stored as null.
  if (Object && Object->GetUniqueID() != INDEX_NONE)
  {
    ObjectIndex = Object->GetUniqueID();
    ObjectSerialNumber = FUObjectInternals::GetSerialNumber(ObjectIndex);
  }
  else
  {
    Reset();
  }
  return *this;
}

UObject* FWeakObjectPtr::Get(bool bEvenIfPendingKill) const
{
  if (ObjectIndex == INDEX_NONE)
  {
    return nullptr;
  }
  UObject* Object = FUObjectInternals::GetObjectBySlot(ObjectIndex, ObjectSerialNumber);
  // An object pending kill can still be found in its slot, so it is filtered separately.
  if (!Object || (!bEvenIfPendingKill && Object->IsPendingKill()))
  {
    return nullptr;
  }
  return Object;
}

bool FWeakObjectPtr::IsStale(bool bEvenIfPendingKill) const
{
  // A pointer that is unset or was reset is null but not stale.
  return ObjectIndex != INDEX_NONE && Get(bEvenIfPendingKill) == nullptr;
}
