// The unpack of a material archive: list, check, extract into a private folder, check what landed
// on disk, move the regular files into the material folder, remove the private folder.
#include "MaterialArchive.h"

#include "Async/TaskGraph.h"
#include "Containers/StringConv.h"
#include "HAL/PlatformProcess.h"
#include "Misc/App.h"
#include "Misc/CoreDelegates.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Templates/Pair.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

double GArchiverTimeLimit = 120.0;

namespace
{
namespace fs = std::filesystem;

const TCHAR* const ArchiverProgram = TEXT("7za");
/** A listing longer than this is not read to its end: the archive is refused. */
constexpr int32 MaxListingLength = 16 * 1024 * 1024;

bool HasDotDotPart(const FString& Path)
{
  TArray<FString> Parts;
  Path.ParseIntoArray(Parts, TEXT("/"), false);
  for (const FString& Part : Parts)
  {
    if (Part == TEXT(".."))
    {
      return true;
    }
  }
  return false;
}

/** The file type letter of a Unix mode text ("-rw-r--r--", or "A lrwxrwxrwx" where the archive
 *  keeps Windows attributes before it); 0 when the value holds no mode text. */
TCHAR ModeTypeOf(const FString& Value)
{
  TArray<FString> Words;
  Value.ParseIntoArray(Words, TEXT(" "), true);
  for (const FString& Word : Words)
  {
    if (Word.Len() != 10)
    {
      continue;
    }
    bool bPermissions = true;
    for (int32 Index = 1; Index < 10; ++Index)
    {
      const TCHAR C = Word[Index];
      bPermissions = bPermissions && (C == TEXT('r') || C == TEXT('w') || C == TEXT('x') || C == TEXT('-') ||
                                      C == TEXT('s') || C == TEXT('S') || C == TEXT('t') || C == TEXT('T'));
    }
    if (bPermissions)
    {
      return Word[0];
    }
  }
  return 0;
}

/** One entry of the listing: its keys and values in listing order. */
using FListingEntry = TArray<TPair<FString, FString>>;

const FString* FindValue(const FListingEntry& Entry, const TCHAR* Key)
{
  for (const TPair<FString, FString>& Field : Entry)
  {
    if (Field.Key.Equals(Key, ESearchCase::IgnoreCase))
    {
      return &Field.Value;
    }
  }
  return nullptr;
}

bool IsEntrySafe(const FListingEntry& Entry)
{
  const FString* Path = FindValue(Entry, TEXT("Path"));
  if (!Path || Path->IsEmpty() || Path->StartsWith(TEXT("/")) || Path->Contains(TEXT("\\")) || HasDotDotPart(*Path))
  {
    return false;
  }
  const FString* Encrypted = FindValue(Entry, TEXT("Encrypted"));
  if (Encrypted && *Encrypted == TEXT("+"))
  {
    return false;
  }
  for (const TCHAR* LinkKey : {TEXT("Symbolic Link"), TEXT("Hard Link"), TEXT("Link")})
  {
    const FString* Link = FindValue(Entry, LinkKey);
    if (Link && !Link->IsEmpty())
    {
      return false;
    }
  }
  for (const TCHAR* ModeKey : {TEXT("Mode"), TEXT("Attributes")})
  {
    const FString* Mode = FindValue(Entry, ModeKey);
    const TCHAR Type = Mode ? ModeTypeOf(*Mode) : 0;
    if (Type != 0 && Type != TEXT('-') && Type != TEXT('d'))
    {
      return false;
    }
  }
  return true;
}
}  // namespace

