/*
 * Checks the path functions, most of them as text work on tables of inputs and expected results.
 * Splitting, joining and normalising need no files, while the full-path test reads the working
 * folder and the existence test makes real files. The game folders are settings shared by the
 * whole process, so the tests that change them run in a fixture that puts them back.
 */
#include "CoreTestSupport.h"

#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// One path and what each split function must return for it. BaseWithPath is the base name with its
// folder kept in front.
struct FSplitCase
{
  const TCHAR* Path;
  const TCHAR* Folder;
  const TCHAR* Clean;
  const TCHAR* Base;
  const TCHAR* BaseWithPath;
  const TCHAR* Extension;
};

// Restores the game folders that a test changes.
class PathsFolders : public testing::Test
{
protected:
  void SetUp() override { SavedContentDir = FPaths::GameContentDir(); }
  // Runs after a failed assertion too, so later tests do not see the changed folders. The empty
  // screenshot folder removes the override instead of setting one.
  void TearDown() override
  {
    FPaths::SetGameContentDir(SavedContentDir);
    FPaths::SetScreenShotDir(FString());
  }

  FString SavedContentDir;
};
}  // namespace

TEST(Paths, SplitsPathsAtEitherSeparator)
{
  // The last separator of either kind splits off the file name, and the last dot within that name
  // splits off the extension: "file.tar.gz" gives "file.tar" and "gz". The dot in the folder
  // "shots.v2" does not count. A leading dot does, so ".hidden" has an empty base name and the
  // extension "hidden".
  const FSplitCase Cases[] = {
    {TEXT("C:/Game/Content/a.b/file.tar.gz"), TEXT("C:/Game/Content/a.b"), TEXT("file.tar.gz"), TEXT("file.tar"),
     TEXT("C:/Game/Content/a.b/file.tar"), TEXT("gz")},
    {TEXT("shots.v2\\name"), TEXT("shots.v2"), TEXT("name"), TEXT("name"), TEXT("shots.v2\\name"), TEXT("")},
    {TEXT("D:\\shots/mixed\\HighresScreenshot00012.png"), TEXT("D:\\shots/mixed"), TEXT("HighresScreenshot00012.png"),
     TEXT("HighresScreenshot00012"), TEXT("D:\\shots/mixed\\HighresScreenshot00012"), TEXT("png")},
    {TEXT("noslash.txt"), TEXT(""), TEXT("noslash.txt"), TEXT("noslash"), TEXT("noslash"), TEXT("txt")},
    {TEXT("folder/"), TEXT("folder"), TEXT(""), TEXT(""), TEXT("folder/"), TEXT("")},
    {TEXT("/.hidden"), TEXT(""), TEXT(".hidden"), TEXT(""), TEXT("/"), TEXT("hidden")},
    {TEXT("截图/照片.PNG"), TEXT("截图"), TEXT("照片.PNG"), TEXT("照片"), TEXT("截图/照片"), TEXT("PNG")},
    {TEXT(""), TEXT(""), TEXT(""), TEXT(""), TEXT(""), TEXT("")},
  };
  for (const FSplitCase& Case : Cases)
  {
    const FString Path(Case.Path);
    SCOPED_TRACE(ToUtf8(Path));
    EXPECT_EQ(FPaths::GetPath(Path), FString(Case.Folder));
    EXPECT_EQ(FPaths::GetCleanFilename(Path), FString(Case.Clean));
    EXPECT_EQ(FPaths::GetBaseFilename(Path), FString(Case.Base));
    EXPECT_EQ(FPaths::GetBaseFilename(Path, false), FString(Case.BaseWithPath));
    EXPECT_EQ(FPaths::GetExtension(Path), FString(Case.Extension));
    // The form with the dot is derived from the table: "gz" becomes ".gz", but no extension stays
    // empty and does not become a lone dot.
    const FString Dotted = FString(Case.Extension).IsEmpty() ? FString() : TEXT(".") + FString(Case.Extension);
    EXPECT_EQ(FPaths::GetExtension(Path, true), Dotted);
  }
  // Letter case is kept exactly.
  EXPECT_TRUE(FPaths::GetExtension(TEXT("a.PnG")).Equals(TEXT("PnG"), ESearchCase::CaseSensitive));
}

