/*
 * Checks the file manager's size, delete, copy, move, folder, search and time stamp calls against
 * a real temporary folder. A shared fixture gives the tests the manager and a fresh folder; they
 * set up files and modes directly through the system, call the manager, and confirm the outcome on
 * disk as well as the returned value. Much of the work lies in the flags that decide whether a
 * missing, read-only or existing target counts as success. Copy and Move take the destination
 * first and the source second.
 */
#include "CoreTestSupport.h"

#include "HAL/FileManager.h"
#include "HAL/PlatformFilemanager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
// The test framework builds a new fixture for each test, so Temp starts anew, while Files refers
// to the one manager they share.
class FileManager : public testing::Test
{
protected:
  IFileManager& Files = IFileManager::Get();
  FScopedTempDir Temp;

  void MakeReadOnly(const std::string& Relative) { ::chmod(Temp.Native(Relative).c_str(), 0444); }
  bool Exists(const std::string& Relative) { return std::filesystem::exists(Temp.Native(Relative)); }
};

// Cancels a copy at the second poll.
class FCancelSecondPoll : public FCopyProgress
{
public:
  // The first call counts to 1 and lets the copy go on; the second counts to 2 and returns false,
  // which cancels it.
  bool Poll(float) override { return ++Polls < 2; }
  int32 Polls = 0;
};
}  // namespace

TEST_F(FileManager, FileSizeIsNegativeForAnythingButAFile)
{
  Temp.WriteBytes("a.png", "12345");
  Temp.WriteBytes("empty", "");
  EXPECT_EQ(Files.FileSize(*Temp.Path("a.png")), 5);
  // An empty file has size 0, so callers must test for a negative size, not for zero, to learn
  // that there is no file.
  EXPECT_EQ(Files.FileSize(*Temp.Path("empty")), 0);
  EXPECT_LT(Files.FileSize(*Temp.Path("missing.png")), 0);
  EXPECT_LT(Files.FileSize(*Temp.Path()), 0);
}

TEST_F(FileManager, DeleteHonoursItsFlags)
{
  struct FCase
  {
    const char* Name;
    bool bCreate;
    bool bReadOnly;
    bool RequireExists;
    bool EvenReadOnly;
    bool bResult;
    bool bStillThere;
  };
  // After the name come the two setup flags, the two flags passed to Delete, the expected result
  // and whether the file remains. A missing file counts as deleted unless its existence is
  // required, and a read-only file goes only when forced.
  const FCase Cases[] = {
    {"plain file", true, false, false, false, true, false},
    {"missing, not required", false, false, false, false, true, false},
    {"missing, required", false, false, true, false, false, false},
    {"read-only kept", true, true, false, false, false, true},
    {"read-only forced", true, true, false, true, true, false},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    if (Case.bCreate)
    {
      Temp.WriteBytes("Lumarelle.exe", "x");
    }
    if (Case.bReadOnly)
    {
      MakeReadOnly("Lumarelle.exe");
    }
    EXPECT_EQ(Files.Delete(*Temp.Path("Lumarelle.exe"), Case.RequireExists, Case.EvenReadOnly, true), Case.bResult);
    EXPECT_EQ(Exists("Lumarelle.exe"), Case.bStillThere);
    // Clears what "read-only kept" leaves, since the next row has to write the same file anew.
    // Removal depends on the folder's permissions, so the 0444 mode does not stop it, and a file
    // already gone is no error.
    std::filesystem::remove(Temp.Native("Lumarelle.exe"));
  }

  // A folder is not a file; failures are logged unless quiet.
  std::filesystem::create_directory(Temp.Native("folder"));
  // Capturing starts after the table so that only the two folder deletions count: the quiet one
  // logs nothing, the one with default flags exactly one line.
  FLogCapture Log;
  EXPECT_FALSE(Files.Delete(*Temp.Path("folder"), false, false, true));
  EXPECT_TRUE(Log.Take().empty());
  EXPECT_FALSE(Files.Delete(*Temp.Path("folder")));
  EXPECT_EQ(Log.Take().size(), 1u);
  EXPECT_TRUE(Exists("folder"));
}

TEST_F(FileManager, PlatformFileDeleteRefusesReadOnlyFiles)
{
  IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
  Temp.WriteBytes("a.ini", "x");
  MakeReadOnly("a.ini");
  // POSIX lets a file be unlinked whatever its own mode is, so this refusal has to come from a
  // check in the platform layer.
  EXPECT_FALSE(PlatformFile.DeleteFile(*Temp.Path("a.ini")));
  ::chmod(Temp.Native("a.ini").c_str(), 0644);
  EXPECT_TRUE(PlatformFile.DeleteFile(*Temp.Path("a.ini")));
  // At this level a missing file is a failure, whereas the manager's Delete accepts one by
  // default.
  EXPECT_FALSE(PlatformFile.DeleteFile(*Temp.Path("a.ini")));
}