bool IsArchiveListingSafe(const FString& Listing)
{
  TArray<FString> Lines;
  Listing.ParseIntoArray(Lines, TEXT("\n"), false);
  TArray<FListingEntry> Entries;
  FListingEntry Current;
  // A trailing empty line closes the last entry.
  Lines.Add(FString());
  for (FString Line : Lines)
  {
    if (Line.EndsWith(TEXT("\r")))
    {
      Line = Line.LeftChop(1);
    }
    if (Line.IsEmpty())
    {
      if (Current.Num() > 0)
      {
        Entries.Add(Current);
        Current.Empty();
      }
      continue;
    }
    // Every line is "Key = Value"; anything else (a warning, a name broken over lines) refuses.
    const int32 Equals = Line.Find(TEXT(" ="));
    if (Equals <= 0)
    {
      return false;
    }
    const FString Key = Line.Left(Equals);
    FString Value = Line.RightChop(Equals + 2);
    if (Value.StartsWith(TEXT(" ")))
    {
      Value = Value.RightChop(1);
    }
    // A key seen twice in one entry means lines that did not come from one entry.
    if (FindValue(Current, *Key))
    {
      return false;
    }
    Current.Add(TPair<FString, FString>(Key, Value));
  }
  if (Entries.Num() == 0)
  {
    return false;
  }
  for (const FListingEntry& Entry : Entries)
  {
    if (!IsEntrySafe(Entry))
    {
      return false;
    }
  }
  return true;
}

namespace
{
/** One unpack under way; the game thread's poll tasks keep it alive until it ends. */
struct FUnpackJob
{
  enum class EStep
  {
    Listing,
    Extracting,
  };

  std::string PrivateFolder;
  std::string MaterialFolder;
  TFunction<void(bool)> Done;
  EStep Step = EStep::Listing;
  FProcHandle Process;
  void* ReadPipe = nullptr;
  void* WritePipe = nullptr;
  FString Output;
  double StartTime = 0.0;
  bool bFinished = false;

  std::string ArchivePath() const { return PrivateFolder + "/archive"; }
  std::string OutFolder() const { return PrivateFolder + "/out"; }

  ~FUnpackJob()
  {
    // Dropped unfinished (the program's task queue going at exit): the folder goes with it. The
    // archiver was ended before, at the program's shutdown.
    if (!bFinished)
    {
      RemovePrivateFolder();
    }
  }

  void EndProcess()
  {
    if (Process.IsValid())
    {
      if (FPlatformProcess::IsProcRunning(Process))
      {
        FPlatformProcess::TerminateProc(Process, true);
        FPlatformProcess::WaitForProc(Process);
      }
      FPlatformProcess::CloseProc(Process);
    }
    if (ReadPipe || WritePipe)
    {
      FPlatformProcess::ClosePipe(ReadPipe, WritePipe);
      ReadPipe = nullptr;
      WritePipe = nullptr;
    }
  }

