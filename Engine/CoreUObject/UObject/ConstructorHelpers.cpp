// Class and object finders for constructors.
#include "UObject/ConstructorHelpers.h"

#include "Containers/StringConv.h"
#include "UObject/UObjectInternals.h"

namespace ConstructorHelpers
{
// Backs finders that run in constructors: the guard comes first, then the wrapper is stripped,
// then the path is loaded. Stripping and class lookup rewrite the caller's string in place, so
// each step works on the previous result.
void CheckIfIsInConstructor(const TCHAR* ObjectToFind)
{
  checkf(FUObjectInternals::CurrentInitializer() != nullptr, "object finders are used only inside constructors (%s)",
         ToUtf8(FString(ObjectToFind)).c_str());
}

void StripObjectClass(FString& PathName)
{
  const int32 Quote = PathName.Find(TEXT("'"), ESearchCase::CaseSensitive);
  // At least two characters from the opening quote on, so one quote cannot serve as both ends. For
  // "Class'/G/A.A'", Quote is 5 and Len() 13, so Mid(6, 6) keeps "/G/A.A".
  if (Quote > 0 && PathName.EndsWith(TEXT("'")) && PathName.Len() >= Quote + 2)
  {
    PathName = PathName.Mid(Quote + 1, PathName.Len() - Quote - 2);
  }
}

void FailedToFind(const TCHAR* ObjectToFind)
{
  const FObjectInitializer* Current = FUObjectInternals::CurrentInitializer();
  const UClass* Class = Current ? Current->GetClass() : nullptr;
  UE_LOG(LogUObjectGlobals, Error, TEXT("CDO Constructor (%s): Failed to find %s"),
         Class ? *Class->GetName() : TEXT("Unknown"), ObjectToFind);
}

UClass* FindOrLoadClass(FString& PathName, UClass* BaseClass)
{
  // A path containing a dot is loaded as given, with no "_C" added.
  if (!PathName.Contains(TEXT("."), ESearchCase::CaseSensitive))
  {
    int32 Slash = INDEX_NONE;
    for (int32 Index = PathName.Len() - 1; Index >= 0; --Index)
    {
      if (PathName[Index] == TCHAR('/'))
      {
        Slash = Index;
        break;
      }
    }
    if (Slash != INDEX_NONE)
    {
      PathName += TEXT(".") + PathName.RightChop(Slash + 1) + TEXT("_C");
    }
  }
  return StaticLoadClass(BaseClass, nullptr, *PathName);
}
}  // namespace ConstructorHelpers