TEST_F(FileManager, CopyReplacesOnlyWhenAllowed)
{
  Temp.WriteBytes("src/Lumarelle.exe", "new encoder");
  ::chmod(Temp.Native("src/Lumarelle.exe").c_str(), 0755);
  const FString Src = Temp.Path("src/Lumarelle.exe");
  const FString Dest = Temp.Path("导出/视频/Lumarelle.exe");

  // The destination folder is created and the copy stays runnable.
  EXPECT_EQ(Files.Copy(*Dest, *Src, false, false, false, nullptr), static_cast<uint32>(COPY_OK));
  EXPECT_EQ(Temp.ReadBytes("导出/视频/Lumarelle.exe"), "new encoder");
  struct stat Info;
  ASSERT_EQ(::stat(Temp.Native("导出/视频/Lumarelle.exe").c_str(), &Info), 0);
  EXPECT_NE(Info.st_mode & S_IXUSR, 0u);

  // Different contents at the destination make a refused copy tell itself apart from one that went
  // through.
  Temp.WriteBytes("导出/视频/Lumarelle.exe", "old encoder");
  EXPECT_EQ(Files.Copy(*Dest, *Src, false), static_cast<uint32>(COPY_Fail));
  EXPECT_EQ(Temp.ReadBytes("导出/视频/Lumarelle.exe"), "old encoder");

  MakeReadOnly("导出/视频/Lumarelle.exe");
  EXPECT_EQ(Files.Copy(*Dest, *Src, true, false), static_cast<uint32>(COPY_Fail));
  EXPECT_EQ(Temp.ReadBytes("导出/视频/Lumarelle.exe"), "old encoder");
  EXPECT_EQ(Files.Copy(*Dest, *Src, true, true), static_cast<uint32>(COPY_OK));
  EXPECT_EQ(Temp.ReadBytes("导出/视频/Lumarelle.exe"), "new encoder");

  // Neither a missing source nor a folder can be copied, and the failed attempts must not leave an
  // empty "b".
  EXPECT_EQ(Files.Copy(*Temp.Path("b"), *Temp.Path("missing")), static_cast<uint32>(COPY_Fail));
  EXPECT_EQ(Files.Copy(*Temp.Path("b"), *Temp.Path("src")), static_cast<uint32>(COPY_Fail));
  EXPECT_FALSE(Exists("b"));
  // After refused and forced copies alike, the folder holds just the one file, so no intermediate
  // copy stays behind.
  EXPECT_EQ(Temp.List("导出/视频"), std::vector<std::string>{"Lumarelle.exe"});
}

TEST_F(FileManager, CancelledCopyLeavesNothing)
{
  // Large enough for the copy to ask for progress at least twice; a tiny file might finish before
  // the cancelling poll.
  Temp.WriteBytes("big.bin", std::string(300000, 'z'));
  FCancelSecondPoll Progress;
  EXPECT_EQ(Files.Copy(*Temp.Path("out/big.bin"), *Temp.Path("big.bin"), true, false, false, &Progress),
            static_cast<uint32>(COPY_Canceled));
  // Exactly two polls show that the copy stops asking once it has been told to cancel.
  EXPECT_EQ(Progress.Polls, 2);
  EXPECT_TRUE(Temp.List("out").empty());
}

TEST_F(FileManager, MoveRenamesWithTheCopyRules)
{
  Temp.WriteBytes("a.temp", "archive");
  EXPECT_TRUE(Files.Move(*Temp.Path("mat/a.7z"), *Temp.Path("a.temp")));
  EXPECT_EQ(Temp.ReadBytes("mat/a.7z"), "archive");
  EXPECT_FALSE(Exists("a.temp"));

  Temp.WriteBytes("b.temp", "other");
  // With replacing turned off, a refused move keeps both files; the same call without that
  // argument succeeds below, so replacing is the default.
  EXPECT_FALSE(Files.Move(*Temp.Path("mat/a.7z"), *Temp.Path("b.temp"), false));
  EXPECT_EQ(Temp.ReadBytes("mat/a.7z"), "archive");
  EXPECT_TRUE(Exists("b.temp"));
  EXPECT_TRUE(Files.Move(*Temp.Path("mat/a.7z"), *Temp.Path("b.temp")));
  EXPECT_EQ(Temp.ReadBytes("mat/a.7z"), "other");

  EXPECT_FALSE(Files.Move(*Temp.Path("c"), *Temp.Path("missing")));
  // A folder at the destination is never replaced.
  Temp.WriteBytes("d.temp", "d");
  EXPECT_FALSE(Files.Move(*Temp.Path("mat"), *Temp.Path("d.temp")));
  EXPECT_EQ(Temp.ReadBytes("mat/a.7z"), "other");
}