  void RemovePrivateFolder()
  {
    if (!PrivateFolder.empty())
    {
      std::error_code Ignored;
      fs::remove_all(PrivateFolder, Ignored);
      PrivateFolder.clear();
    }
  }
};

using FUnpackJobPtr = TSharedPtr<FUnpackJob>;

/** The unpacks under way, ended when the program shuts down. */
TArray<TWeakPtr<FUnpackJob>>& UnpacksUnderWay()
{
  static TArray<TWeakPtr<FUnpackJob>> Jobs;
  return Jobs;
}

/** Keeps the job among those the program's shutdown ends. */
void TrackUnpack(const FUnpackJobPtr& Job)
{
  TArray<TWeakPtr<FUnpackJob>>& Jobs = UnpacksUnderWay();
  Jobs.RemoveAll([](const TWeakPtr<FUnpackJob>& Tracked) { return !Tracked.IsValid(); });
  Jobs.Add(Job);
  // One step (a second registration replaces the first) ends every unpack still under way.
  FCoreDelegates::AddOnPreExit(FName(TEXT("MaterialArchiveUnpacks")), [] {
    for (const TWeakPtr<FUnpackJob>& Tracked : UnpacksUnderWay())
    {
      const FUnpackJobPtr Running = Tracked.Pin();
      if (Running.IsValid() && !Running->bFinished)
      {
        Running->EndProcess();
        Running->RemovePrivateFolder();
        Running->bFinished = true;
      }
    }
    UnpacksUnderWay().Empty();
  });
}

void Poll(const FUnpackJobPtr& Job);

void PostPoll(const FUnpackJobPtr& Job)
{
  AsyncTask(ENamedThreads::GameThread, [Job] { Poll(Job); });
}

void Finish(const FUnpackJobPtr& Job, bool bUnpacked, const TCHAR* Reason)
{
  Job->EndProcess();
  Job->RemovePrivateFolder();
  Job->bFinished = true;
  if (!bUnpacked)
  {
    UE_LOG(LogTemp, Warning, TEXT("The material archive was not unpacked: %s"), Reason);
  }
  if (Job->Done)
  {
    Job->Done(bUnpacked);
  }
}

/** Starts the archiver with Arguments, its output into the job's pipe. */
bool StartArchiver(const FUnpackJobPtr& Job, const TArray<FString>& Arguments)
{
  if (!FPlatformProcess::CreatePipe(Job->ReadPipe, Job->WritePipe))
  {
    return false;
  }
  Job->Output.Empty();
  Job->StartTime = FApp::GetCurrentTime();
  // Each argument is quoted as needed, so a folder with blanks stays one argument.
  const FString Parameters = FPlatformProcess::BuildCommandLine(Arguments);
  Job->Process = FPlatformProcess::CreateProc(ArchiverProgram, *Parameters, false, true, true, nullptr, 0, nullptr,
                                              Job->WritePipe);
  return Job->Process.IsValid();
}

/** The relative paths of the regular files under Root; false when anything there is neither a
 *  regular file nor a folder (a link, a device, a pipe), looked at without following links. */
bool CollectRegularFiles(const std::string& Root, std::vector<fs::path>& OutFiles)
{
  std::error_code Error;
  fs::recursive_directory_iterator It(Root, fs::directory_options::none, Error);
  if (Error)
  {
    return false;
  }
  for (const fs::recursive_directory_iterator End; It != End; It.increment(Error))
  {
    if (Error)
    {
      return false;
    }
    struct stat Status;
    if (lstat(It->path().c_str(), &Status) != 0)
    {
      return false;
    }
    if (S_ISREG(Status.st_mode))
    {
      OutFiles.push_back(fs::relative(It->path(), Root, Error));
      if (Error)
      {
        return false;
      }
    }
    else if (!S_ISDIR(Status.st_mode))
    {
      return false;
    }
  }
  return !Error;
}

/** Makes the folders of Relative's parent below Root, each a real folder (never a link). */
bool MakeRealFolders(const fs::path& Root, const fs::path& Relative)
{
  fs::path Folder = Root;
  for (const fs::path& Part : Relative.parent_path())
  {
    Folder /= Part;
    struct stat Status;
    if (lstat(Folder.c_str(), &Status) == 0)
    {
      if (!S_ISDIR(Status.st_mode))
      {
        return false;
      }
    }
    else if (errno != ENOENT || mkdir(Folder.c_str(), 0755) != 0)
    {
      return false;
    }
  }
  return true;
}

/** Moves the extracted regular files into the material folder, keeping their relative paths. */
bool MoveIntoMaterialFolder(const FUnpackJobPtr& Job, const TCHAR*& OutReason)
{
  std::vector<fs::path> Files;
  if (!CollectRegularFiles(Job->OutFolder(), Files))
  {
    OutReason = TEXT("the archive unpacked to something that is not a regular file or folder");
    return false;
  }
  if (Files.empty())
  {
    OutReason = TEXT("the archive holds no file");
    return false;
  }
  std::error_code Error;
  fs::create_directories(Job->MaterialFolder, Error);
  for (const fs::path& Relative : Files)
  {
    const fs::path Target = fs::path(Job->MaterialFolder) / Relative;
    struct stat Status;
    if (!MakeRealFolders(Job->MaterialFolder, Relative) ||
        (lstat(Target.c_str(), &Status) == 0 && S_ISDIR(Status.st_mode)) ||
        rename((fs::path(Job->OutFolder()) / Relative).c_str(), Target.c_str()) != 0)
    {
      OutReason = TEXT("a file could not be moved into the material folder");
      return false;
    }
  }
  return true;
}

void OnArchiverEnded(const FUnpackJobPtr& Job, int32 ReturnCode)
{
  if (ReturnCode != 0)
  {
    Finish(Job, false, Job->Step == FUnpackJob::EStep::Listing ? TEXT("the archiver could not list it")
                                                                : TEXT("the archiver could not extract it"));
    return;
  }
  if (Job->Step == FUnpackJob::EStep::Listing)
  {
    if (!IsArchiveListingSafe(Job->Output))
    {
      Finish(Job, false, TEXT("an entry is outside the archive's folder, a link, a device or encrypted"));
      return;
    }
    Job->Step = FUnpackJob::EStep::Extracting;
    TArray<FString> Arguments;
    Arguments.Add(TEXT("x"));
    Arguments.Add(FromUtf8(Job->ArchivePath()));
    Arguments.Add(TEXT("-o") + FromUtf8(Job->OutFolder()));
    Arguments.Add(TEXT("-aoa"));
    if (!StartArchiver(Job, Arguments))
    {
      Finish(Job, false, TEXT("the archiver did not start"));
      return;
    }
    PostPoll(Job);
    return;
  }
  const TCHAR* Reason = TEXT("");
  const bool bMoved = MoveIntoMaterialFolder(Job, Reason);
  Finish(Job, bMoved, Reason);
}

void Poll(const FUnpackJobPtr& Job)
{
  if (Job->bFinished)
  {
    return;
  }
  const FString Read = FPlatformProcess::ReadPipe(Job->ReadPipe);
  // Only the listing is kept; the extraction's report is read so that the child never blocks.
  if (Job->Step == FUnpackJob::EStep::Listing)
  {
    Job->Output += Read;
  }
  if (Job->Output.Len() > MaxListingLength)
  {
    Finish(Job, false, TEXT("its listing is too long"));
    return;
  }
  if (FPlatformProcess::IsProcRunning(Job->Process))
  {
    // An archiver that never ends (a prompt, a pathological archive) must not hold the download.
    if (FApp::GetCurrentTime() - Job->StartTime > GArchiverTimeLimit)
    {
      Finish(Job, false, TEXT("the archiver took too long and was ended"));
      return;
    }
    PostPoll(Job);
    return;
  }
  int32 ReturnCode = -1;
  FPlatformProcess::GetProcReturnCode(Job->Process, &ReturnCode);
  if (Job->Step == FUnpackJob::EStep::Listing)
  {
    Job->Output += FPlatformProcess::ReadPipe(Job->ReadPipe);
  }
  Job->EndProcess();
  OnArchiverEnded(Job, ReturnCode);
}
}  // namespace

