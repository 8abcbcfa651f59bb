/*
 * Derives the game's folders from one stored content folder and does path work purely on text,
 * apart from the existence tests and the lookup of the working folder. The saved and screenshot
 * folders are computed from the content folder on each call, so changing it moves them too, unless
 * a screenshot override is set. The two stored settings share one mutex that is not recursive, so
 * no function may call another that locks it while holding it.
 */
#include "Misc/Paths.h"

#include "HAL/PlatformFilemanager.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace
{
// The settings behind the folder getters. An empty text means not set: ContentDir is then filled
// on first use, and ScreenShotOverride gives way to the default folder.
struct FGameFolders
{
  std::mutex Mutex;
  FString ContentDir;
  FString ScreenShotOverride;
};

FGameFolders& GetGameFolders()
{
  static FGameFolders Folders;
  return Folders;
}

// Uses the non-throwing form of current_path; on failure the root stands in, so callers always get
// an absolute folder.
FString WorkingFolder()
{
  std::error_code Error;
  const std::filesystem::path Current = std::filesystem::current_path(Error);
  return Error ? FString(TEXT("/")) : FString(Current.string());
}

bool IsSeparator(TCHAR C)
{
  return C == TEXT('/') || C == TEXT('\\');
}

int32 LastSeparator(const FString& Path)
{
  for (int32 Index = Path.Len() - 1; Index >= 0; --Index)
  {
    if (IsSeparator(Path[Index]))
    {
      return Index;
    }
  }
  return INDEX_NONE;
}

// Looks only at the first two characters, so "C:x" passes as well as "C:/x". Callers that need a
// bare root also test the length or the third character.
bool HasDriveLetter(const FString& Path)
{
  return Path.Len() >= 2 && Path[1] == TEXT(':') &&
         ((Path[0] >= TEXT('a') && Path[0] <= TEXT('z')) || (Path[0] >= TEXT('A') && Path[0] <= TEXT('Z')));
}

// Takes its argument by value because it edits the copy. An empty text becomes "/".
FString WithFinalSlash(FString Dir)
{
  FPaths::NormalizeFilename(Dir);
  if (Dir.IsEmpty() || !Dir.EndsWith(TEXT("/")))
  {
    Dir += TEXT("/");
  }
  return Dir;
}

// Resolves "." and ".." folders of a path with '/' separators; a leading root ("/" or "C:/") is
// kept, ".." folders that climb above a relative start are kept, and a final '/' stays.
FString CollapseRelativeDirectories(const FString& Path)
{
  TArray<FString> Segments;
  // Empty segments are kept, so "/a/./b/../c/" splits into "", "a", ".", "b", "..", "c", "". First
  // skips the leading one, "b" is popped by "..", and the result is "/a/c/".
  Path.ParseIntoArray(Segments, TEXT("/"), false);
  FString Root;
  int32 First = 0;
  if (Path.StartsWith(TEXT("/")))
  {
    Root = TEXT("/");
    // Skips the empty segment in front of the leading slash; in the drive case below, the skipped
    // segment is the "C:" already copied into Root.
    First = 1;
  }
  else if (HasDriveLetter(Path) && (Path.Len() == 2 || Path[2] == TEXT('/')))
  {
    Root = Path.Left(2) + TEXT("/");
    First = 1;
  }

  TArray<FString> Kept;
  for (int32 Index = First; Index < Segments.Num(); ++Index)
  {
    const FString& Segment = Segments[Index];
    if (Segment.IsEmpty() || Segment.Equals(TEXT(".")))
    {
      continue;
    }
    if (Segment.Equals(TEXT("..")))
    {
      // A ".." cancels the last real folder. With none left it is dropped under a root but kept in
      // a relative path, so "a/../../b" gives "../b".
      if (Kept.Num() > 0 && !Kept.Last().Equals(TEXT("..")))
      {
        Kept.Pop();
      }
      else if (Root.IsEmpty())
      {
        Kept.Add(Segment);
      }
      continue;
    }
    Kept.Add(Segment);
  }

  FString Result = Root;
  for (int32 Index = 0; Index < Kept.Num(); ++Index)
  {
    if (Index > 0)
    {
      Result += TEXT("/");
    }
    Result += Kept[Index];
  }
  // With nothing kept, Root already ends in its slash, and a relative path must stay empty rather
  // than turn into "/".
  if (Kept.Num() > 0 && Path.EndsWith(TEXT("/")))
  {
    Result += TEXT("/");
  }
  return Result;
}
}  // namespace

FString FPaths::GameContentDir()
{
  FGameFolders& Folders = GetGameFolders();
  std::lock_guard<std::mutex> Lock(Folders.Mutex);
  // The default is stored once computed, so a later change of the process's working folder does
  // not move the content folder.
  if (Folders.ContentDir.IsEmpty())
  {
    Folders.ContentDir = WithFinalSlash(WorkingFolder()) + TEXT("Content/");
  }
  return Folders.ContentDir;
}

void FPaths::SetGameContentDir(const FString& Dir)
{
  const FString Content = WithFinalSlash(Dir.IsEmpty() ? WorkingFolder() : Dir);
  FGameFolders& Folders = GetGameFolders();
  std::lock_guard<std::mutex> Lock(Folders.Mutex);
  Folders.ContentDir = Content;
}