TEST(Paths, ChangeExtensionChangesOnlyTheFileNamesExtension)
{
  struct FCase
  {
    const TCHAR* Path;
    const TCHAR* Extension;
    const TCHAR* Result;
  };
  // The new extension may come with or without its dot. Only the last one is replaced, so
  // "shot.tar.png" becomes "shot.tar.jpg". A name without an extension gets none, even below a
  // folder with dots, and an empty new extension removes the dot as well.
  const FCase Cases[] = {
    {TEXT("/a/HighresScreenshot00001.png"), TEXT("jpg"), TEXT("/a/HighresScreenshot00001.jpg")},
    {TEXT("/a/HighresScreenshot00001.png"), TEXT(".ini"), TEXT("/a/HighresScreenshot00001.ini")},
    {TEXT("/x.png.d/shot.png"), TEXT("ini"), TEXT("/x.png.d/shot.ini")},
    {TEXT("C:\\x.png.d\\shot.tar.png"), TEXT("jpg"), TEXT("C:\\x.png.d\\shot.tar.jpg")},
    {TEXT("/x.png.d/shot"), TEXT("jpg"), TEXT("/x.png.d/shot")},
    {TEXT("/a/shot.png"), TEXT(""), TEXT("/a/shot")},
    {TEXT("shot.PNG"), TEXT("jpg"), TEXT("shot.jpg")},
    {TEXT(""), TEXT("jpg"), TEXT("")},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(ToUtf8(FString(Case.Path)));
    EXPECT_EQ(FPaths::ChangeExtension(Case.Path, Case.Extension), FString(Case.Result));
  }
}

TEST(Paths, CombinePutsOneSlashBetweenNonEmptyParts)
{
  const FString Level;
  EXPECT_EQ(FPaths::Combine(TEXT("a"), TEXT("b")), FString(TEXT("a/b")));
  EXPECT_EQ(FPaths::Combine(TEXT("a/"), TEXT("b")), FString(TEXT("a/b")));
  // A backslash at the end already separates the parts, so no slash is added and the backslash is
  // not converted.
  EXPECT_EQ(FPaths::Combine(TEXT("a\\"), TEXT("b")), FString(TEXT("a\\b")));
  EXPECT_EQ(FPaths::Combine(TEXT(""), TEXT("cli.ini")), FString(TEXT("cli.ini")));
  // An empty last part leaves no slash behind.
  EXPECT_EQ(FPaths::Combine(TEXT("a"), TEXT("")), FString(TEXT("a")));
  // An empty level folder puts the snapshot folder directly under the content folder.
  EXPECT_EQ(FPaths::Combine(FString(TEXT("Content/")), Level, TEXT("SnapshotImg")),
            FString(TEXT("Content/SnapshotImg")));
  EXPECT_EQ(FPaths::Combine(FString(TEXT("Content/")), FString(TEXT("A_B")), TEXT("SnapshotImg/SnapshotConfg.json")),
            FString(TEXT("Content/A_B/SnapshotImg/SnapshotConfg.json")));
  EXPECT_EQ(FPaths::Combine(TEXT("x"), TEXT("y"), TEXT("z"), TEXT("w.txt")), FString(TEXT("x/y/z/w.txt")));
}

TEST(Paths, RootsAndSeparators)
{
  struct FCase
  {
    const TCHAR* Path;
    bool bRelative;
  };
  // A path is rooted when it starts with either separator or with a letter and a colon, even with
  // nothing after them. A digit before the colon is no drive, so "1:/x" is relative.
  const FCase Cases[] = {
    {TEXT("/usr"), false},       {TEXT("\\server"), false}, {TEXT("C:/Game"), false}, {TEXT("d:"), false},
    {TEXT("Content/x"), true},   {TEXT("../x"), true},      {TEXT(""), true},         {TEXT("1:/x"), true},
    {TEXT("截图/a.png"), true},
  };
  for (const FCase& Case : Cases)
  {
    EXPECT_EQ(FPaths::IsRelative(Case.Path), Case.bRelative) << ToUtf8(FString(Case.Path));
  }

  FString File(TEXT("C:\\Game\\Content\\a.png"));
  FPaths::NormalizeFilename(File);
  EXPECT_EQ(File, FString(TEXT("C:/Game/Content/a.png")));

  // A separator at the end is dropped unless it is the root itself: "/" and "C:/" keep theirs,
  // because without it they would no longer name the root folder.
  const std::pair<const TCHAR*, const TCHAR*> Directories[] = {
    {TEXT("C:\\Game\\Content\\"), TEXT("C:/Game/Content")},
    {TEXT("a/b"), TEXT("a/b")},
    {TEXT("/"), TEXT("/")},
    {TEXT("C:\\"), TEXT("C:/")},
  };
  for (const auto& [In, Out] : Directories)
  {
    FString Directory(In);
    FPaths::NormalizeDirectoryName(Directory);
    EXPECT_EQ(Directory, FString(Out)) << ToUtf8(FString(In));
  }
}