TEST_F(FileManager, DirectoriesAreMadeAndDeletedAsAsked)
{
  const FString Deep = Temp.Path("Level/SnapshotImg/sub");
  // The parent Level is missing, and without the second argument only the last folder of a path
  // can be made. Making a folder that already exists succeeds either way.
  EXPECT_FALSE(Files.MakeDirectory(*Deep));
  EXPECT_TRUE(Files.MakeDirectory(*Deep, true));
  EXPECT_TRUE(Files.DirectoryExists(*Deep));
  EXPECT_TRUE(Files.MakeDirectory(*Deep));

  Temp.WriteBytes("export/temp/HighresScreenshot00001.jpeg", "frame");
  // The trailing slash is deliberate: the deletion must remove this folder and leave its parent,
  // export.
  const FString Frames = Temp.Path("export") + TEXT("/temp/");
  EXPECT_FALSE(Files.DeleteDirectory(*Frames));
  EXPECT_TRUE(Exists("export/temp/HighresScreenshot00001.jpeg"));
  EXPECT_TRUE(Files.DeleteDirectory(*Frames, false, true));
  EXPECT_FALSE(Files.DirectoryExists(*Frames));
  EXPECT_TRUE(Exists("export"));

  // The folder is already gone. That counts as success unless the second argument requires it to
  // exist; the third allows deleting contents.
  EXPECT_TRUE(Files.DeleteDirectory(*Frames, false, true));
  EXPECT_FALSE(Files.DeleteDirectory(*Frames, true, true));
  // An empty folder needs no permission to delete contents.
  EXPECT_TRUE(Files.DeleteDirectory(*Temp.Path("Level/SnapshotImg/sub")));
  EXPECT_FALSE(Files.DirectoryExists(*Temp.Path("Level/SnapshotImg/sub")));

  // A file is not a folder.
  Temp.WriteBytes("file", "x");
  EXPECT_FALSE(Files.DeleteDirectory(*Temp.Path("file"), false, true));
  EXPECT_TRUE(Exists("file"));
}

TEST_F(FileManager, FindFilesMatchesNamesWithoutCase)
{
  for (const char* Name : {"a.png", "B.PNG", "c.jpg", "HighresScreenshot00001.png", "noext"})
  {
    Temp.WriteBytes(std::string("shots/") + Name, "x");
  }
  std::filesystem::create_directory(Temp.Native("shots/sub"));
  // A folder with a picture's extension shows that the kind of entry, not its name, decides
  // whether it is reported.
  std::filesystem::create_directory(Temp.Native("shots/folder.png"));
  const FString Folder = Temp.Path("shots");

  struct FCase
  {
    const TCHAR* Pattern;
    bool bFiles;
    bool bDirectories;
    std::vector<std::string> Expected;
  };
  // Names are expected in order without regard to case: a.png comes before B.PNG, although plain
  // byte order would put the capital first. "*.*" also matches names without a dot, such as noext
  // and sub, and "?" stands for exactly one character.
  const FCase Cases[] = {
    {TEXT("/*.png"), true, false, {"a.png", "B.PNG", "HighresScreenshot00001.png"}},
    {TEXT("/*.png"), false, true, {"folder.png"}},
    {TEXT("/*.*"), true, true, {"a.png", "B.PNG", "c.jpg", "folder.png", "HighresScreenshot00001.png", "noext", "sub"}},
    {TEXT("/?.jpg"), true, false, {"c.jpg"}},
    {TEXT("\\HighresScreenshot*1.PNG"), true, false, {"HighresScreenshot00001.png"}},
    {TEXT("/none*"), true, true, {}},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(ToUtf8(FString(Case.Pattern)));
    TArray<FString> Found;
    Files.FindFiles(Found, *(Folder + Case.Pattern), Case.bFiles, Case.bDirectories);
    std::vector<std::string> Names;
    for (const FString& Name : Found)
    {
      Names.push_back(ToUtf8(Name));
    }
    // Compares the order too, and expects bare names without the folder part.
    EXPECT_EQ(Names, Case.Expected);
  }

  // The folder-and-extension form takes the extension with or without its dot, and adds to the
  // names already in the array.
  for (const TCHAR* Extension : {TEXT("png"), TEXT(".png")})
  {
    TArray<FString> Found = {TEXT("kept")};
    Files.FindFiles(Found, *Folder, Extension);
    // One kept name plus three pictures; folder.png is left out, so this form reports files only.
    ASSERT_EQ(Found.Num(), 4);
    EXPECT_EQ(Found[0], FString(TEXT("kept")));
    EXPECT_EQ(Found[1], FString(TEXT("a.png")));
  }
  TArray<FString> All;
  Files.FindFiles(All, *Folder);
  // Without an extension all five files are found, and the two folders are not.
  EXPECT_EQ(All.Num(), 5);
  TArray<FString> None;
  Files.FindFiles(None, *Temp.Path("missing"), TEXT("png"));
  EXPECT_EQ(None.Num(), 0);
}

TEST_F(FileManager, TimeStampIsTheLastChangeInUtc)
{
  EXPECT_EQ(Files.GetTimeStamp(*Temp.Path("missing")), FDateTime::MinValue());
  Temp.WriteBytes("snap.png", "x");
  // The first entry is the access time, the second the modification time. They differ by a quarter
  // of a second, so reading the wrong one would give 0 milliseconds, not 250. The seconds are
  // 9:45:03 UTC on 1 June 2015, and a conversion to local time would shift the hour in most zones.
  const timespec Times[2] = {{1433151903, 0}, {1433151903, 250000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Temp.Native("snap.png").c_str(), Times, 0), 0);
  EXPECT_EQ(Files.GetTimeStamp(*Temp.Path("snap.png")), FDateTime(2015, 6, 1, 9, 45, 3, 250));
}