FString FPaths::GameDir()
{
  const FString Content = GameContentDir();
  // A root has no parent, so it is returned as its own.
  if (Content.Equals(TEXT("/")) || (HasDriveLetter(Content) && Content.Len() == 3))
  {
    return Content;
  }
  const FString Folder = Content.LeftChop(1);
  const FString Last = GetCleanFilename(Folder);
  if (Last.Equals(TEXT("..")) || Last.Equals(TEXT(".")))
  {
    // The parent of a folder named by ".." is one more step up.
    return Content + TEXT("../");
  }
  // GetPath drops the separator, so both "Content" and "/Content" give an empty parent; the
  // leading slash decides between "./" and "/". For "/a/Content/" the result is "/a/".
  const FString Parent = GetPath(Folder);
  if (Parent.IsEmpty())
  {
    return Folder.StartsWith(TEXT("/")) ? FString(TEXT("/")) : FString(TEXT("./"));
  }
  return Parent + TEXT("/");
}

FString FPaths::GameSavedDir()
{
  return GameDir() + TEXT("Saved/");
}

FString FPaths::ScreenShotDir()
{
  {
    // This block releases the lock before GameSavedDir is called, because that ends in
    // GameContentDir, which locks the same mutex and would deadlock.
    FGameFolders& Folders = GetGameFolders();
    std::lock_guard<std::mutex> Lock(Folders.Mutex);
    if (!Folders.ScreenShotOverride.IsEmpty())
    {
      return Folders.ScreenShotOverride;
    }
  }
  return GameSavedDir() + TEXT("Screenshots/");
}

void FPaths::SetScreenShotDir(const FString& Dir)
{
  FGameFolders& Folders = GetGameFolders();
  std::lock_guard<std::mutex> Lock(Folders.Mutex);
  Folders.ScreenShotOverride = Dir;
}

FString FPaths::GetPath(const FString& InPath)
{
  const int32 Separator = LastSeparator(InPath);
  return Separator == INDEX_NONE ? FString() : InPath.Left(Separator);
}

FString FPaths::GetCleanFilename(const FString& InPath)
{
  const int32 Separator = LastSeparator(InPath);
  return Separator == INDEX_NONE ? InPath : InPath.RightChop(Separator + 1);
}

FString FPaths::GetBaseFilename(const FString& InPath, bool bRemovePath)
{
  const FString Path = bRemovePath ? GetCleanFilename(InPath) : InPath;
  const int32 Dot = Path.Find(TEXT("."), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
  const int32 Separator = LastSeparator(Path);
  // With the folders kept, the last dot may belong to a folder: "a.b/c" has its dot before the
  // separator and is returned whole. "x.tar.gz" loses only ".gz".
  if (Dot != INDEX_NONE && Dot > Separator)
  {
    return Path.Left(Dot);
  }
  return Path;
}

FString FPaths::GetExtension(const FString& InPath, bool bIncludeDot)
{
  const FString Filename = GetCleanFilename(InPath);
  const int32 Dot = Filename.Find(TEXT("."), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
  if (Dot == INDEX_NONE)
  {
    return FString();
  }
  return Filename.Mid(bIncludeDot ? Dot : Dot + 1);
}

FString FPaths::ChangeExtension(const FString& InPath, const FString& InNewExtension)
{
  const int32 Dot = InPath.Find(TEXT("."), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
  // The dot must come after the last separator. "a.b/c.txt" with "png" becomes "a.b/c.png", while
  // "a.b/c" is unchanged.
  if (Dot == INDEX_NONE || Dot < LastSeparator(InPath))
  {
    return InPath;
  }
  FString Result = InPath.Left(Dot);
  if (!InNewExtension.IsEmpty() && InNewExtension[0] != u'.')
  {
    Result += TEXT(".");
  }
  return Result + InNewExtension;
}

void FPaths::AppendSegment(FString& Path, const FString& Segment)
{
  if (Segment.IsEmpty())
  {
    return;
  }
  if (!Path.IsEmpty() && !IsSeparator(Path[Path.Len() - 1]))
  {
    Path += TEXT("/");
  }
  Path += Segment;
}

FString FPaths::ConvertRelativePathToFull(const FString& InPath)
{
  FString Full = IsRelative(InPath) ? Combine(WorkingFolder(), InPath) : InPath;
  // Must come before the collapse, which splits at '/' only. From a working folder "/game",
  // "..\art/./x.png" ends as "/art/x.png".
  NormalizeFilename(Full);
  Full = CollapseRelativeDirectories(Full);
  return Full.IsEmpty() ? FString(TEXT("/")) : Full;
}

bool FPaths::FileExists(const FString& InPath)
{
  return FPlatformFileManager::Get().GetPlatformFile().FileExists(*InPath);
}

bool FPaths::DirectoryExists(const FString& InPath)
{
  return FPlatformFileManager::Get().GetPlatformFile().DirectoryExists(*InPath);
}

bool FPaths::IsRelative(const FString& InPath)
{
  return !(InPath.StartsWith(TEXT("/")) || InPath.StartsWith(TEXT("\\")) || HasDriveLetter(InPath));
}

void FPaths::NormalizeFilename(FString& InPath)
{
  InPath.ReplaceInline(TEXT("\\"), TEXT("/"), ESearchCase::CaseSensitive);
}

void FPaths::NormalizeDirectoryName(FString& InPath)
{
  NormalizeFilename(InPath);
  // The length test spots "C:/", whose slash has to stay: without it "C:" would no longer name the
  // root of the drive.
  const bool bRoot = InPath.Equals(TEXT("/")) || (HasDriveLetter(InPath) && InPath.Len() == 3);
  if (!bRoot && InPath.EndsWith(TEXT("/")))
  {
    InPath = InPath.LeftChop(1);
  }
}