TEST(Paths, ConvertRelativePathToFullStartsAtTheWorkingFolder)
{
  // Read at run time, so the test works from whatever folder it is started in.
  const FString Cwd(std::filesystem::current_path().string());
  EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("shot.png")), Cwd + TEXT("/shot.png"));
  // The ".." removes "b" and the "." is dropped, which leaves /a/c/d.
  EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("/a/b/../c/./d")), FString(TEXT("/a/c/d")));
  // Backslashes are converted before the ".." is resolved, and a separator at the end stays as a
  // slash.
  EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("/a\\b\\..\\截图\\")), FString(TEXT("/a/截图/")));
  // Going up from the root stays at the root.
  EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("/../..")), FString(TEXT("/")));
  // The three ".." take away Content, VR and Game in turn, which leads to the root.
  EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("/Game/VR/Content/../../../Ombrelia/Ombrelia.json")),
            FString(TEXT("/Ombrelia/Ombrelia.json")));
  // A drive counts as a root, so the working folder is not put in front.
  EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("C:/x/../y")), FString(TEXT("C:/y")));
  const FString Parent(std::filesystem::current_path().parent_path().string());
  // Combine adds no second slash, so this also holds when the parent is the root folder.
  EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("../x")), FPaths::Combine(Parent, TEXT("x")));
}

TEST_F(PathsFolders, GameFoldersFollowTheContentFolder)
{
  // Given without a slash at the end, the folder comes back with one. Taking off its last part
  // gives the game folder, under which Saved and Screenshots are found.
  FPaths::SetGameContentDir(TEXT("/srv/Game/VR/Content"));
  EXPECT_EQ(FPaths::GameContentDir(), FString(TEXT("/srv/Game/VR/Content/")));
  EXPECT_EQ(FPaths::GameDir(), FString(TEXT("/srv/Game/VR/")));
  EXPECT_EQ(FPaths::GameSavedDir(), FString(TEXT("/srv/Game/VR/Saved/")));
  EXPECT_EQ(FPaths::ScreenShotDir(), FString(TEXT("/srv/Game/VR/Saved/Screenshots/")));

  FPaths::SetGameContentDir(TEXT("C:\\VR\\Content\\"));
  EXPECT_EQ(FPaths::GameContentDir(), FString(TEXT("C:/VR/Content/")));
  EXPECT_EQ(FPaths::GameDir(), FString(TEXT("C:/VR/")));

  struct FCase
  {
    const TCHAR* Content;
    const TCHAR* Game;
  };
  // A bare "Content" has the current folder as its parent, written "./". "../../" ends in no name
  // that could be taken off, so its parent is one more step up: "../../../".
  const FCase Relative[] = {
    {TEXT("../../../VR/Content/"), TEXT("../../../VR/")},
    {TEXT("Content"), TEXT("./")},
    {TEXT("../../"), TEXT("../../../")},
    {TEXT("/Content/"), TEXT("/")},
  };
  for (const FCase& Case : Relative)
  {
    FPaths::SetGameContentDir(Case.Content);
    EXPECT_EQ(FPaths::GameDir(), FString(Case.Game)) << ToUtf8(FString(Case.Content));
  }
}

TEST_F(PathsFolders, ScreenShotOverrideIsKeptAsGivenUntilCleared)
{
  FPaths::SetGameContentDir(TEXT("/g/Content/"));
  FPaths::SetScreenShotDir(TEXT("D:\\截图\\"));
  // The override keeps its backslashes, while the content folder is normalised when it is set. The
  // comparison respects letter case, so nothing may be changed.
  EXPECT_TRUE(FPaths::ScreenShotDir().Equals(TEXT("D:\\截图\\"), ESearchCase::CaseSensitive));
  FPaths::SetScreenShotDir(TEXT("/g/Content/Level/SnapshotImg"));
  EXPECT_EQ(FPaths::ScreenShotDir(), FString(TEXT("/g/Content/Level/SnapshotImg")));
  FPaths::SetScreenShotDir(FString());
  // With the override cleared, the folder is again derived from the content folder set at the
  // start of the test.
  EXPECT_EQ(FPaths::ScreenShotDir(), FString(TEXT("/g/Saved/Screenshots/")));
}

TEST(Paths, ExistenceTestsTellFilesFromFolders)
{
  FScopedTempDir Temp;
  // The write also has to make the folder in front of the file name, which the checks below rely
  // on.
  Temp.WriteBytes("截图/照片.png", "x");
  EXPECT_TRUE(FPaths::FileExists(Temp.Path("截图/照片.png")));
  EXPECT_FALSE(FPaths::DirectoryExists(Temp.Path("截图/照片.png")));
  EXPECT_TRUE(FPaths::DirectoryExists(Temp.Path("截图")));
  EXPECT_FALSE(FPaths::FileExists(Temp.Path("截图")));
  EXPECT_FALSE(FPaths::FileExists(Temp.Path("截图/missing.png")));
  EXPECT_FALSE(FPaths::DirectoryExists(Temp.Path("missing")));
  // A path composed with backslashes names the same file.
  EXPECT_TRUE(FPaths::FileExists(Temp.Path() + TEXT("\\截图\\照片.png")));
}