void UnpackMaterialArchive(const TArray<uint8>& Archive, const FString& MaterialFolder, TFunction<void(bool)> Done)
{
  const FUnpackJobPtr Job = MakeShared<FUnpackJob>();
  TrackUnpack(Job);
  Job->MaterialFolder = ToUtf8(MaterialFolder);
  Job->Done = std::move(Done);
  std::string Template = ToUtf8(FPaths::GameDir()) + "MaterialDownload-XXXXXX";
  // mkdtemp makes a folder of a fresh name that only this user may enter (0700).
  if (mkdtemp(Template.data()) == nullptr)
  {
    AsyncTask(ENamedThreads::GameThread, [Job] { Finish(Job, false, TEXT("no private folder could be made")); });
    return;
  }
  Job->PrivateFolder = Template;
  if (!FFileHelper::SaveArrayToFile(Archive, *FromUtf8(Job->ArchivePath())))
  {
    AsyncTask(ENamedThreads::GameThread, [Job] { Finish(Job, false, TEXT("the archive could not be saved")); });
    return;
  }
  TArray<FString> Arguments;
  Arguments.Add(TEXT("l"));
  Arguments.Add(TEXT("-slt"));
  Arguments.Add(TEXT("-ba"));
  Arguments.Add(FromUtf8(Job->ArchivePath()));
  if (!StartArchiver(Job, Arguments))
  {
    AsyncTask(ENamedThreads::GameThread, [Job] { Finish(Job, false, TEXT("the archiver did not start")); });
    return;
  }
  PostPoll(Job);
}
