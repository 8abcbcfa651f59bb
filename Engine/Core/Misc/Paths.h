// FPaths: the game's folders and the engine's path-text helpers. Paths are FString and may use
// '/' or '\' as separators; the helpers that split a path accept both. Only the tests
// (FileExists, DirectoryExists) and ConvertRelativePathToFull look at the file system.
#pragma once

#include "Containers/String.h"

#include <utility>

class FPaths
{
public:
  // The game's content folder, always ending in "/". Until it is set it is "Content/" in the
  // working folder of the process at the first call.
  static FString GameContentDir();
  // Sets the content folder (the launcher and tests do); backslashes become '/' and a missing
  // final '/' is added. An empty text sets the working folder.
  static void SetGameContentDir(const FString& Dir);
  // The content folder's parent, ending in "/".
  static FString GameDir();
  // GameDir() + "Saved/".
  static FString GameSavedDir();
  // The folder the engine writes screenshots into: the override set with SetScreenShotDir,
  // exactly as it was given, or GameSavedDir() + "Screenshots/" when there is none.
  static FString ScreenShotDir();
  // Overrides the screenshot folder; an empty text restores the default folder.
  static void SetScreenShotDir(const FString& Dir);

  // The text before the last '/' or '\'; empty when there is none.
  static FString GetPath(const FString& InPath);
  // The text after the last '/' or '\' (the whole path when there is none).
  static FString GetCleanFilename(const FString& InPath);
  // The file name without its extension; with bRemovePath false the folders are kept.
  static FString GetBaseFilename(const FString& InPath, bool bRemovePath = true);
  // The text after the last '.' of the file name, with the dot when bIncludeDot; empty when the
  // file name has no dot.
  static FString GetExtension(const FString& InPath, bool bIncludeDot = false);
  // The path with the extension of its file name replaced by InNewExtension (a dot is put in front
  // unless it starts with one; empty removes the extension with its dot). Dots in folder names are
  // not extensions; a file name without an extension gives the path unchanged.
  static FString ChangeExtension(const FString& InPath, const FString& InNewExtension);

  // Joins the parts left to right: a '/' goes between two parts unless the left one is empty or
  // already ends in '/' or '\'; an empty right part adds nothing.
  template <typename... PathTypes>
  static FString Combine(const FString& First, PathTypes&&... Rest)
  {
    FString Result = First;
    (AppendSegment(Result, FString(std::forward<PathTypes>(Rest))), ...);
    return Result;
  }

  // An absolute form of the path: a relative path is taken from the working folder; separators
  // become '/' and "." and ".." folders are resolved in the text (".." at the root stays there).
  static FString ConvertRelativePathToFull(const FString& InPath);

  static bool FileExists(const FString& InPath);
  static bool DirectoryExists(const FString& InPath);

  // False for a path that starts at a root: '/', '\' or a drive letter and ':'.
  static bool IsRelative(const FString& InPath);

  // Backslashes become '/'.
  static void NormalizeFilename(FString& InPath);
  // As NormalizeFilename, then a final '/' is removed unless it is all of a root ("/", "C:/").
  static void NormalizeDirectoryName(FString& InPath);

private:
  static void AppendSegment(FString& Path, const FString& Segment);
};
