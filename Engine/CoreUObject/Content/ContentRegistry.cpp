// Content packages: from "/Game/..." names to files, and from files to objects through the
// registered asset kinds.
#include "Content/ContentRegistry.h"

#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Script/BlueprintGeneratedClass.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/Package.h"
#include "UObject/UObjectInternals.h"

DEFINE_LOG_CATEGORY(LogContent);

namespace
{
// The closing slash matters: "/GameData/X" does not match, and cutting the root off leaves a path
// without a leading slash.
const TCHAR* const GameRoot = TEXT("/Game/");

/** The part after "/Game/" of a well-formed content package name. Names that could leave the
 *  content folder ("..", empty parts, backslashes, drive colons) are refused. */
bool ContentRelativePath(const FString& PackageName, FString& OutRelative)
{
  if (!PackageName.StartsWith(GameRoot, ESearchCase::CaseSensitive))
  {
    return false;
  }
  const FString Relative = PackageName.RightChop(FCString::Strlen(GameRoot));
  // Refusing every dot rules out "..", and also names that carry an extension or an object part,
  // such as "/Game/UI/Menu.Menu".
  if (Relative.IsEmpty() || Relative.Contains(TEXT("\\")) || Relative.Contains(TEXT(":")) ||
      Relative.Contains(TEXT(".")))
  {
    return false;
  }
  TArray<FString> Parts;
  // Passing false keeps empty parts, so "UI//Menu" and "UI/" reach the check below and are
  // refused.
  Relative.ParseIntoArray(Parts, TEXT("/"), false);
  for (const FString& Part : Parts)
  {
    if (Part.IsEmpty())
    {
      return false;
    }
  }
  OutRelative = Relative;
  return true;
}

FString LastPart(const FString& PackageName)
{
  return FPaths::GetCleanFilename(PackageName);
}
}  // namespace

FContentRegistry& FContentRegistry::Get()
{
  static FContentRegistry* const Instance = new FContentRegistry();
  return *Instance;
}

FContentRegistry::FContentRegistry()
{
  RegisterJsonKind(TEXT("Blueprint"), &LoadBlueprintClassAsset);
}

void FContentRegistry::RegisterJsonKind(const FString& Kind, FAssetLoader Loader)
{
  checkf(!Kind.IsEmpty() && Loader, "an asset kind needs a name and a loader");
  JsonKinds.Add(Kind, std::move(Loader));
}

// Extension comes without a dot ("png", not ".png"): FindPackageFile adds the dot, and LoadPackage
// compares the key with the bare extension of the file. Registering an extension again swaps the
// loader in place, so keys stay unique and the search order does not change.
void FContentRegistry::RegisterFileKind(const FString& Extension, FAssetLoader Loader)
{
  checkf(!Extension.IsEmpty() && Loader, "an asset kind needs an extension and a loader");
  for (TPair<FString, FAssetLoader>& Entry : FileKinds)
  {
    if (Entry.Key == Extension)
    {
      Entry.Value = std::move(Loader);
      return;
    }
  }
  FileKinds.Add(TPair<FString, FAssetLoader>(Extension, std::move(Loader)));
}

// For "/Game/UI/Menu" this tries UI/Menu.json under the content folder first, then UI/Menu with
// each registered extension in order of registration; the first file that exists wins. OutFilename
// is left untouched on failure.
bool FContentRegistry::FindPackageFile(const FString& PackageName, FString& OutFilename) const
{
  FString Relative;
  if (!ContentRelativePath(PackageName, Relative))
  {
    return false;
  }
  const FString Base = FPaths::GameContentDir() + Relative;
  if (FPaths::FileExists(Base + TEXT(".json")))
  {
    OutFilename = Base + TEXT(".json");
    return true;
  }
  for (const TPair<FString, FAssetLoader>& Entry : FileKinds)
  {
    const FString Candidate = Base + TEXT(".") + Entry.Key;
    if (FPaths::FileExists(Candidate))
    {
      OutFilename = Candidate;
      return true;
    }
  }
  return false;
}

// Returns the package already in memory if there is one, otherwise finds its file, picks a loader
// and runs it on a new package. Null means failure; a name outside "/Game/" or without a file
// gives null without a warning, while a malformed name or a file that cannot be loaded is logged.
UPackage* FContentRegistry::LoadPackage(const FString& PackageName)
{
  if (UPackage* Existing = FindPackage(nullptr, *PackageName))
  {
    return Existing;
  }
  // Tested apart from ContentRelativePath, which also refuses such names, so that only malformed
  // names under "/Game/" cause the warning below.
  if (!PackageName.StartsWith(GameRoot, ESearchCase::CaseSensitive))
  {
    return nullptr;
  }
  FString Relative;
  if (!ContentRelativePath(PackageName, Relative))
  {
    UE_LOG(LogContent, Warning, TEXT("'%s' is not a content package name"), *PackageName);
    return nullptr;
  }
  FString Filename;
  if (!FindPackageFile(PackageName, Filename))
  {
    return nullptr;
  }

  FAssetLoadContext Context;
  Context.AssetName = LastPart(PackageName);
  Context.Filename = Filename;
  FAssetLoader Loader;
  if (FPaths::GetExtension(Filename).Equals(TEXT("json"), ESearchCase::IgnoreCase))
  {
    FString Text;
    if (!FFileHelper::LoadFileToString(Text, *Filename))
    {
      UE_LOG(LogContent, Warning, TEXT("Cannot read the asset file %s"), *Filename);
      return nullptr;
    }
    const TSharedRef<TJsonReader<TCHAR>> Reader = TJsonReaderFactory<TCHAR>::Create(Text);
    if (!FJsonSerializer::Deserialize(Reader, Context.Json) || !Context.Json.IsValid())
    {
      UE_LOG(LogContent, Warning, TEXT("The asset file %s is not a JSON object: %s"), *Filename,
             *Reader->GetErrorMessage());
      return nullptr;
    }
    // The file itself chooses its loader: the "Kind" field is the key into JsonKinds.
    FString Kind;
    if (!Context.Json->TryGetStringField(TEXT("Kind"), Kind))
    {
      UE_LOG(LogContent, Warning, TEXT("The asset file %s names no \"Kind\""), *Filename);
      return nullptr;
    }
    const FAssetLoader* Found = JsonKinds.Find(Kind);
    if (!Found)
    {
      UE_LOG(LogContent, Warning, TEXT("The asset file %s is of the unknown kind \"%s\""), *Filename, *Kind);
      return nullptr;
    }
    // A copy, so the call below does not depend on the map entry staying where it is.
    Loader = *Found;
  }
  else
  {
    // FindPackageFile hands back only the file name, so the kind is looked up again by extension.
    // Keys are unique, so at most one entry matches.
    const FString Extension = FPaths::GetExtension(Filename);
    for (const TPair<FString, FAssetLoader>& Entry : FileKinds)
    {
      if (Entry.Key == Extension)
      {
        Loader = Entry.Value;
      }
    }
  }
  // Holds because both register functions refuse an empty loader and the file was found through
  // one of their kinds.
  check(Loader);

  // Created only once the file is found and its loader chosen, so the earlier returns have nothing
  // to undo.
  UPackage* Package = CreatePackage(nullptr, *PackageName);
  Context.Package = Package;
  if (!Loader(Context))
  {
    UE_LOG(LogContent, Warning, TEXT("The asset %s did not load from %s"), *PackageName, *Filename);
    // Nothing half-made stays behind: the package goes with whatever the loader put in it.
    FUObjectInternals::DestroyObjectTree(Package, true);
    return nullptr;
  }
  return Package;
}
